/*
 * Reads and changes the messages of one mailbox by id, for the client's objects and queries. Flags
 * come from the mailbox entry, while class, subject and the other fields come from parsing the
 * message file, so facts needs both. Each call looks the message up again instead of keeping an
 * entry, because the file behind an id can be renamed. Post-office statuses leave through
 * failFromStatus as an HRESULT with error information.
 */
#include "QpStore.h"

#include "QpObject.h"
#include "kernel/asciicase.h"

namespace vlm::qp {

HRESULT failFromStatus(po::Status status, const std::string& what) {
  // Success passes through, so callers can return the result of a post-office call directly.
  if (status == po::Status::Ok) return S_OK;
  HRESULT hr = status == po::Status::InvalidMessage ? E_INVALIDARG : E_FAIL;
  return qpFail(hr, what + ": " + po::statusText(status));
}

bool QpStore::load(const std::string& id, po::MailMessage& message) const {
  // A flag change renames the file: look again when it moved meanwhile.
  for (int attempt = 0; attempt < 3; ++attempt) {
    // A missing id ends the search at once; just a file that fails to open is tried again, with a
    // fresh path.
    auto found = entry(id);
    if (!found) return false;
    po::MimeFile file;
    std::string why;
    if (file.open(found->path, why, session_->domain())) {
      message = file.message();
      return true;
    }
  }
  return false;
}

HRESULT QpStore::setFlag(const std::string& id, char flag, bool on) const {
  std::string f(1, flag);
  // The flags to add come first, then those to remove: turning 'T' on passes "T" and "", turning
  // it off "" and "T".
  return failFromStatus(mailbox().setFlags(id, on ? f : "", on ? "" : f), "cannot mark the message");
}

HRESULT QpStore::setDue(const std::string& id, const std::string& due) const {
  auto found = entry(id);
  po::MailMessage message;
  if (!found || !load(id, message)) return qpFail(E_INVALIDARG, "no such message");
  std::string bytes;
  po::Status status = mailbox().read(id, bytes);
  if (status != po::Status::Ok) return failFromStatus(status, "cannot read the message");
  po::MailMessage whole;
  std::string why;
  const std::string& domain = session_->domain();
  // The whole message is parsed from its bytes, since load gives attachments by name and writing
  // that back would lose their contents.
  if (!po::readMime(bytes, whole, why, domain)) return qpFail(E_FAIL, "unreadable message: " + why);
  whole.taskDue = due;
  std::string keep = id;
  return failFromStatus(mailbox().store(po::writeMime(whole, domain), found->flags, keep), "cannot set the due date");
}

HRESULT QpStore::remove(const std::string& id) const {
  return failFromStatus(mailbox().remove(id), "cannot remove the message");
}

std::vector<std::string> QpStore::ids(bool inTrash) const {
  std::vector<std::string> out;
  for (const po::MessageEntry& e : mailbox().list()) {
    // Drafts are left out of both lists, whether or not they carry the trash flag.
    if (e.hasFlag(po::kFlagDraft)) continue;
    if (e.hasFlag(kFlagTrash) == inTrash) out.push_back(e.id);
  }
  return out;
}

long QpStore::boxType(const po::MessageEntry& e) {
  // Tested first, so a draft that also has the sent-copy flag still counts as a draft.
  if (e.hasFlag(po::kFlagDraft)) return QP_BOX_DRAFT;
  return e.hasFlag(kFlagSentCopy) ? QP_BOX_OUTGOING : QP_BOX_INCOMING;
}

bool QpStore::isTaskClass(const std::string& messageClass) {
  // Compares the 15 characters of the prefix alone, so "qp.message.task.IPM.X" is a task class; a
  // shorter class cannot match.
  return vlm::equalsNoCase(messageClass.substr(0, 15), "QP.MESSAGE.TASK");
}

bool QpStore::facts(const std::string& id, QueryFacts& f) const {
  auto e = entry(id);
  po::MailMessage message;
  // Returns before anything is assigned, so on failure `f` keeps what it held.
  if (!e || !load(id, message)) return false;
  f.boxType = boxType(*e);
  f.read = e->hasFlag(po::kFlagSeen);
  f.opened = e->hasFlag(kFlagOpened);
  f.hidden = e->hasFlag(po::kFlagHidden);
  f.accepted = e->hasFlag(po::kFlagAccepted);
  f.completed = e->hasFlag(po::kFlagCompleted);
  f.task = isTaskClass(message.messageClass);
  f.className = message.messageClass;
  f.subject = message.subject;
  return true;
}

}  // namespace vlm::qp
