/*
 * Builds the keys under which a class or a running object is found, and reads what they hold:
 * registry default values and name-table registrations. Nothing is cached, so each lookup sees the
 * present state.
 */
#include "ClassRegistry.h"

#include "ole/oleauto.h"
#include "registry/winreg.h"
#include "user/vlmtable.h"

namespace vlm::ole {

std::string guidText(REFGUID g) {
  OLECHAR text[40];
  StringFromGUID2(g, text, 40);
  return utf8FromOle(text);
}

std::optional<std::string> classesRootValue(const std::string& path) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
    return std::nullopt;
  char buf[2048];
  DWORD size = sizeof buf;
  DWORD type = 0;
  LONG rc = RegQueryValueExA(key, nullptr, nullptr, &type, reinterpret_cast<LPBYTE>(buf), &size);
  RegCloseKey(key);
  // Text too long for buf makes the query fail, so it reads as missing.
  if (rc != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) return std::nullopt;
  // size counts the stored terminator: "abc" arrives as four bytes and is trimmed to three.
  std::string v(buf, size);
  while (!v.empty() && v.back() == '\0') v.pop_back();
  return v;
}

std::string classObjectKey(REFCLSID clsid) { return "ole.class:" + guidText(clsid); }

std::string runningObjectKey(const std::string& displayName) { return "ole.rot:" + displayName; }

std::optional<bus::Registration> findRegistration(const std::string& key) {
  auto value = vlm::user::tableGet(key);
  if (!value) return std::nullopt;
  return wire::decode<bus::Registration>(*value);
}

}  // namespace vlm::ole
