// Conversions between UTF-8 and UTF-16.
#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include "kernel/utf.h"

using namespace vlm;

TEST(Utf, BothWaysWithLatin1AndSurrogates) {
  EXPECT_EQ(utf8ToUtf16("a\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80"), u"a\u00e9\u20ac\U0001F600");
  // Bytes outside UTF-8 are Latin-1, including cut and overlong sequences.
  EXPECT_EQ(utf8ToUtf16("\xe9t\xc3"), u"\u00e9t\u00c3");
  EXPECT_EQ(utf8ToUtf16("\xc0\xaf"), u"\u00c0\u00af");
  EXPECT_EQ(utf16ToUtf8(u"a\u00e9\U0001F600"), "a\xc3\xa9\xf0\x9f\x98\x80");
  EXPECT_EQ(utf16ToUtf8(std::u16string(1, char16_t(0xD800)) + u"x"), "\xef\xbf\xbdx");

  const std::string s = "a\xc3\xa9\xe2\x82\xac";  // a, é, €
  size_t expected[] = {0, 1, 1, 3, 3, 3, 6, 6};
  for (size_t max = 0; max < std::size(expected); ++max) EXPECT_EQ(utf8PrefixLength(s, max), expected[max]) << max;
}
