/*
 * Decodes the raw text of string tokens. decode() walks the text once and reports stretches of
 * plain text and single escape values through two callbacks, in order; narrowValue and textValue
 * differ in what they build from these.
 */
#include "StringLiteral.h"

#include "kernel/utf.h"

namespace vlm::rc {

namespace {

int digitValue(char c, int base) {
  // 99 is above every base used here, so a character that is no digit gives -1, as does '8' in
  // base 8.
  int v = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : 99;
  return v < base ? v : -1;
}

// Walks the literal; `text(run)` receives plain text, `unit(value)` the value
// of an escape.
template <class Text, class Unit>
void decode(const Token& t, Text text, Unit unit) {
  const std::string& s = t.text;
  size_t runStart = 0;
  auto flush = [&](size_t end) {
    if (end > runStart) text(s.substr(runStart, end - runStart));
  };
  for (size_t i = 0; i < s.size();) {
    if (s[i] == '"' && i + 1 < s.size() && s[i + 1] == '"') {
      flush(i);
      unit('"');
      i += 2;
      runStart = i;
      continue;
    }
    if (s[i] != '\\' || i + 1 >= s.size()) {
      ++i;
      continue;
    }
    flush(i);
    char c = s[i + 1];
    size_t next = i + 2;
    static const std::string simple = "ntrafv\\\"'?";
    // Runs parallel to `simple`: the index of a letter there picks its value here.
    static const char values[] = {'\n', '\t', '\r', '\a', '\f', '\v', '\\', '"', '\'', '?'};
    if (size_t k = simple.find(c); k != std::string::npos) {
      unit(uint32_t(uint8_t(values[k])));
    } else if (digitValue(c, 8) >= 0) {
      uint32_t v = 0;
      next = i + 1;
      for (int n = 0; n < 3 && next < s.size() && digitValue(s[next], 8) >= 0; ++n) v = v * 8 + uint32_t(digitValue(s[next++], 8));
      unit(v);
    } else if ((c == 'x' || c == 'X') && i + 2 < s.size() && digitValue(s[i + 2], 16) >= 0) {
      uint32_t v = 0;
      // The limit decides where the escape stops: "\x41BC" is the byte 0x41 followed by the text
      // BC, while L"\x41BC" is one unit.
      int max = t.wide ? 4 : 2;
      for (int n = 0; n < max && next < s.size() && digitValue(s[next], 16) >= 0; ++n) v = v * 16 + uint32_t(digitValue(s[next++], 16));
      unit(v);
    } else {
      // The text before the backslash is already flushed, so the new run starts at the backslash
      // itself.
      runStart = i;  // not an escape: the backslash stays in the text
      i += 2;
      continue;
    }
    i = next;
    runStart = i;
  }
  flush(s.size());
}

}  // namespace

std::string narrowValue(const Token& t) {
  std::string out;
  decode(t, [&](const std::string& run) { out += run; }, [&](uint32_t v) { out.push_back(char(uint8_t(v))); });
  return out;
}

std::u16string textValue(const Token& t) {
  // Converted only after all escapes are bytes, so that "\xc3\xa9" joins into the single character
  // é.
  if (!t.wide) return vlm::utf8ToUtf16(narrowValue(t));
  std::u16string out;
  decode(t, [&](const std::string& run) { out += vlm::utf8ToUtf16(run); }, [&](uint32_t v) { out.push_back(char16_t(v)); });
  return out;
}

}  // namespace vlm::rc
