#include "AddressBook.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "kernel/winbase.h"

namespace vlm::po {
namespace {

constexpr const char* kHeader = "# Velmora address book: address<TAB>display name";

}  // namespace

std::string AddressBook::cleanName(const std::string& name) {
  std::string clean;
  for (unsigned char c : name) clean += c < 0x20 || c == 0x7F ? ' ' : char(c);
  return clean;
}

std::vector<MailUser> AddressBook::read(std::vector<std::string>* skipped) const {
  std::vector<MailUser> users;
  std::ifstream in(path(), std::ios::binary);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    size_t tab = line.find('\t');
    MailUser user{line.substr(0, tab), tab == std::string::npos ? "" : line.substr(tab + 1)};
    if (!PostOffice::validAddress(user.address)) {
      if (skipped) skipped->push_back(line);
      continue;
    }
    users.push_back(user);
  }
  return users;
}

bool AddressBook::write(const std::vector<MailUser>& users) const {
  std::ostringstream text;
  text << kHeader << "\n";
  for (const MailUser& u : users) text << u.address << "\t" << cleanName(u.name) << "\n";
  std::string bytes = text.str();
  std::string part = path() + ".new";
  HANDLE h = CreateFileA(part.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  bool ok = WriteFile(h, bytes.data(), DWORD(bytes.size()), &written, nullptr) && FlushFileBuffers(h);
  CloseHandle(h);
  ok = ok && MoveFileExA(part.c_str(), path().c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
  if (!ok) DeleteFileA(part.c_str());
  return ok;
}

AddressBook::Lock::Lock(const AddressBook& book) {
  std::string lockPath = book.path() + ".lock";
  fd_ = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  if (fd_ >= 0 && ::flock(fd_, LOCK_EX) != 0) {
    ::close(fd_);
    fd_ = -1;
  }
}

AddressBook::Lock::~Lock() {
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace vlm::po
