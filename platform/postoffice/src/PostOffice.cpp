// The post office: its directory, address book, mailboxes, delivery and log.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <filesystem>

#include "AddressBook.h"
#include "postoffice/lockedfile.h"
#include "postoffice/mailfolders.h"
#include "postoffice/postoffice.h"

namespace vlm::po {
namespace {

namespace fs = std::filesystem;

std::string lower(std::string text) {
  for (char& c : text) c = char(tolower(static_cast<unsigned char>(c)));
  return text;
}

// Addresses are compared without regard to case, in step with mailbox(), which lowers them for the
// directory: "Ann" and "ann" share one mailbox.
bool sameAddress(const std::string& a, const std::string& b) { return lower(a) == lower(b); }

}  // namespace

const char* statusText(Status status) {
  switch (status) {
    case Status::Ok: return "ok";
    case Status::NotConfigured: return "the desktop names no post office or mail user";
    case Status::NoPostOffice: return "no post office there";
    case Status::UnknownUser: return "no such mail user";
    case Status::UnknownRecipient: return "unknown recipient";
    case Status::AmbiguousRecipient: return "ambiguous recipient";
    case Status::BadRecipientType: return "bad recipient type";
    case Status::NoRecipients: return "no recipients";
    case Status::NoMessages: return "no messages";
    case Status::InvalidMessage: return "no such message, or not readable mail";
    case Status::AttachmentNotFound: return "attachment not found";
    case Status::AttachmentOpenFailure: return "attachment cannot be opened";
    case Status::AttachmentWriteFailure: return "attachment cannot be written";
    case Status::TooLarge: return "message too large";
    case Status::DiskFull: return "disk full";
    case Status::InvalidArgument: return "invalid argument";
    case Status::Failure: return "failure";
  }
  // Reached by a value outside the enumeration. The switch has no default, which lets a compiler
  // point out a status that was added without a text.
  return "failure";
}

PostOffice::PostOffice(std::string directory) : dir_(std::move(directory)) {
  while (dir_.size() > 1 && dir_.back() == '/') dir_.pop_back();
}

// The address becomes a directory name under mail/. A slash is refused, and the test for a leading
// dot shuts out "." and "..".
bool PostOffice::validAddress(const std::string& address) {
  if (address.empty() || address.size() > 64 || address[0] == '.') return false;
  return std::all_of(address.begin(), address.end(), [](char c) {
    return isalnum(static_cast<unsigned char>(c)) || strchr("._@+-", c) != nullptr;
  });
}

bool PostOffice::exists() const {
  std::error_code ec;
  // Both must be there: a mail directory without an address book does not count as a post office.
  return fs::is_directory(dir_ + "/mail", ec) && fs::is_regular_file(AddressBook(dir_).path(), ec);
}

Status PostOffice::create(const std::string& directory) {
  PostOffice po(directory);
  // An existing post office is left as it is, and that is a success.
  if (po.exists()) return Status::Ok;
  std::error_code ec;
  fs::create_directories(po.dir_ + "/mail", ec);
  if (ec) return Status::Failure;
  AddressBook book(po.dir_);
  AddressBook::Lock lock(book);
  // Looked for again once the lock is taken: another process may have made the book since the
  // first test, and writing an empty one over it would drop its users.
  if (!fs::exists(book.path(), ec) && !book.write({})) return Status::Failure;
  return Status::Ok;
}

std::vector<MailUser> PostOffice::users() const {
  std::vector<std::string> skipped;
  auto users = AddressBook(dir_).read(&skipped);
  // Damaged lines do not stop the reading; they are logged, and the other entries are returned.
  for (const auto& line : skipped) log("address book: skipped a line that is no entry: " + line);
  return users;
}

std::optional<MailUser> PostOffice::user(const std::string& address) const {
  for (const MailUser& u : AddressBook(dir_).read())
    if (sameAddress(u.address, address)) return u;
  return std::nullopt;
}

// Adds a user, or renames the one who has the address already. The lock covers reading, changing
// and writing the book, since a change made by someone else in between would be lost.
Status PostOffice::addUser(const MailUser& user) const {
  if (!validAddress(user.address)) return Status::InvalidArgument;
  if (!exists()) return Status::NoPostOffice;
  AddressBook book(dir_);
  AddressBook::Lock lock(book);
  if (!lock.held()) return Status::Failure;
  auto users = book.read();
  // Without a name, the address serves as one.
  MailUser entry{user.address, AddressBook::cleanName(user.name.empty() ? user.address : user.name)};
  auto it = std::find_if(users.begin(), users.end(),
                         [&](const MailUser& u) { return sameAddress(u.address, user.address); });
  // An existing entry keeps its place and the spelling of its address; only the name changes.
  if (it == users.end()) users.push_back(entry);
  else *it = MailUser{it->address, entry.name};
  // The mailbox is made before the book is written, so a user whose mailbox cannot be created does
  // not get listed.
  if (!mailbox(user.address).create() || !book.write(users)) return Status::Failure;
  return Status::Ok;
}

bool PostOffice::validDomain(const std::string& domain) {
  if (domain.empty() || domain.size() > 253) return false;
  size_t start = 0;
  // The "<=" gives a trailing dot one more round: for "a." the loop comes back with start 2 at
  // size 2, finds an empty label and refuses the name.
  while (start <= domain.size()) {
    size_t end = domain.find('.', start);
    if (end == std::string::npos) end = domain.size();
    std::string label = domain.substr(start, end - start);
    if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-') return false;
    for (char c : label)
      if (!isalnum(static_cast<unsigned char>(c)) && c != '-') return false;
    // After the last label this is size + 1, which ends the loop.
    start = end + 1;
  }
  return true;
}

std::string PostOffice::domain() const {
  std::string text = readSmallFile(dir_ + "/domain", 512);
  while (!text.empty() && isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
  // A missing or blank setting is normal and gives the default without a log entry; a malformed
  // one is logged and gives the default too.
  if (text.empty()) return kDefaultMailDomain;
  if (validDomain(text)) return text;
  log("the domain setting \"" + text.substr(0, 80) + "\" is no domain name: " + kDefaultMailDomain + " is used");
  return kDefaultMailDomain;
}

Status PostOffice::setDomain(const std::string& domain) const {
  if (!validDomain(domain)) return Status::InvalidArgument;
  if (!exists()) return Status::NoPostOffice;
  // The newline is taken off again by domain().
  return replaceFile(dir_ + "/domain", domain + "\n") ? Status::Ok : Status::Failure;
}

Mailbox PostOffice::mailbox(const std::string& address) const {
  return Mailbox(dir_ + "/mail/" + lower(address));
}

Status PostOffice::deliver(const std::string& bytes, const std::vector<std::string>& addresses,
                           std::vector<std::string>* ids, const std::string& messageClass) const {
  // Checked once here, before anything is written to a mailbox.
  if (bytes.size() > kMaxMessageBytes) return Status::TooLarge;
  return deliver(Mailbox::bytesWriter(bytes), addresses, ids, messageClass);
}

// Delivers to all or stops early: the message is first staged for each recipient, and only when
// that has worked everywhere is it committed. An unknown recipient or a full disk found while
// staging thus leaves no mail behind. `write` runs anew for each address, so it must give the same
// message every time. No addresses gives Ok with nothing delivered, and an address listed twice
// gets two copies.
Status PostOffice::deliver(const MessageWriter& write, const std::vector<std::string>& addresses,
                           std::vector<std::string>* ids, const std::string& messageClass) const {
  if (ids) ids->clear();
  std::vector<StagedMessage> staged;
  Status status = Status::Ok;
  for (const std::string& address : addresses) {
    StagedMessage one;
    // The validity test comes first because the address goes into a path. The message class takes
    // part in choosing the box that receives the message.
    status = validAddress(address) ? MailFolders(mailbox(address).directory()).receiveBox(messageClass).stage(write, one)
                                   : Status::UnknownRecipient;
    if (status != Status::Ok) break;
    staged.push_back(one);
  }
  if (status != Status::Ok) {
    for (const auto& s : staged) Mailbox::discard(s);
    return status;
  }
  for (size_t i = 0; i < staged.size(); ++i) {
    status = Mailbox::commit(staged[i]);
    if (status != Status::Ok) {
      log("delivery stopped at " + addresses[i] + ": " + statusText(status));
      // Starts at i + 1, because commit() has already discarded its own file. Messages committed
      // before stay delivered, and `ids` names them.
      for (size_t j = i + 1; j < staged.size(); ++j) Mailbox::discard(staged[j]);
      return status;
    }
    if (ids) ids->push_back(staged[i].id);
  }
  return Status::Ok;
}

// Logging does not report failure: without the directory or the right to write, the line is
// dropped.
void PostOffice::log(const std::string& text) const {
  char stamp[32];
  time_t now = time(nullptr);
  struct tm local;
  localtime_r(&now, &local);
  strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
  std::string line = std::string(stamp) + " [" + std::to_string(::getpid()) + "] " + text + "\n";
  // O_APPEND puts each write at the current end of the file, so processes that log at the same
  // time do not overwrite each other.
  int fd = ::open((dir_ + "/postoffice.log").c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) return;
  // The line goes out in one call, so that its pieces are not mixed with lines of other processes.
  ssize_t n = ::write(fd, line.data(), line.size());
  (void)n;
  ::close(fd);
}

}  // namespace vlm::po
