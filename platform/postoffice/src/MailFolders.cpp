// The folders of a mailbox: paths, directories, making and removing them.
#include <algorithm>
#include <filesystem>

#include "postoffice/mailfolders.h"

namespace vlm::po {
namespace {

namespace fs = std::filesystem;

constexpr size_t kLongestDirectoryName = 255;

std::string lower(std::string text) {
  for (char& c : text) c = char(tolower(static_cast<unsigned char>(c)));
  return text;
}

bool same(const std::string& a, const std::string& b) { return lower(a) == lower(b); }

// Makes one part of a folder path fit into a directory name, where '.' separates the parts and '%'
// starts an escape: "v1.2" becomes "v1%2E2". pathOfDirectory undoes it.
std::string escapeName(const std::string& name) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : name) {
    if (c == '.' || c == '%' || c == '/' || c < 0x20 || c == 0x7F) {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    } else {
      out += char(c);
    }
  }
  return out;
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// A directory name's folder path; none when it is not one this layout makes.
std::optional<std::string> pathOfDirectory(const std::string& dirName) {
  // dir_ is also the Inbox's own directory, so entries without the leading dot are not folders.
  if (dirName.size() < 2 || dirName[0] != '.' || dirName == "..") return std::nullopt;
  std::string path;
  for (size_t i = 1; i < dirName.size(); ++i) {
    char c = dirName[i];
    if (c == '.') {
      // A dot must stand between two parts that are not empty: ".Work.Old" gives "Work/Old", while
      // "..a", ".a..b" and ".a." are refused.
      if (path.empty() || path.back() == '/' || i + 1 == dirName.size()) return std::nullopt;
      path += '/';
    } else if (c == '%') {
      // Both digits must lie within the name: in ".a%2" the second would be past the end, so the
      // name is refused.
      int hi = i + 2 < dirName.size() ? hexDigit(dirName[i + 1]) : -1;
      int lo = hi >= 0 ? hexDigit(dirName[i + 2]) : -1;
      if (lo < 0) return std::nullopt;
      path += char(hi * 16 + lo);
      i += 2;
    } else {
      path += c;
    }
  }
  return path;
}

}  // namespace

// The length limit counts bytes, not characters. A slash is refused because it would turn one name
// into two levels.
bool MailFolders::validName(const std::string& name) {
  if (name.empty() || name.size() > kLongestName || name.find('/') != std::string::npos) return false;
  return name.find_first_not_of(' ') != std::string::npos;
}

std::string MailFolders::parentOf(const std::string& path) {
  size_t cut = path.rfind('/');
  return cut == std::string::npos ? "" : path.substr(0, cut);
}

std::string MailFolders::nameOf(const std::string& path) {
  size_t cut = path.rfind('/');
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

// Nested folders lie side by side on disk: "Work/v1.2" is the directory ".Work.v1%2E2" in dir_.
// The path must have its stored spelling, as all() and resolve() give it, because upper and lower
// case are kept here.
std::string MailFolders::directoryOf(const std::string& storedPath) const {
  if (same(storedPath, kInbox)) return dir_;
  // The root holds no messages: a directory that is never made.
  if (storedPath.empty()) return dir_ + "/no-root-maildir";
  std::string name = ".";
  size_t start = 0;
  while (true) {
    size_t cut = storedPath.find('/', start);
    name += escapeName(storedPath.substr(start, cut == std::string::npos ? std::string::npos : cut - start));
    if (cut == std::string::npos) break;
    name += '.';
    start = cut + 1;
  }
  return dir_ + "/" + name;
}

Mailbox MailFolders::box(const std::string& storedPath) const { return Mailbox(directoryOf(storedPath)); }

std::vector<std::string> MailFolders::all() const {
  std::vector<std::string> paths;
  std::error_code ec;
  // If dir_ can't be opened, ec takes the error and the loop has no turns, which leaves just the
  // Inbox in the result.
  for (const auto& entry : fs::directory_iterator(dir_, ec)) {
    auto path = pathOfDirectory(entry.path().filename().string());
    // A folder named like the Inbox at the top would be a second Inbox.
    if (!path || same(*path, kInbox) || !Mailbox(entry.path().string()).exists()) continue;
    paths.push_back(*path);
  }
  std::sort(paths.begin(), paths.end(), [](const std::string& a, const std::string& b) { return lower(a) < lower(b); });
  // The Inbox has no dotted directory to be found by the loop; it is added after the sort so that
  // it stays first.
  paths.insert(paths.begin(), kInbox);
  return paths;
}

// Compares without regard to case and answers the stored spelling, which directoryOf needs. Each
// call with a path lists the directory anew.
std::optional<std::string> MailFolders::resolve(const std::string& path) const {
  if (path.empty()) return std::string();
  for (const std::string& p : all())
    if (same(p, path)) return p;
  return std::nullopt;
}

std::vector<std::string> MailFolders::children(const std::string& storedPath) const {
  std::vector<std::string> list;
  for (const std::string& p : all())
    if (same(parentOf(p), storedPath)) list.push_back(p);
  return list;
}

// Making a folder that exists, in whatever case, succeeds and gives its stored spelling in `made`.
// The parent must exist already.
Status MailFolders::create(const std::string& parentPath, const std::string& name, std::string& made) const {
  made.clear();
  auto parent = resolve(parentPath);
  if (!validName(name) || !parent) return Status::InvalidArgument;
  std::string path = parent->empty() ? name : *parent + "/" + name;
  if (auto existing = resolve(path)) {
    made = *existing;
    return Status::Ok;
  }
  std::string dir = directoryOf(path);
  // The difference is the length of the directory name alone. All levels share that one name and
  // an escaped byte takes three, so a hundred dots already need 300 bytes and are refused.
  if (dir.size() - dir_.size() - 1 > kLongestDirectoryName) return Status::InvalidArgument;
  if (!Mailbox(dir).create()) return Status::Failure;
  made = path;
  return Status::Ok;
}

Status MailFolders::remove(const std::string& storedPath) const {
  if (storedPath.empty() || same(storedPath, kInbox)) return Status::InvalidArgument;
  // The slash keeps "Work2" when "Work" is removed, while "Work/Old" goes with it.
  std::string below = lower(storedPath) + "/";
  // Subfolders are separate directories beside their parent, so each has to be removed by itself.
  // A failure stops the loop, and folders removed before it stay removed.
  for (const std::string& p : all()) {
    if (!same(p, storedPath) && lower(p).rfind(below, 0) != 0) continue;
    std::error_code ec;
    fs::remove_all(directoryOf(p), ec);
    if (ec) return Status::Failure;
  }
  return Status::Ok;
}

// Searches the Inbox first, then the other folders in sorted order; the first one that has the id
// wins.
std::optional<std::pair<std::string, MessageEntry>> MailFolders::find(const std::string& id) const {
  if (!Mailbox::validId(id)) return std::nullopt;
  for (const std::string& path : all())
    if (auto entry = box(path).find(id)) return std::make_pair(path, *entry);
  return std::nullopt;
}

}  // namespace vlm::po
