#include "ProductSettings.h"

#include <cctype>
#include <vector>

#include "DesktopLayout.h"
#include "kernel/desktop.h"
#include "registry/regpath.h"
#include "registry/winreg.h"

namespace vlm::setup {

namespace {

const char kInstallMarker[] = "{install}";

// The settings the product reads, with the defaults of a new desktop.
const SettingDefault kSettings[] = {
    {"Velmora1.0\\Path", kInstallMarker, false},
    {"Velmora1.0\\Path\\DB", "C:\\VELMORA\\DB", true},
    {"Velmora1.0\\Path\\Bmp", "C:\\VELMORA\\BMP", true},
    {"Velmora1.0\\Path\\Workflow", "C:\\VELMORA\\WORKFLOW", true},
    {"Velmora1.0\\Language", "US", false},
    // The edition test compares the first eight characters with "Velmora1".
    {"Velmora1.0\\Version", "Velmora1.0", false},
    {"Velmora1.0\\Messaging\\Type", "0", false},
    {"Velmora1.0\\Messaging\\MailDebug", "0", false},
    // "=" lets the debug log resolve its file in the database directory.
    {"Velmora1.0\\Messaging\\DebugFile", "=", false},
    {"Velmora1.0\\Roles\\Personal", "C:\\VELMORA\\ROLES\\PERSONAL", true},
    {"Velmora1.0\\Roles\\Shared", "C:\\VELMORA\\ROLES\\SHARED", true},
    {"Velmora1.0\\Agents\\Local", "C:\\VELMORA\\AGENTS\\LOCAL", true},
    {"Velmora1.0\\Agents\\Remote", "C:\\VELMORA\\AGENTS\\REMOTE", true},
    {"Velmora1.0\\Workflow\\UseGraph", "1", false},
};

// The key's default value as text; false when the key has none.
bool readSetting(const char* key, std::string& text) {
  HKEY h = nullptr;
  if (RegOpenKeyExA(HKEY_CLASSES_ROOT, key, 0, KEY_QUERY_VALUE, &h) != ERROR_SUCCESS) return false;
  DWORD type = 0, size = 0;
  LONG r = RegQueryValueExA(h, nullptr, nullptr, &type, nullptr, &size);
  std::vector<char> data(size + 1, '\0');
  if (r == ERROR_SUCCESS)
    r = RegQueryValueExA(h, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &size);
  RegCloseKey(h);
  if (r != ERROR_SUCCESS) return false;
  text = data.data();
  return true;
}

LONG writeSetting(const char* key, const std::string& text) {
  return RegSetValueA(HKEY_CLASSES_ROOT, key, REG_SZ, text.c_str(), 0);
}

bool isDriveLetterPath(const std::string& path) {
  return path.size() >= 3 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':' &&
         (path[2] == '\\' || path[2] == '/');
}

}  // namespace

void writeProductSettings(const std::string& installDirectory, Report& report) {
  report.heading("Registry HKEY_CLASSES_ROOT");
  for (const SettingDefault& setting : kSettings) {
    std::string shown = setting.key;
    bool isInstall = setting.value == std::string(kInstallMarker);
    std::string value;
    if (readSetting(setting.key, value)) {
      // A refresh keeps the user's value, even one that names another
      // installation; say so, since programs are started from there.
      std::string note = isInstall && value != installDirectory
                             ? " (this installation is " + installDirectory + ")"
                             : "";
      report.kept(shown + " = " + value + note);
    } else {
      value = isInstall ? installDirectory : setting.value;
      LONG r = writeSetting(setting.key, value);
      if (r != ERROR_SUCCESS) {
        report.failed("cannot write " + reg::keyPathText(HKEY_CLASSES_ROOT, setting.key) +
                      " (error " + std::to_string(r) + ")");
        continue;
      }
      report.set(shown + " = " + value);
    }
    if (setting.directory && isDriveLetterPath(value)) {
      std::string host = vlm::hostPath(value);
      if (host.empty()) {
        report.failed("no host directory for " + value);
      } else {
        makeDirectory(host, value, report);
      }
    }
  }
}

}  // namespace vlm::setup
