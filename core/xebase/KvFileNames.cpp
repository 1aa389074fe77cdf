/*
 * Decides whether a string can serve as a bare Windows file name, without any directory part.
 */
#include "xebase/KvFileNames.h"

#include <cctype>
#include <cstring>
#include <string>

namespace {

bool isDeviceName(const char* name) {
  // Only the part before the first dot counts: "com1 .txt" reduces to COM1 and is a device, while
  // COM10 is not.
  std::string base;
  for (const char* p = name; *p && *p != '.'; ++p)
    base += static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
  while (!base.empty() && base.back() == ' ') base.pop_back();
  if (base == "CON" || base == "PRN" || base == "AUX" || base == "NUL") return true;
  return base.size() == 4 && (base.compare(0, 3, "COM") == 0 || base.compare(0, 3, "LPT") == 0) &&
         base[3] >= '1' && base[3] <= '9';
}

}  // namespace

bool kvIsPlainFileName(const char* name) {
  if (!name || !*name || std::strlen(name) > 255) return false;
  for (const char* p = name; *p; ++p) {
    // Without the cast, bytes from 0x80 up could be negative and fail the control-character test.
    unsigned char c = static_cast<unsigned char>(*p);
    if (c < 0x20 || std::strchr("\\/:*?\"<>|", c)) return false;
  }
  char last = name[std::strlen(name) - 1];
  if (last == '.' || last == ' ') return false;  // also "." and ".."
  return !isDeviceName(name);
}
