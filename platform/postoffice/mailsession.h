// The desktop's mail user at work on the post office: what every mail
// interface of the platform (Simple MAPI, the partner client's 16-bit
// library and its toolbox) does, done once. Recipients are resolved through
// the address book, attachments travel as real files: read from the paths
// the sender names, written to the desktop's temporary directory for the
// reader.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "postoffice/mailfolders.h"
#include "postoffice/mailmessage.h"
#include "postoffice/postoffice.h"

namespace vlm::po {

enum class RecipientKind { Originator = 0, To = 1, Cc = 2, Bcc = 3 };

struct Recipient {
  std::string name;
  std::string address;  // empty: resolved by name
  int kind = int(RecipientKind::To);
};

struct AttachmentFile {
  std::string path;  // a Windows path
  std::string name;  // the name the receiver sees ("" sends the path's own)
};

struct OutgoingMail {
  std::string subject;
  std::string body;
  std::string messageClass;
  std::string taskDue;
  std::vector<Recipient> recipients;
  std::vector<AttachmentFile> attachments;
};

struct ReceivedMail {
  std::string id;
  MailMessage message;  // its fields; the attachments by name only
  time_t received = 0;  // when it was delivered
  std::string flags;    // after the read
  bool unread = false;  // before the read
  std::vector<AttachmentFile> attachments;  // written to temporary files
};

struct ReadOptions {
  bool envelopeOnly = false;  // no body, no attachments
  bool peek = false;          // leave the read mark alone
  bool attachments = true;    // write the attachments out
  bool bodyAsFile = false;    // the body as the first attachment file
};

class MailSession {
 public:
  // The desktop's mail user on its post office. A profile, when given, must
  // name that user (address or display name).
  static Status logon(const std::string& profile, std::unique_ptr<MailSession>& session);
  MailSession(PostOffice postOffice, MailUser user);

  const MailUser& user() const { return user_; }
  const PostOffice& postOffice() const { return po_; }
  // The post office's mail domain (read at log-on).
  const std::string& domain() const { return domain_; }
  Mailbox inbox() const { return po_.mailbox(user_.address); }
  MailFolders folders() const { return MailFolders(inbox().directory()); }

  // A name or address to address-book entries: an exact address or display
  // name (ignoring case) gives that entry; otherwise every entry whose
  // address or name contains the text. Ok with one, AmbiguousRecipient with
  // several (all listed), UnknownRecipient with none.
  Status resolve(const std::string& name, std::vector<MailUser>& matches) const;
  // A recipient as given: an address must be in the address book, a name
  // alone resolves; answers the entry.
  Status resolveRecipient(const Recipient& recipient, MailUser& user) const;

  // Sends to the recipients' folders that receive the message's class.
  Status send(const OutgoingMail& mail) const;
  // Stores the message as a draft in the user's own mailbox; an empty id
  // makes a new one, another replaces that draft. `id` gets the draft's id.
  Status save(const OutgoingMail& mail, std::string& id) const;
  // A message of any folder of the mailbox, by its id.
  Status read(const std::string& id, const ReadOptions& options, ReceivedMail& mail) const;
  // The message after `seed` ("" from the start) in delivery order. A null
  // class finds interpersonal messages (no class, "IPM" and "IPM.*"),
  // another exactly that class. Drafts and unreadable files are skipped.
  Status findNext(const std::string* messageClass, const std::string& seed, bool unreadOnly,
                  std::string& next) const;
  Status remove(const std::string& id) const;
  Status setFlag(const std::string& id, char flag, bool on) const;

 private:
  Status compose(const OutgoingMail& mail, MailMessage& message,
                 std::vector<std::string>* deliverTo) const;
  Status parse(const MessageEntry& entry, MimeFile& file) const;
  std::optional<std::pair<Mailbox, MessageEntry>> locate(const std::string& id) const;

  PostOffice po_;
  MailUser user_;
  std::string domain_;
};

// The temporary file a received attachment goes to: the plain part of its
// name (never a path or a device), made safe for a file name, in the desktop's
// temporary directory, under a variant "name~N.ext" when taken. The writer
// fills it. Answers the Windows path, "" when no file could be made.
std::string writeTemporaryFile(const std::string& name, const MessageWriter& write);
// The plain file name that writeTemporaryFile starts from.
std::string plainFileName(const std::string& name);

}  // namespace vlm::po
