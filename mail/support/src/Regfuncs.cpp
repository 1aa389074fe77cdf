// Settings kept in registry key default values.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "registry/winreg.h"
#include "support/xecommon.h"

namespace {

// Cuts to the buffer and terminates: "abcdef" into 4 bytes leaves "abc". Without a buffer, room or
// text nothing is touched.
void copyBounded(char* buffer, DWORD size, const char* text) {
  if (!buffer || size == 0 || !text) return;
  std::snprintf(buffer, size, "%s", text);
}

}  // namespace

// Creates the key when it is missing and sets its default value, the one without a name.
LONG writeRegistryValue(HKEY root, const char* key, const char* text) {
  HKEY h = nullptr;
  DWORD disposition = 0;
  LONG rc = RegCreateKeyExA(root, key, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE,
                            nullptr, &h, &disposition);
  if (rc != ERROR_SUCCESS) return rc;
  // A null text is stored as an empty one, and the stored length counts the terminator.
  const char* value = text ? text : "";
  // A failed write is reported to the caller rather than hidden behind the
  // result of closing the key.
  LONG setRc = RegSetValueExA(h, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value),
                              static_cast<DWORD>(std::strlen(value) + 1));
  LONG closeRc = RegCloseKey(h);
  return setRc != ERROR_SUCCESS ? setRc : closeRc;
}

// `defaultText` stands in only for a key that cannot be opened. If the key opens but its value
// cannot be read, the error is returned without applying the default, so callers preset the buffer
// or check the result.
LONG readRegistryValue(HKEY root, const char* key, char* buffer, DWORD size,
                       const char* defaultText) {
  HKEY h = nullptr;
  LONG rc = RegOpenKeyExA(root, key, 0, KEY_READ, &h);
  if (rc != ERROR_SUCCESS) {
    copyBounded(buffer, size, defaultText);
    return rc;
  }
  if (!buffer || size == 0) {
    RegCloseKey(h);
    return ERROR_INVALID_PARAMETER;
  }
  DWORD type = 0;
  // Goes in as the room in the buffer and comes back as the length of the value, also when that
  // did not fit; the second read below is sized from it.
  DWORD cb = size;
  rc = RegQueryValueExA(h, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &cb);
  if (rc == ERROR_MORE_DATA) {
    // A value longer than the buffer is cut to it.
    std::vector<char> whole(cb + 1, '\0');
    rc = RegQueryValueExA(h, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(whole.data()), &cb);
    if (rc == ERROR_SUCCESS) {
      copyBounded(buffer, size, whole.data());
      // The cut text already ends in the buffer's last byte, and this sends the terminator below
      // to that same place: with size 5, index 4.
      cb = size;
    }
  }
  if (rc == ERROR_SUCCESS) {
    // A value stored without its terminator still comes back terminated.
    buffer[cb < size ? cb : size - 1] = '\0';
  }
  RegCloseKey(h);
  return rc;
}

// Numbers are kept as decimal text. Text that does not start with a number gives 0, not
// `defaultNumber`, which is used only when the key cannot be opened.
LONG readRegistryNumber(HKEY root, const char* key, LONG* number, LONG defaultNumber) {
  HKEY h = nullptr;
  LONG rc = RegOpenKeyExA(root, key, 0, KEY_READ, &h);
  if (rc != ERROR_SUCCESS) {
    if (number) *number = defaultNumber;
    return rc;
  }
  char text[80];
  DWORD type = 0;
  // One byte is held back so that a value of the full 79 bytes can still be terminated before
  // strtol reads it.
  DWORD cb = sizeof(text) - 1;
  rc = RegQueryValueExA(h, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(text), &cb);
  // When the value cannot be read, or is longer than 79 bytes, `*number` keeps what the caller put
  // there.
  if (rc == ERROR_SUCCESS && number) {
    text[cb < sizeof(text) ? cb : sizeof(text) - 1] = '\0';
    *number = static_cast<LONG>(std::strtol(text, nullptr, 10));
  }
  RegCloseKey(h);
  return rc;
}

LONG setRegistryString(const char* key, const char* text) {
  return writeRegistryValue(HKEY_CLASSES_ROOT, key, text);
}

LONG getRegistryString(const char* key, char* buffer, DWORD size, const char* defaultText) {
  return readRegistryValue(HKEY_CLASSES_ROOT, key, buffer, size, defaultText);
}

LONG getRegistryNumber(const char* key, LONG* number, LONG defaultNumber) {
  return readRegistryNumber(HKEY_CLASSES_ROOT, key, number, defaultNumber);
}

// An empty name would mean no key below the root, so it is refused before the registry is asked.
LONG deleteRegistryKey(const char* key) {
  if (!key || !*key) return ERROR_INVALID_PARAMETER;
  return RegDeleteKeyA(HKEY_CLASSES_ROOT, key);
}
