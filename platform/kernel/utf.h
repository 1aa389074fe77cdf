// Conversions between the UTF-8 text of the 8-bit API and the UTF-16 that
// resources, wide archive strings and automation strings hold.
#pragma once

#include <string>
#include <string_view>

namespace vlm {

// Bytes that are no valid UTF-8 sequence stand for the character of the same
// number (as in Latin-1), so "\xe9" and "é" both give é.
std::u16string utf8ToUtf16(std::string_view s);

// Unpaired surrogates become U+FFFD.
std::string utf16ToUtf8(std::u16string_view s);

// The byte length of the longest prefix of UTF-8 `s` that is at most `max`
// bytes and does not end inside a character.
size_t utf8PrefixLength(std::string_view s, size_t max);

}  // namespace vlm
