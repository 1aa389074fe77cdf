// Message ids: the text form of an entry id, two characters per byte, the
// high four bits plus 0x30 and then the low four bits plus 0x30. Read back
// two characters at a time as 16 times the first plus the second minus
// 0x30, kept to 8 bits, so "0?" is the byte 0x0F.
#pragma once

#include <string>

namespace xch {

std::string entryIdOfText(const std::string& text);

}  // namespace xch
