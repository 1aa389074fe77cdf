#include <vector>

#include "postoffice/desktopmail.h"
#include "registry/winreg.h"

namespace vlm::po {
namespace {

std::string readValue(HKEY key, const char* name) {
  DWORD type = 0, size = 0;
  if (RegQueryValueExA(key, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS || type != REG_SZ)
    return "";
  std::vector<char> data(size + 1, '\0');
  if (RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &size) != ERROR_SUCCESS)
    return "";
  return data.data();
}

bool writeValue(HKEY key, const char* name, const std::string& text) {
  return RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                        DWORD(text.size() + 1)) == ERROR_SUCCESS;
}

}  // namespace

DesktopMail readDesktopMail() {
  DesktopMail settings;
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, kDesktopMailKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return settings;
  settings.postOffice = readValue(key, "PostOffice");
  settings.user = readValue(key, "User");
  RegCloseKey(key);
  return settings;
}

bool writeDesktopMail(const DesktopMail& settings) {
  HKEY key = nullptr;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, kDesktopMailKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE,
                      nullptr, &key, nullptr) != ERROR_SUCCESS)
    return false;
  bool ok = writeValue(key, "PostOffice", settings.postOffice) && writeValue(key, "User", settings.user);
  RegCloseKey(key);
  return ok;
}

}  // namespace vlm::po
