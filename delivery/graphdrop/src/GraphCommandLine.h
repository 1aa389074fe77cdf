// GRAPHDROP's command line. Options begin with "-", the letter in either
// case, blanks between items skipped; only the first option counts:
//
//   -c MODE MESSAGE-ID   MODE a 16-bit decimal number (no digit: 0); the
//                        rest of the line is the message id
//   -f FILE              the rest of the line is the graph file, its case
//                        kept (names on this file system tell case apart)
//
// Anything else (no option, another letter, an empty line) asks nothing.
#pragma once

#include <string>

#include "kernel/windef.h"

struct GraphCommandLine {
  enum Option { NONE, MESSAGE, FILE };
  Option option = NONE;
  WORD mode = 0;
  std::string messageId;
  std::string file;

  // The longest line kept; a longer one asks nothing rather than a cut id
  // or path.
  static constexpr size_t kMaxLine = 275;
  static GraphCommandLine parse(const std::string& line);
};
