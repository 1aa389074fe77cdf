/*
 * Parses the command line in two passes that share no state, each starting again at the first
 * character. A null or blank line yields the default result, and both passes step over white space
 * with skipBlanks and take the option letter in either case. Ids, file names and unquoted keys run
 * to the end of the line, blanks included.
 */
#include "KvRuntimeCommandLine.h"

#include <cctype>
#include <cstring>

namespace {

bool blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
char lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

}  // namespace

BOOL skipBlanks(const char* text, unsigned& pos) {
  while (text[pos] && blank(text[pos])) ++pos;
  return text[pos] != 0;
}

KvMessageStart readMessageStart(const char* line) {
  KvMessageStart start;
  if (!line) return start;
  unsigned pos = 0;
  if (!skipBlanks(line, pos) || line[pos] != '-') return start;
  // After a lone dash this reads the terminator, which is no option letter.
  char option = lower(line[pos + 1]);
  if (option != 'c' && option != 'w') return start;
  start.showAccepted = option == 'w';
  pos += 2;
  // The blank before the mode is optional: "-w12 abc" gives mode 2 and the id abc, and a bare "-c"
  // keeps mode 1.
  skipBlanks(line, pos);
  // Every character of the mode token sets the mode: the last one counts.
  for (; line[pos] && !blank(line[pos]); ++pos) start.mode = line[pos] - '0';
  start.named = TRUE;
  if (!skipBlanks(line, pos)) {
    start.endsAfterMode = TRUE;
    return start;
  }
  start.messageId = line + pos;
  return start;
}

KvOptions readOptions(const char* line) {
  KvOptions options;
  if (!line) return options;
  unsigned pos = 0;
  if (!skipBlanks(line, pos)) return options;
  if (line[pos] != '-') {
    options.valid = FALSE;
    return options;
  }
  switch (lower(line[pos + 1])) {
    case 'f':
      options.openMode = OPEN_DELIVER_FILE;
      pos += 2;
      skipBlanks(line, pos);
      options.fileName = line + pos;
      options.fileName.MakeLower();
      return options;
    case 'k': {
      options.openMode = OPEN_BY_KEY;
      pos += 2;
      if (!skipBlanks(line, pos)) return options;
      if (line[pos] == '"') {
        const char* key = line + pos + 1;
        const char* end = std::strchr(key, '"');
        // Without a closing quote the key runs to the end of the line.
        options.workflowKey = CString(key, end ? static_cast<int>(end - key) : static_cast<int>(std::strlen(key)));
      } else {
        options.workflowKey = line + pos;
      }
      return options;
    }
    case 'w':
      options.showAccepted = TRUE;
      [[fallthrough]];
    case 'c':
      options.openMode = OPEN_COLLATE;
      return options;
    default:
      options.valid = FALSE;
      return options;
  }
}
