// The mailbox behind one account of the client: messages, their flags and
// the facts queries ask about, read from the post office.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "QpQuery.h"
#include "postoffice/mailsession.h"
#include "quillpost/qpobjects.h"

namespace vlm::qp {

// Maildir flags of the client's own state (beside read 'S', draft 'D',
// accepted 'a', completed 'c' and hidden 'h' of the post office).
constexpr char kFlagOpened = 'o';
constexpr char kFlagSentCopy = 'g';
constexpr char kFlagTrash = 'T';

class QpStore {
 public:
  // `session` works as the account's user (the mailbox polled and read);
  // `sender` is the desktop's own user, who sends.
  QpStore(std::unique_ptr<po::MailSession> session, po::MailUser sender, bool proxied)
      : session_(std::move(session)), sender_(std::move(sender)), proxied_(proxied) {}

  const po::MailSession& session() const { return *session_; }
  po::Mailbox mailbox() const { return session_->inbox(); }
  const po::MailUser& user() const { return session_->user(); }
  const po::MailUser& sender() const { return sender_; }
  bool proxied() const { return proxied_; }

  std::optional<po::MessageEntry> entry(const std::string& id) const { return mailbox().find(id); }
  // The message's fields (attachments by name); false when it is gone or
  // unreadable.
  bool load(const std::string& id, po::MailMessage& message) const;
  HRESULT setFlag(const std::string& id, char flag, bool on) const;
  // Rewrites a message's due date in place (same id, same flags).
  HRESULT setDue(const std::string& id, const std::string& due) const;
  HRESULT remove(const std::string& id) const;
  // Messages not in the trash and no drafts (inTrash: only those in it), the
  // oldest first.
  std::vector<std::string> ids(bool inTrash) const;
  bool facts(const std::string& id, QueryFacts& facts) const;

  static long boxType(const po::MessageEntry& entry);
  static bool isTaskClass(const std::string& messageClass);

 private:
  std::unique_ptr<po::MailSession> session_;
  po::MailUser sender_;
  bool proxied_;
};

// A post-office status as the client's failure (with its error information).
HRESULT failFromStatus(po::Status status, const std::string& what);

}  // namespace vlm::qp
