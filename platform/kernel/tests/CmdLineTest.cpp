// Command lines split and quoted with the original's rules.
#include <gtest/gtest.h>

#include "kernel/desktop.h"

namespace {

using Args = std::vector<std::string>;

// Backslashes are special only before a quote: each pair gives one, and an odd one left over makes
// the quote literal. So a\\\"b becomes a\"b, while those in C:\dir stay as they are. A doubled
// quote inside quotes gives one quote, and shell characters mean nothing.
TEST(CommandLine, SplitsAsTheOriginal) {
  struct Case {
    const char* line;
    Args args;
  } cases[] = {
      {"prog a b", {"prog", "a", "b"}},
      {"  prog   a\t b  ", {"prog", "a", "b"}},
      {R"("C:\Program Files\x.exe" "a b" c)", {R"(C:\Program Files\x.exe)", "a b", "c"}},
      {R"(C:\dir\prog.exe C:\dir\file.txt)", {R"(C:\dir\prog.exe)", R"(C:\dir\file.txt)"}},
      {R"(prog "a\"b")", {"prog", R"(a"b)"}},
      {R"(prog a\\\"b)", {"prog", R"(a\"b)"}},
      {R"(prog a\\\\"b c" d)", {"prog", R"(a\\b c)", "d"}},
      {R"(prog "dir\\" next)", {"prog", R"(dir\)", "next"}},
      {R"(prog "" x)", {"prog", "", "x"}},
      {R"(prog "a""b")", {"prog", R"(a"b)"}},
      {R"(prog a"b c"d)", {"prog", "ab cd"}},
      {"prog $(rm) ;|&`x`", {"prog", "$(rm)", ";|&`x`"}},
      {"", {}},
  };
  for (const auto& k : cases) EXPECT_EQ(vlm::splitCommandLine(k.line), k.args) << k.line;
}

TEST(CommandLine, QuotedArgumentsSplitBackUnchanged) {
  Args nasty = {"plain", "", "two words", R"(end\)", R"(a"b)", R"(a\"b)", R"(\\server\share\)", "tab\there"};
  std::string line = "prog";
  for (const auto& a : nasty) line += " " + vlm::quoteArgument(a);
  Args expected = {"prog"};
  expected.insert(expected.end(), nasty.begin(), nasty.end());
  EXPECT_EQ(vlm::splitCommandLine(line), expected) << line;
}

}  // namespace
