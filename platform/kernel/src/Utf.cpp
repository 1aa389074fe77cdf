/*
 * Converts text between UTF-8 and UTF-16 and cuts UTF-8 at character borders, replacing malformed
 * input instead of reporting it. Decoding UTF-8 goes through sequenceLength for each code point
 * and appendCodePoint for the output, while the other direction joins and encodes in one loop. A
 * malformed byte becomes the code point of the same value, but a lone surrogate becomes U+FFFD, so
 * bad input does not survive a round trip.
 */
#include "kernel/utf.h"

#include <cstdint>

namespace vlm {

namespace {

void appendCodePoint(std::u16string& out, uint32_t cp) {
  if (cp < 0x10000) {
    out.push_back(char16_t(cp));
  } else {
    // U+1F600 leaves 0xF600 here, which splits into 0xD83D and 0xDE00.
    cp -= 0x10000;
    out.push_back(char16_t(0xD800 + (cp >> 10)));
    out.push_back(char16_t(0xDC00 + (cp & 0x3FF)));
  }
}

// The length of the valid UTF-8 sequence at s[i], 0 when there is none.
size_t sequenceLength(std::string_view s, size_t i, uint32_t* cp) {
  auto b = [&](size_t k) { return uint8_t(s[i + k]); };
  uint8_t c = b(0);
  size_t n;
  uint32_t v, min;
  if (c < 0x80) {
    *cp = c;
    return 1;
  } else if ((c & 0xE0) == 0xC0) {
    // min is the smallest code point that needs this length; the check at the end uses it to
    // refuse overlong forms such as C0 80.
    n = 2, v = c & 0x1F, min = 0x80;
  } else if ((c & 0xF0) == 0xE0) {
    n = 3, v = c & 0x0F, min = 0x800;
  } else if ((c & 0xF8) == 0xF0) {
    n = 4, v = c & 0x07, min = 0x10000;
  } else {
    return 0;
  }
  // Must precede the loop, which would otherwise read past the end of a truncated sequence.
  if (i + n > s.size()) return 0;
  for (size_t k = 1; k < n; ++k) {
    if ((b(k) & 0xC0) != 0x80) return 0;
    v = (v << 6) | (b(k) & 0x3F);
  }
  if (v < min || v > 0x10FFFF || (v >= 0xD800 && v < 0xE000)) return 0;
  *cp = v;
  return n;
}

}  // namespace

std::u16string utf8ToUtf16(std::string_view s) {
  std::u16string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    uint32_t cp;
    size_t n = sequenceLength(s, i, &cp);
    if (n == 0) {
      // Only one byte is consumed, so decoding resumes at the very next one; a lone E9 yields
      // U+00E9.
      cp = uint8_t(s[i]);
      n = 1;
    }
    appendCodePoint(out, cp);
    i += n;
  }
  return out;
}

std::string utf16ToUtf8(std::u16string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    uint32_t cp = s[i];
    if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] < 0xE000) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (s[i + 1] - 0xDC00);
      ++i;
    } else if (cp >= 0xD800 && cp < 0xE000) {
      cp = 0xFFFD;
    }
    if (cp < 0x80) {
      out.push_back(char(cp));
    } else if (cp < 0x800) {
      out.push_back(char(0xC0 | (cp >> 6)));
      out.push_back(char(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      out.push_back(char(0xE0 | (cp >> 12)));
      out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(char(0x80 | (cp & 0x3F)));
    } else {
      out.push_back(char(0xF0 | (cp >> 18)));
      out.push_back(char(0x80 | ((cp >> 12) & 0x3F)));
      out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(char(0x80 | (cp & 0x3F)));
    }
  }
  return out;
}

size_t utf8PrefixLength(std::string_view s, size_t max) {
  if (s.size() <= max) return s.size();
  // s[n] is the first byte dropped. With C3 A9 and max 1 it is a continuation byte, so the answer
  // is 0.
  size_t n = max;
  // Step back over continuation bytes to the start of the cut character.
  while (n > 0 && (uint8_t(s[n]) & 0xC0) == 0x80) --n;
  return n;
}

}  // namespace vlm
