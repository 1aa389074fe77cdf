// The desktop's help log (<desktop>/help.log): one record per help call,
// as WinHelp made it. The record format is defined here only; WinHelp
// writes it, `vlmctl help-log` and tests of any module read it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "kernel/windef.h"

namespace vlm::help {

struct HelpRecord {
  long long timeMs = 0;  // wall clock, milliseconds since 1970
  int pid = 0;
  std::string program;   // executable name of the process
  UINT command = 0;      // HELP_*
  std::string file;      // as given (with its ">window")
  // The topic: the context asked for, or the one the table gives the
  // control; none when the call names no topic or the table has no entry
  // for the control.
  std::optional<DWORD> context;
  int controlId = 0;     // HELP_WM_HELP, HELP_CONTEXTMENU: the control's id
  std::string key;       // HELP_KEY, HELP_PARTIALKEY, HELP_COMMAND: the text

  // The command's name ("HELP_CONTEXT"), or its number for another.
  std::string commandName() const;
  // Tab-separated: time, pid, program, command, file, context ("-" for
  // none), control id, key; texts escaped as the desktop's logs are.
  std::string toLine() const;
  static std::optional<HelpRecord> fromLine(const std::string& line);
};

std::string helpLogPath();
void appendHelpRecord(const HelpRecord& r);
// Every readable record of the log, oldest first.
std::vector<HelpRecord> readHelpLog();

}  // namespace vlm::help
