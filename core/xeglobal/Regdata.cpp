/*
 * Keeps each setting as the unnamed value of its own registry key, numbers passing through the
 * text overloads in both directions. The class holds no state: a method opens its key, does its
 * work and closes the handle before the result of that work is checked, because a check may throw.
 * Reading and writing raise on failure, while the existence test and the sub-key count take a key
 * that cannot be opened as absent.
 */
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "registry/winreg.h"
#include "xeglobal/Errreg.h"
#include "xeglobal/KvRegData.h"

namespace {

// Every registry call of this class reports through the error table.
void check(LONG result) { throwRegistryError(result, __LINE__, __FILE__); }

}  // namespace

KvRegData::KvRegData() = default;
KvRegData::~KvRegData() = default;

void KvRegData::createRegItem(const char* key, const char* text) { setRegItem(key, text); }

void KvRegData::setRegItem(const char* key, const char* text) {
  HKEY h = nullptr;
  DWORD disposition = 0;
  // Opens the key when it already exists, so a first write and an overwrite take the same path.
  check(RegCreateKeyExA(HKEY_CLASSES_ROOT, key, 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_ALL_ACCESS, nullptr, &h, &disposition));
  const char* value = text ? text : "";
  // The null name addresses the default value. The size includes the terminating zero: "abc" is
  // stored as 4 bytes, a null text as 1.
  LONG rc = RegSetValueExA(h, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value),
                           static_cast<DWORD>(std::strlen(value) + 1));
  if (rc != ERROR_SUCCESS) RegCloseKey(h);
  check(rc);
  check(RegCloseKey(h));
}

void KvRegData::setRegItem(const char* key, DWORD number) {
  char text[16];
  // Going through LONG keeps the bit pattern readable by the numeric getRegItem: 4294967295 is
  // stored as "-1". The longest text, "-2147483648", takes 12 bytes with its zero.
  std::snprintf(text, sizeof(text), "%ld", static_cast<long>(static_cast<LONG>(number)));
  setRegItem(key, text);
}

void KvRegData::getRegItem(const char* key, CString& text) {
  text.Empty();
  HKEY h = nullptr;
  check(RegOpenKeyExA(HKEY_CLASSES_ROOT, key, 0, KEY_READ, &h));
  DWORD maxValueLength = 0;
  // The longest value of the key sizes the buffer. The extra zeroed byte ends the string even when
  // the data was stored without a terminator.
  LONG rc = RegQueryInfoKeyA(h, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                             nullptr, &maxValueLength, nullptr, nullptr);
  if (rc == ERROR_SUCCESS) {
    std::vector<char> buffer(maxValueLength + 1, '\0');
    DWORD type = 0;
    DWORD size = maxValueLength + 1;
    rc = RegQueryValueExA(h, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()),
                          &size);
    if (rc == ERROR_SUCCESS) text = buffer.data();
  }
  RegCloseKey(h);
  check(rc);
}

LONG KvRegData::getRegItem(const char* key) {
  CString text;
  getRegItem(key, text);
  // Text that does not start with a number gives 0, whereas a missing key or value has already
  // raised in the text overload.
  return static_cast<LONG>(std::strtol(text, nullptr, 10));
}

BOOL KvRegData::existRegItem(const char* key) {
  HKEY h = nullptr;
  if (RegOpenKeyExA(HKEY_CLASSES_ROOT, key, 0, KEY_READ, &h) != ERROR_SUCCESS) return FALSE;
  RegCloseKey(h);
  return TRUE;
}

int KvRegData::getSubKeyCnt(const char* key) {
  HKEY h = nullptr;
  if (RegOpenKeyExA(HKEY_CLASSES_ROOT, key, 0, KEY_READ, &h) != ERROR_SUCCESS) return 0;
  DWORD subKeys = 0;
  LONG rc = RegQueryInfoKeyA(h, nullptr, nullptr, nullptr, &subKeys, nullptr, nullptr, nullptr,
                             nullptr, nullptr, nullptr, nullptr);
  RegCloseKey(h);
  // A key that went away after it was opened answers "bad key": no sub-keys.
  if (KvRegistryErrorTable()[rc] == 6003) return 0;
  check(rc);
  return static_cast<int>(subKeys);
}

void KvRegData::deleteKey(const char* key) {
  HKEY h = nullptr;
  if (RegOpenKeyExA(HKEY_CLASSES_ROOT, key, 0, KEY_ALL_ACCESS, &h) != ERROR_SUCCESS) return;
  DWORD subKeys = 0;
  LONG rc = RegQueryInfoKeyA(h, nullptr, nullptr, nullptr, &subKeys, nullptr, nullptr, nullptr,
                             nullptr, nullptr, nullptr, nullptr);
  // Always the first remaining sub-key, as many times as there were sub-keys.
  for (DWORD i = 0; rc == ERROR_SUCCESS && i < subKeys; ++i) {
    char name[256];
    rc = RegEnumKeyA(h, 0, name, sizeof(name));
    if (rc == ERROR_SUCCESS) rc = RegDeleteKeyA(h, name);
  }
  RegCloseKey(h);
  // The first failure ends the loop and raises here: sub-keys deleted until then are gone, but the
  // key itself stays.
  check(rc);
  check(RegDeleteKeyA(HKEY_CLASSES_ROOT, key));
}
