/*
 * Turns the address book's text into users and back. Reading keeps the entries whose address the
 * post office accepts; a write holds only the header and the users given, so skipped and comment
 * lines don't survive a read followed by a write.
 */
#include "AddressBook.h"

#include <fstream>
#include <sstream>

namespace vlm::po {
namespace {

constexpr const char* kHeader = "# Velmora address book: address<TAB>display name";

}  // namespace

std::string AddressBook::cleanName(const std::string& name) {
  std::string clean;
  // As unsigned char, the UTF-8 bytes from 0x80 up stay out of the < 0x20 test, where a negative
  // char would become a space.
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
    // Without a tab, substr(0, npos) makes the whole line the address.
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
  return replaceFile(path(), text.str());
}

}  // namespace vlm::po
