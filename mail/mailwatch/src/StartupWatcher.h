// MAILWATCH's hidden window KVVLM_STARTUP_APP: while it exists, mail is up.
// Created, it checks that mail runs, starts the workflow broker and records
// the start; told that mail shuts down, it closes the system's programs,
// shuts the mail layer down and ends.
#pragma once

#include "kernel/windef.h"
#include "user/winuser.h"

namespace davezo {

class StartupWatcher {
 public:
  // Registers the class and creates the window (never shown). False when
  // the class cannot be registered or the window not made.
  bool create(HINSTANCE instance);
  // The message loop; answers the quit message's code.
  int run();

  // Asks a running MAILWATCH to shut down. False when none runs.
  static bool forwardShutdown();
  static bool isRunning();

 private:
  static LRESULT CALLBACK windowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  void checkMail(HWND hwnd);
  void shutDown(HWND hwnd);

  char ownFileName_[MAX_PATH] = "";
  bool closing_ = false;
  bool shuttingDown_ = false;
  int toldToClose_ = 0;
};

}  // namespace davezo
