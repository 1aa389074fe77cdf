// Which folder of a mailbox receives which message class:
//
//   # Velmora receive folders: message class<TAB>folder path
//   IPM.KORVANE VLM.READER<TAB>TaskwayInbox
//
// Changed under the file's lock and replaced whole.
#include <sstream>

#include "postoffice/lockedfile.h"
#include "postoffice/mailfolders.h"

namespace vlm::po {
namespace {

// Keeps a mailbox's receive settings as tab-separated lines and picks the folder for a message
// class. A lookup parses the file afresh without taking the lock, lets the longest covering class
// win and falls back to the inbox. A change rereads the settings under the lock, drops the old
// entry for the class and writes the whole list back.
constexpr const char* kHeader = "# Velmora receive folders: message class<TAB>folder path";

std::string lower(std::string text) {
  for (char& c : text) c = char(tolower(static_cast<unsigned char>(c)));
  return text;
}

// A tab or line break inside a field would split it when the file is parsed again, so control
// characters are refused; bytes from 0x80 up pass.
bool clean(const std::string& text) {
  for (unsigned char c : text)
    if (c < 0x20 || c == 0x7F) return false;
  return true;
}

// Whether a setting for `cls` applies to `messageClass`.
bool covers(const std::string& cls, const std::string& messageClass) {
  if (cls.empty()) return true;
  std::string c = lower(cls), m = lower(messageClass);
  // The dot must follow the prefix: IPM.Note covers IPM.Note.Urgent, where m[8] is '.', but not
  // IPM.Notebook.
  return m == c || (m.size() > c.size() && m.rfind(c, 0) == 0 && m[c.size()] == '.');
}

}  // namespace

std::vector<std::pair<std::string, std::string>> MailFolders::receiveFolders() const {
  std::vector<std::pair<std::string, std::string>> settings;
  std::istringstream in(readSmallFile(receivePath()));
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    size_t tab = line.find('\t');
    if (tab == std::string::npos) continue;
    settings.push_back({line.substr(0, tab), line.substr(tab + 1)});
  }
  return settings;
}

std::string MailFolders::receiveFolder(const std::string& messageClass, std::string* explicitClass) const {
  const std::pair<std::string, std::string>* best = nullptr;
  auto settings = receiveFolders();
  // Only a strictly longer class replaces best, so the empty class, which covers everything,
  // serves as the default.
  for (const auto& s : settings)
    if (covers(s.first, messageClass) && (!best || s.first.size() > best->first.size())) best = &s;
  if (explicitClass) *explicitClass = best ? best->first : "";
  if (best) {
    auto path = resolve(best->second);
    if (path && !path->empty()) return *path;
  }
  return kInbox;
}

Status MailFolders::setReceiveFolder(const std::string& messageClass, const std::string& storedPath) const {
  if (!clean(messageClass) || !clean(storedPath)) return Status::InvalidArgument;
  // Held from the read to the replacement, so that two changes at once cannot drop each other's
  // entry.
  FileLock lock(receivePath());
  if (!lock.held()) return Status::Failure;
  auto settings = receiveFolders();
  std::erase_if(settings, [&](const auto& s) { return lower(s.first) == lower(messageClass); });
  // An empty path only removes the setting.
  if (!storedPath.empty()) settings.push_back({messageClass, storedPath});
  std::string text = std::string(kHeader) + "\n";
  for (const auto& [cls, path] : settings) text += cls + "\t" + path + "\n";
  return replaceFile(receivePath(), text) ? Status::Ok : Status::Failure;
}

}  // namespace vlm::po
