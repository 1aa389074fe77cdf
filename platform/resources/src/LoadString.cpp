// LoadString: the UTF-16 text of a string block handed out as UTF-8.
#include <cstring>

#include "resources/stringblock.h"
#include "resources/winresrc.h"
#include "kernel/utf.h"

extern "C" int LoadStringA(HINSTANCE module, UINT id, LPSTR buffer, int size) {
  if (!buffer || size < 1) return 0;
  buffer[0] = '\0';
  // String ids are 16-bit: a larger id would wrap onto another block.
  if (id > 0xFFFF) return 0;
  HRSRC found = FindResourceA(module, MAKEINTRESOURCE(vlm::res::stringBlockId(id)), RT_STRING);
  if (!found) return 0;
  auto text = vlm::res::stringInBlock(LockResource(LoadResource(module, found)), SizeofResource(module, found),
                                      vlm::res::stringBlockIndex(id));
  if (!text || text->empty()) return 0;
  std::string utf8 = vlm::utf16ToUtf8(*text);
  size_t n = vlm::utf8PrefixLength(utf8, size_t(size) - 1);
  std::memcpy(buffer, utf8.data(), n);
  buffer[n] = '\0';
  return int(n);
}
