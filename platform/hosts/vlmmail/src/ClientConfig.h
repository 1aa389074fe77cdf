// What the client is configured to call, from VLMMAIL.INI in the Windows
// directory, the way the original client kept its custom commands:
//
//   [Custom Messages]     a message class and the handler of its messages
//   IPM.KORVANE VLM.READER=MAILCMD.DLL;Command;C:\VELMORA\TASKRUN.EXE
//
//   [Custom Commands]     a menu command, its number and command line; an
//   Delegate=MAILCMD.DLL;Command;0xF002;C:\VELMORA\TASKRUN.EXE
//   Delete=MAILCMD.DLL;Command;0xF004;      empty line: the message class's
//
//   [Events]              the client's start-up and exit
//   Startup=MAILCMD.DLL;Command;C:\VELMORA\TASKRUN.EXE
//   Exit=MAILCMD.DLL;Command;C:\VELMORA\TASKRUN.EXE
//
// The command line is everything after the fixed fields, semicolons and all.
#pragma once

#include <optional>
#include <string>

#include "kernel/windef.h"

namespace vlmmail {

#define VLMMAIL_PROFILE "VLMMAIL.INI"

struct HandlerEntry {
  std::string library;      // the handler library's file name
  std::string entry;        // its exported entry
  WORD command = 0;         // the command number passed
  std::string commandLine;  // passed as configured
};

class ClientConfig {
 public:
  // The handler of a message class, called with `command` (open, delivery).
  static std::optional<HandlerEntry> forMessageClass(const std::string& messageClass, WORD command);
  // A menu command by its name ("Delegate"), for a message of `messageClass`
  // (whose line stands in for an empty one).
  static std::optional<HandlerEntry> forCommand(const std::string& name, const std::string& messageClass);
  // "Startup" or "Exit", called with `command`.
  static std::optional<HandlerEntry> forEvent(const std::string& name, WORD command);

  // One configured value: library, entry, (the number,) the command line.
  static std::optional<HandlerEntry> parse(const std::string& value, bool withNumber);
};

}  // namespace vlmmail
