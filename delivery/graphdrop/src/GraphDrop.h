// GRAPHDROP's work: the graph file fetched from its message (or given),
// handed to the store's graph delivery, and the message or the fetched
// file taken away afterwards. A hidden window "GRAPHDROP" does it when it
// is created and closes itself.
#pragma once

#include <string>

#include "GraphCommandLine.h"
#include "user/winuser.h"

class GraphDrop {
 public:
  explicit GraphDrop(const std::string& commandLine) : m_commandLine(commandLine) {}
  // Registers the class, makes the window (whose creation delivers), runs
  // the loop; answers the quit code (0 when the class or window fails).
  int run();

 private:
  static LRESULT CALLBACK windowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  void deliveTaskwayGraphFile();
  std::string text(UINT id) const;

  std::string m_commandLine;
  HMODULE m_language = nullptr;
};
