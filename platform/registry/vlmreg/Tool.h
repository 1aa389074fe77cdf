// vlmreg: query, set, delete, export and import registry keys of the current
// desktop from the command line.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace vlm::reg {

// Runs one vlmreg command (the arguments after the program name). Answers the
// exit status: 0 done, 1 failed (a message on `err`), 2 bad command line.
int runRegTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace vlm::reg
