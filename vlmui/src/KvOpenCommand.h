// The open command a workflow's application registers
// ("<application id>\shell\open\command"), turned into a program and its
// argument list: a program path in double quotes is one program, however
// many blanks it holds; "%1" in the parameters takes the file text;
// otherwise the file text follows the parameters directly, as the
// application reads it. The file text stays whole, so no name can add an
// argument or change the program.
#pragma once

#include <string>
#include <vector>

#include "afx/afx.h"

struct KvOpenCommand {
  std::string program;
  std::vector<std::string> arguments;
};

// No program when the command is blank.
KvOpenCommand kvParseOpenCommand(const std::string& command, const std::string& fileText);
// The shell's "open" of the program with the arguments (normal window, no
// working directory); FALSE when nothing started.
BOOL kvStartOpenCommand(CWnd* owner, const KvOpenCommand& command);
