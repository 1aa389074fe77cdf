// The settings of the document store and its journal, read by odma32.dll
// and written by whoever sets a desktop up (and the tests).
#include <cstring>

#include "kernel/winbase.h"
#include "odma/odmastore.h"
#include "registry/winreg.h"

namespace vlm::odma {
namespace {

// TollanDM gives "Software\ODMA32\TollanDM". Check the id with validDmsId first, since a backslash
// in it would lead to a deeper key.
std::string dmsKey(const std::string& dmsId) { return std::string(SETTINGS_KEY) + "\\" + dmsId; }

// Answers "" for a value that is missing, is not REG_SZ or is longer than 1023 bytes, so callers
// cannot tell these from an empty one.
std::string readValue(HKEY key, const char* name) {
  char text[1024];
  // One byte is held back because the registry may hold a string without its terminator; the line
  // after the query adds one.
  DWORD size = sizeof(text) - 1;
  DWORD type = 0;
  if (RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(text), &size) !=
          ERROR_SUCCESS ||
      type != REG_SZ)
    return "";
  text[size < sizeof(text) ? size : sizeof(text) - 1] = '\0';
  return text;
}

bool writeValue(HKEY key, const char* name, const std::string& value) {
  // The size of a REG_SZ value includes the terminator, hence the extra byte.
  return RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                        static_cast<DWORD>(value.size() + 1)) == ERROR_SUCCESS;
}

// A DMS id names a registry key and appears inside document ids: a short
// name without separators.
bool validDmsId(const std::string& dmsId) {
  // At most eight characters, which "TollanDM" just meets. A backslash would also end the id too
  // early when dmsOf takes a document id apart.
  return !dmsId.empty() && dmsId.size() <= 8 && dmsId.find_first_of("\\/:*?") == std::string::npos;
}

}  // namespace

std::string defaultDms() {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, SETTINGS_KEY, 0, KEY_READ, &key) != ERROR_SUCCESS) return "";
  std::string dms = readValue(key, "DMS");
  RegCloseKey(key);
  // A malformed id in the registry counts as no default DMS.
  return validDmsId(dms) ? dms : "";
}

bool setDefaultDms(const std::string& dmsId) {
  HKEY key = nullptr;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, SETTINGS_KEY, 0, nullptr, REG_OPTION_NON_VOLATILE,
                      KEY_ALL_ACCESS, nullptr, &key, nullptr) != ERROR_SUCCESS)
    return false;
  // Removing a default that is not there answers false, because RegDeleteValueA finds no value. A
  // malformed id also answers false and leaves the present default in place.
  bool done = dmsId.empty() ? RegDeleteValueA(key, "DMS") == ERROR_SUCCESS
                            : validDmsId(dmsId) && writeValue(key, "DMS", dmsId);
  RegCloseKey(key);
  return done;
}

bool readStoreSettings(const std::string& dmsId, StoreSettings& settings) {
  if (!validDmsId(dmsId)) return false;
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, dmsKey(dmsId).c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
    return false;
  // Replaces whatever the caller had in the structure. On a false return it is left untouched.
  settings = StoreSettings();
  settings.dmsId = dmsId;
  // Missing values do not make the call fail; they read as "". Whether the store can be used is
  // for DocStore::usable to tell.
  settings.store = readValue(key, "Store");
  settings.selectDoc = readValue(key, "SelectDoc");
  settings.newDoc = readValue(key, "NewDoc");
  settings.saveAs = readValue(key, "SaveAs");
  settings.interactive = readValue(key, "Interactive");
  settings.newIdOnSave = readValue(key, "NewIdOnSave") == "1";
  RegCloseKey(key);
  return true;
}

bool writeStoreSettings(const StoreSettings& settings) {
  if (!validDmsId(settings.dmsId)) return false;
  HKEY key = nullptr;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, dmsKey(settings.dmsId).c_str(), 0, nullptr,
                      REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
      ERROR_SUCCESS)
    return false;
  // Stops at the first value that cannot be written; those before it stay written.
  bool done = writeValue(key, "Store", settings.store) &&
              writeValue(key, "SelectDoc", settings.selectDoc) &&
              writeValue(key, "NewDoc", settings.newDoc) && writeValue(key, "SaveAs", settings.saveAs) &&
              writeValue(key, "Interactive", settings.interactive) &&
              writeValue(key, "NewIdOnSave", settings.newIdOnSave ? "1" : "0");
  RegCloseKey(key);
  return done;
}

namespace {

std::string journalFile(const std::string& store) { return store + "\\journal.txt"; }

}  // namespace

std::vector<std::string> readJournal(const std::string& store) {
  std::vector<std::string> lines;
  // Sharing for writing lets the journal be read while another handle is appending to it. A store
  // without a journal gives an empty list.
  HANDLE h = CreateFileA(journalFile(store).c_str(), GENERIC_READ,
                         FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return lines;
  std::string text;
  char buffer[4096];
  DWORD got = 0;
  while (ReadFile(h, buffer, sizeof(buffer), &got, nullptr) && got > 0) text.append(buffer, got);
  CloseHandle(h);
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    // A last line without a line feed is still kept. For "a\nb\n" the ends are 1 and 3, then start
    // is 4, the size of the text, so no empty line follows "b".
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// The file is opened and closed for each line, and created by the first. If it cannot be opened,
// the line is dropped and the caller is not told.
void appendJournal(const std::string& store, const std::string& line) {
  HANDLE h = CreateFileA(journalFile(store).c_str(), GENERIC_WRITE,
                         FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return;
  // A newly opened file is positioned at its start, so without this step the line would overwrite
  // the oldest ones.
  SetFilePointer(h, 0, nullptr, FILE_END);
  std::string text = line + "\n";
  DWORD written = 0;
  WriteFile(h, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  CloseHandle(h);
}

}  // namespace vlm::odma
