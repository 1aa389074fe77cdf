/*
 * Accepts a name only if it can stand alone as a Windows file name, without path separators,
 * wildcards or a device name.
 */
#include "xebase/foundation/KvFileNames.h"

#include <cstring>

#include "kernel/desktop.h"

bool kvIsPlainFileName(const char* name) {
  if (!name || !*name || std::strlen(name) > 255) return false;
  for (const char* p = name; *p; ++p) {
    unsigned char c = static_cast<unsigned char>(*p);
    if (c < 0x20 || std::strchr("\\/:*?\"<>|", c)) return false;
  }
  char last = name[std::strlen(name) - 1];
  // Windows drops trailing dots and spaces, so such a name would reach a different file.
  if (last == '.' || last == ' ') return false;  // also "." and ".."
  return !vlm::isDosDeviceName(name);
}
