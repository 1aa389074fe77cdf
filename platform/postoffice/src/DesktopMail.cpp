/*
 * Keeps the desktop's mail settings as string values in the registry, under one key of the current
 * user and its subkeys. Each public call opens the key by its path, does its work and closes it
 * again, so no handle outlives a call. Reading leaves a missing key missing, while writing creates
 * it.
 */
#include <vector>

#include "postoffice/desktopmail.h"
#include "registry/winreg.h"

namespace vlm::po {
namespace {

std::string readValue(HKEY key, const char* name) {
  DWORD type = 0, size = 0;
  // The first query asks for type and size only. A missing value and one that is not REG_SZ end
  // alike, so callers can't tell them apart.
  if (RegQueryValueExA(key, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS || type != REG_SZ)
    return "";
  // A REG_SZ may be stored without its closing zero; the extra zeroed byte ends the text then.
  std::vector<char> data(size + 1, '\0');
  if (RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &size) != ERROR_SUCCESS)
    return "";
  return data.data();
}

bool writeValue(HKEY key, const char* name, const std::string& text) {
  return RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                        DWORD(text.size() + 1)) == ERROR_SUCCESS;
}

std::string keyPath(const std::string& subkey) {
  return subkey.empty() ? kDesktopMailKey : std::string(kDesktopMailKey) + "\\" + subkey;
}

}  // namespace

std::string readMailValue(const std::string& subkey, const char* name) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, keyPath(subkey).c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return "";
  std::string text = readValue(key, name);
  RegCloseKey(key);
  return text;
}

bool writeMailValue(const std::string& subkey, const char* name, const std::string& text) {
  HKEY key = nullptr;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, keyPath(subkey).c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE,
                      nullptr, &key, nullptr) != ERROR_SUCCESS)
    return false;
  bool ok = writeValue(key, name, text);
  RegCloseKey(key);
  return ok;
}

bool mailKeyExists(const std::string& subkey) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, keyPath(subkey).c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  RegCloseKey(key);
  return true;
}

std::vector<std::pair<std::string, std::string>> readMailValues(const std::string& subkey) {
  std::vector<std::pair<std::string, std::string>> values;
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, keyPath(subkey).c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return values;
  for (DWORD i = 0;; ++i) {
    char name[256];
    // RegEnumValueA overwrites size with the length of the name it found, so each turn must set
    // the full buffer size again.
    DWORD size = sizeof name;
    if (RegEnumValueA(key, i, name, &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    values.push_back({name, readValue(key, name)});
  }
  RegCloseKey(key);
  return values;
}

DesktopMail readDesktopMail() {
  return DesktopMail{readMailValue("", "PostOffice"), readMailValue("", "User")};
}

bool writeDesktopMail(const DesktopMail& settings) {
  // The post office goes first: if it fails the user is not written, but if only the user fails
  // the new post office stays.
  return writeMailValue("", "PostOffice", settings.postOffice) && writeMailValue("", "User", settings.user);
}

}  // namespace vlm::po
