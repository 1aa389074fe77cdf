/*
 * Splits a registered open command into a program and separate arguments, puts the file text among
 * them, and starts the result through the shell. kvParseOpenCommand works on strings alone; its
 * result is what kvStartOpenCommand expects. The arguments are kept apart until the start, where
 * each is quoted again, so a file text with blanks stays one argument.
 */
#include "KvOpenCommand.h"

#include "kernel/desktop.h"
#include "shell/shellapi.h"

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

void replaceAll(std::string& text, const std::string& what, const std::string& with) {
  // The search goes on behind the inserted text, so a "%1" inside the file text itself is not
  // replaced again and the loop ends.
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
    text.replace(at, what.size(), with);
}

}  // namespace

KvOpenCommand kvParseOpenCommand(const std::string& command, const std::string& fileText) {
  KvOpenCommand parsed;
  size_t start = 0;
  while (start < command.size() && isBlank(command[start])) ++start;
  if (start == command.size()) return parsed;
  std::string parameters;
  if (command[start] == '"') {
    size_t close = command.find('"', start + 1);
    // Without a closing quote the rest of the command is the program and there are no parameters.
    parsed.program = command.substr(start + 1, close == std::string::npos ? std::string::npos : close - start - 1);
    if (close != std::string::npos) {
      size_t rest = close + 1;
      if (rest < command.size() && isBlank(command[rest])) ++rest;
      parameters = command.substr(rest);
    }
  } else {
    size_t blank = command.find_first_of(" \t", start);
    parsed.program = command.substr(start, blank == std::string::npos ? std::string::npos : blank - start);
    if (blank != std::string::npos) parameters = command.substr(blank + 1);
  }
  // The parameters split as a command line's arguments after a program.
  std::vector<std::string> split = vlm::splitCommandLine("x " + parameters);
  // The leading "x" stood in for the program and is dropped here.
  parsed.arguments.assign(split.begin() + 1, split.end());
  // The file text goes in after the split; put in earlier, its blanks would cut it into several
  // arguments.
  if (parameters.find("%1") != std::string::npos) {
    for (std::string& argument : parsed.arguments) replaceAll(argument, "%1", fileText);
  } else if (parsed.arguments.empty() || isBlank(parameters.back())) {
    parsed.arguments.push_back(fileText);
  } else {
    parsed.arguments.back() += fileText;
  }
  return parsed;
}

BOOL kvStartOpenCommand(CWnd* owner, const KvOpenCommand& command) {
  if (command.program.empty()) return FALSE;
  std::string parameters;
  for (const std::string& argument : command.arguments) {
    if (!parameters.empty()) parameters += ' ';
    parameters += vlm::quoteArgument(argument);
  }
  HINSTANCE started = ShellExecuteA(owner ? owner->GetSafeHwnd() : nullptr, "open", command.program.c_str(),
                                    parameters.c_str(), nullptr, SW_SHOWNORMAL);
  // ShellExecute reports success with a value above 32; lower values are error codes.
  return reinterpret_cast<uintptr_t>(started) > 32;
}
