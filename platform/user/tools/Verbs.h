// vlmctl's verbs, in groups of one file each: windows and messages, input
// (what a user does with the mouse and keys), message boxes, the
// notification area. A verb that needs the controls (selecting a list or
// combo entry, choosing a menu command) belongs in a group of its own,
// added to the table in Vlmctl.cpp.
#pragma once

#include <string>
#include <vector>

#include "CtlArgs.h"

namespace vlm::user {

struct Verb {
  const char* name;
  const char* usage;  // its arguments, for the usage line
  int (*run)(const CtlArgs& a);
  bool usesWindows;   // needs the desktop server
};

const std::vector<Verb>& windowVerbs();
const std::vector<Verb>& inputVerbs();
const std::vector<Verb>& boxVerbs();
const std::vector<Verb>& controlVerbs();
const std::vector<Verb>& menuVerbs();
const std::vector<Verb>& trayVerbs();
const std::vector<Verb>& helpVerbs();

// Exit status 1 with a line saying the desktop server does not answer.
int unreachable();
// Exit status 1 for a verb that could not act on window `hwnd`, with a
// line on standard error saying why: the desktop server cannot be asked,
// no window has that handle, or (the window being there) `otherwise`.
int windowFailed(HWND hwnd, const char* otherwise);
// Whether the last call failed because the server could not be asked.
bool serverFailed();
// A text on one line, in quotes: quotes, backslashes and controls escaped.
std::string quoted(const std::string& s);

}  // namespace vlm::user
