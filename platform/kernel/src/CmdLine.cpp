// Windows command lines: split into arguments with the original's rules, and
// arguments quoted back into a command line.
#include <string>
#include <vector>

#include "kernel/desktop.h"

namespace vlm {
namespace {
bool blank(char c) { return c == ' ' || c == '\t'; }
}  // namespace

std::vector<std::string> splitCommandLine(const std::string& line) {
  std::vector<std::string> args;
  size_t i = 0, n = line.size();
  while (i < n && blank(line[i])) ++i;
  if (i >= n) return args;

  // The program name: quotes only delimit it, backslashes are plain.
  std::string program;
  if (line[i] == '"') {
    size_t close = line.find('"', i + 1);
    // An unclosed quote takes the rest of the line as the program name.
    if (close == std::string::npos) close = n;
    program = line.substr(i + 1, close - i - 1);
    i = close < n ? close + 1 : n;
  }
  while (i < n && !blank(line[i])) program += line[i++];
  args.push_back(program);

  for (;;) {
    while (i < n && blank(line[i])) ++i;
    if (i >= n) break;
    std::string arg;
    bool quoted = false;
    while (i < n && (quoted || !blank(line[i]))) {
      if (line[i] == '\\') {
        size_t slashes = 0;
        while (i < n && line[i] == '\\') ++slashes, ++i;
        // Backslashes are special only before a quote. Each pair gives one backslash; an odd one
        // left over makes the quote literal, so three and a quote give \". After an even number
        // the quote is left for the next round, where it opens or closes quoting.
        if (i < n && line[i] == '"') {
          arg.append(slashes / 2, '\\');
          if (slashes % 2) {
            arg += '"';
            ++i;
          }
        } else {
          arg.append(slashes, '\\');
        }
      } else if (line[i] == '"') {
        if (quoted && i + 1 < n && line[i + 1] == '"') {
          arg += '"';  // "" inside quotes is a quote
          i += 2;
        } else {
          quoted = !quoted;
          ++i;
        }
      } else {
        arg += line[i++];
      }
    }
    args.push_back(arg);
  }
  return args;
}

std::string quoteArgument(const std::string& arg) {
  // An empty argument must be quoted, or it would vanish between the blanks. Backslashes alone
  // need no quoting, as they are plain when no quote follows.
  if (!arg.empty() && arg.find_first_of(" \t\"") == std::string::npos) return arg;
  std::string out = "\"";
  size_t slashes = 0;
  for (char c : arg) {
    if (c == '\\') {
      ++slashes;
    } else if (c == '"') {
      // Doubling the backslashes keeps them, and the extra one makes the quote literal.
      out.append(slashes * 2 + 1, '\\');
      slashes = 0;
    } else {
      out.append(slashes, '\\');
      slashes = 0;
    }
    if (c != '\\') out += c;
  }
  out.append(slashes * 2, '\\');
  return out + "\"";
}

}  // namespace vlm
