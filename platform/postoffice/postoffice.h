// The post office: the mail system that the desktops of one machine share.
//
//   <post office>/addressbook        one line per mail user: address, tab, name
//   <post office>/addressbook.lock   taken while the address book changes
//   <post office>/mail/<mailbox>/    one Maildir per mail user (tmp, new, cur)
//   <post office>/postoffice.log     problems met by any reader or writer
//   <post office>/domain             the mail domain of its users' addresses
//                                    in mail files (kDefaultMailDomain when
//                                    the file is missing)
//
// A message is an RFC 5322 MIME file (mailmessage.h). Delivery follows the
// Maildir protocol: the file is written and flushed in tmp/ and renamed into
// new/ (the directory synced), so a reader sees a whole message or none.
// Every write goes through the kernel's file calls.
//
// Paths here are host paths. A message id is the Maildir unique name of the
// file; flags are the Maildir flags after ":2," in the name.
#pragma once

#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "kernel/windef.h"

namespace vlm::po {

enum class Status {
  Ok,
  NotConfigured,       // the desktop names no post office or no mail user
  NoPostOffice,        // the directory is not a post office
  UnknownUser,         // the mail user is not in the address book
  UnknownRecipient,
  AmbiguousRecipient,
  BadRecipientType,
  NoRecipients,
  NoMessages,          // nothing (more) to find
  InvalidMessage,      // no message of that id, or its file is not readable mail
  AttachmentNotFound,
  AttachmentOpenFailure,
  AttachmentWriteFailure,
  TooLarge,            // a message beyond kMaxMessageBytes
  DiskFull,
  InvalidArgument,
  Failure,
};
const char* statusText(Status status);

struct MailUser {
  std::string address;  // the mailbox's name, compared ignoring case
  std::string name;     // display name
};

// Maildir flags this system uses: the standard upper-case ones and its own
// lower-case ones.
constexpr char kFlagDraft = 'D';
constexpr char kFlagSeen = 'S';
constexpr char kFlagAccepted = 'a';   // a task the user accepted
constexpr char kFlagCompleted = 'c';
constexpr char kFlagHidden = 'h';

// The mail domain of a post office without its own setting: its users'
// addresses in mail files are "<address>@localhost".
constexpr const char* kDefaultMailDomain = "localhost";

// Messages and files larger than this are refused by writers and readers.
constexpr size_t kMaxMessageBytes = size_t(64) << 20;

struct MessageEntry {
  std::string id;
  std::string flags;  // in ASCII order
  bool isNew = false;  // still in new/
  time_t delivered = 0;
  std::string path;
  bool hasFlag(char flag) const { return flags.find(flag) != std::string::npos; }
};

// Writes a message into a new file (the open handle): Ok or the failure.
using MessageWriter = std::function<Status(HANDLE file)>;

// A message written into tmp/ and not yet visible.
struct StagedMessage {
  std::string mailbox;  // the mailbox directory
  std::string id;
  std::string tmpPath;
};

class Mailbox {
 public:
  explicit Mailbox(std::string directory) : dir_(std::move(directory)) {}
  const std::string& directory() const { return dir_; }
  bool exists() const;
  bool create() const;

  // The two halves of a delivery: stage writes and flushes the file in tmp/
  // (removing it again on failure); commit renames it into new/.
  Status stage(const MessageWriter& write, StagedMessage& staged) const;
  Status stage(const std::string& bytes, StagedMessage& staged) const;
  static Status commit(const StagedMessage& staged);
  static void discard(const StagedMessage& staged);
  Status deliver(const std::string& bytes, std::string& id) const;
  // Writes a new message straight into cur/ with the given flags (a saved
  // draft), or replaces the message `id` keeping its id; same protocol.
  Status store(const MessageWriter& write, const std::string& flags, std::string& id) const;
  Status store(const std::string& bytes, const std::string& flags, std::string& id) const;

  // Every message, the oldest delivery first.
  std::vector<MessageEntry> list() const;
  std::optional<MessageEntry> find(const std::string& id) const;
  // A writer of fixed bytes.
  static MessageWriter bytesWriter(const std::string& bytes);
  // The file's bytes, at most kMaxMessageBytes.
  Status read(const std::string& id, std::string& bytes) const;
  Status setFlags(const std::string& id, const std::string& add, const std::string& remove) const;
  Status remove(const std::string& id) const;
  // Moves the message into another Maildir (its cur/) keeping its unique
  // name and flags, so its id stays the same.
  Status moveTo(const std::string& id, const Mailbox& target) const;
  // Copies it into another Maildir under a new id (`copy`), same flags.
  Status copyTo(const std::string& id, const Mailbox& target, std::string& copy) const;
  // Removes files left in tmp/ by writers that died, older than `seconds`.
  void cleanTmp(long seconds) const;

  static bool validId(const std::string& id);

 private:
  std::string dir_;
};

class PostOffice {
 public:
  explicit PostOffice(std::string directory);
  const std::string& directory() const { return dir_; }
  bool exists() const;
  // Makes the directory, the mail directory and an empty address book (an
  // existing post office is kept).
  static Status create(const std::string& directory);

  std::vector<MailUser> users() const;
  std::optional<MailUser> user(const std::string& address) const;
  // Adds the user (or renames one of that address) and makes the mailbox.
  Status addUser(const MailUser& user) const;
  Mailbox mailbox(const std::string& address) const;

  // One copy for each address: every copy is staged first, then all are
  // committed, so a failure while writing delivers none. Answers the ids in
  // the order of the addresses.
  // A message of a class goes to the folder its recipient receives that
  // class in (mailfolders.h), the Inbox by default.
  Status deliver(const MessageWriter& write, const std::vector<std::string>& addresses,
                 std::vector<std::string>* ids = nullptr, const std::string& messageClass = "") const;
  Status deliver(const std::string& bytes, const std::vector<std::string>& addresses,
                 std::vector<std::string>* ids = nullptr, const std::string& messageClass = "") const;

  // The mail domain that mail files give its users' addresses.
  std::string domain() const;
  // Sets it: InvalidArgument for a text that is no domain name.
  Status setDomain(const std::string& domain) const;
  // Letters, digits and hyphens in dot-separated labels, at most 253
  // characters.
  static bool validDomain(const std::string& domain);

  // Appends a line to the post office's log.
  void log(const std::string& text) const;

  // An address is 1 to 64 of letters, digits and "._@+-", not starting with
  // a dot; it names its mailbox directory in lower case.
  static bool validAddress(const std::string& address);

 private:
  std::string dir_;
};

}  // namespace vlm::po
