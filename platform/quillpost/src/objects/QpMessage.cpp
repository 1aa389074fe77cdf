/*
 * Presents one message, either a draft held in memory or a stored one named by its id. A stored
 * message is loaded on first need and its text is then read-only, while its flags and box type are
 * asked of the store on every call. A draft keeps its text in message_ and its flags in
 * draftFlags_ until Send turns them into outgoing mail. Recipient and attachment lists are made on
 * first request and then shared by all callers. The setters for task data first check that the
 * class is a task's.
 */
#include "QpMessage.h"

#include "QpAccount.h"
#include "QpDate.h"
#include "kernel/desktop.h"
#include "kernel/winbase.h"

namespace vlm::qp {

QpMessage::QpMessage(std::shared_ptr<QpStore> store, IQPAccount* account, std::string messageClass)
    : store_(std::move(store)), account_(account) {
  account_->AddRef();
  message_.messageClass = std::move(messageClass);
  // A draft has nothing in the mailbox to read, so loaded() must never go to the store for it.
  haveMessage_ = true;
}

// Keeps only the id; the text is read when something first asks for it. The unnamed bool merely
// tells this constructor from the one for drafts.
QpMessage::QpMessage(std::shared_ptr<QpStore> store, IQPAccount* account, const std::string& id, bool)
    : store_(std::move(store)), account_(account), id_(id) {
  account_->AddRef();
}

QpMessage::~QpMessage() {
  // Both lists are null unless a caller asked for them; this gives back the object's own
  // reference, and callers may still hold theirs.
  if (recipients_) recipients_->Release();
  if (attachments_) attachments_->Release();
  account_->Release();
}

HRESULT QpMessage::QueryInterface(REFIID riid, void** object) {
  // The task interface is given only while the class is a task's, so a draft's answer can change
  // after put_ClassName. For a stored message the question may load it.
  if (object && IsEqualGUID(riid, IID_IQPTask)) {
    *object = nullptr;
    BSTR name = nullptr;
    get_ClassName(&name);
    bool task = QpStore::isTaskClass(ole::utf8FromBstr(name));
    SysFreeString(name);
    if (!task) return E_NOINTERFACE;
  }
  return QpObject<IQPTask, IID_IQPMessage, IID_IQPTask>::QueryInterface(riid, object);
}

bool QpMessage::loaded() {
  // Success is remembered and failure is not: a message that could not be read is tried again on
  // the next call.
  if (!haveMessage_) haveMessage_ = store_->load(id_, message_);
  return haveMessage_;
}

HRESULT QpMessage::get_Subject(BSTR* text) {
  if (!loaded()) return qpFail(E_FAIL, "the message is gone");
  return putText(text, message_.subject);
}

HRESULT QpMessage::put_Subject(BSTR text) {
  // Changes to a draft stay in memory; nothing reaches the post office before Send.
  if (!isDraft()) return qpFail(E_ACCESSDENIED, "a received message cannot be changed");
  message_.subject = ole::utf8FromBstr(text);
  return S_OK;
}

HRESULT QpMessage::get_Body(BSTR* text) {
  if (!loaded()) return qpFail(E_FAIL, "the message is gone");
  return putText(text, message_.body);
}

HRESULT QpMessage::put_Body(BSTR text) {
  if (!isDraft()) return qpFail(E_ACCESSDENIED, "a received message cannot be changed");
  message_.body = ole::utf8FromBstr(text);
  return S_OK;
}

HRESULT QpMessage::get_ClassName(BSTR* name) {
  if (!loaded()) return qpFail(E_FAIL, "the message is gone");
  return putText(name, message_.messageClass);
}

HRESULT QpMessage::put_ClassName(BSTR name) {
  if (!isDraft()) return qpFail(E_ACCESSDENIED, "a received message cannot be changed");
  message_.messageClass = ole::utf8FromBstr(name);
  return S_OK;
}

HRESULT QpMessage::get_MessageId(BSTR* id) { return putText(id, id_); }

HRESULT QpMessage::get_CreationDate(DATE* date) {
  if (!date) return E_POINTER;
  if (!loaded()) return qpFail(E_FAIL, "the message is gone");
  auto entry = isDraft() ? std::nullopt : store_->entry(id_);
  // The delivery time comes first, then the message's own date; if both are 0 the present time is
  // given. A draft has no entry and starts at the second step.
  time_t when = entry && entry->delivered ? entry->delivered : message_.date;
  *date = dateFromTime(when ? when : time(nullptr));
  return S_OK;
}

HRESULT QpMessage::get_Sender(IQPAddress** sender) {
  if (!sender) return E_POINTER;
  *sender = nullptr;
  if (!loaded()) return qpFail(E_FAIL, "the message is gone");
  *sender = addressOf(isDraft() ? store_->sender() : message_.from);
  return S_OK;
}

HRESULT QpMessage::get_BoxType(LONG* type) {
  if (!type) return E_POINTER;
  if (isDraft()) {
    *type = QP_BOX_DRAFT;
    return S_OK;
  }
  // Asked of the store each time and not taken from the loaded copy, so a message that has since
  // gone is reported as such.
  auto entry = store_->entry(id_);
  if (!entry) return qpFail(E_FAIL, "the message is gone");
  *type = QpStore::boxType(*entry);
  return S_OK;
}

HRESULT QpMessage::get_Attachments(IQPAttachments** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  // The list is built once, so what a caller adds to a draft's list is still there when Send reads
  // it. The object keeps one reference and each caller gets another.
  if (!attachments_) {
    if (!loaded()) return qpFail(E_FAIL, "the message is gone");
    attachments_ = new QpAttachments;
    if (!isDraft())
      for (size_t i = 0; i < message_.attachments.size(); ++i)
        attachments_->append(new QpAttachment(store_, id_, i, message_.attachments[i].name));
  }
  attachments_->AddRef();
  *out = attachments_;
  return S_OK;
}

HRESULT QpMessage::get_Recipients(IQPRecipients** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (!recipients_) {
    if (!loaded()) return qpFail(E_FAIL, "the message is gone");
    recipients_ = new QpRecipients(store_);
    if (!isDraft())
      for (const po::MailUser& to : message_.to) {
        // Add is given only the address and hands back a counted recipient; the display name is
        // set through it before that reference is released. Both strings belong to this loop and
        // are freed here.
        IQPRecipient* r = nullptr;
        BSTR address = ole::bstrFromUtf8(to.address);
        recipients_->Add(address, nullptr, 1, &r);
        SysFreeString(address);
        BSTR name = ole::bstrFromUtf8(to.name);
        r->put_DisplayName(name);
        SysFreeString(name);
        r->Release();
      }
  }
  recipients_->AddRef();
  *out = recipients_;
  return S_OK;
}

HRESULT QpMessage::getFlag(char flag, VARIANT_BOOL* on) {
  if (!on) return E_POINTER;
  if (isDraft()) return putTruth(on, draftFlags_.find(flag) != std::string::npos);
  auto entry = store_->entry(id_);
  if (!entry) return qpFail(E_FAIL, "the message is gone");
  return putTruth(on, entry->hasFlag(flag));
}

// A draft's flags form a set of characters, each present at most once, so erasing a single
// character is enough to clear a flag. For a stored message the store makes the change.
HRESULT QpMessage::putFlag(char flag, VARIANT_BOOL on) {
  if (isDraft()) {
    size_t at = draftFlags_.find(flag);
    if (on && at == std::string::npos) draftFlags_ += flag;
    if (!on && at != std::string::npos) draftFlags_.erase(at, 1);
    return S_OK;
  }
  return store_->setFlag(id_, flag, on != VARIANT_FALSE);
}

HRESULT QpMessage::get_Account(IQPAccount** account) {
  if (!account) return E_POINTER;
  account_->AddRef();
  *account = account_;
  return S_OK;
}

HRESULT QpMessage::Delete() {
  if (isDraft()) return qpFail(E_FAIL, "a draft is not in the mailbox");
  // Only marks the message as trash; QpMessages::Purge is the call that has the store remove it.
  return store_->setFlag(id_, kFlagTrash, true);
}

HRESULT QpMessage::Discard() {
  // A stored message drops its loaded copy and is read anew on next use. A draft keeps its text,
  // as there is no other copy to read back.
  haveMessage_ = isDraft();
  if (!isDraft()) message_ = po::MailMessage();
  return S_OK;
}

HRESULT QpMessage::Send() {
  if (!isDraft()) return qpFail(E_FAIL, "only a draft can be sent");
  if (store_->proxied()) return qpFail(E_ACCESSDENIED, "a proxied account does not send");
  po::OutgoingMail mail;
  mail.subject = message_.subject;
  mail.body = message_.body;
  mail.messageClass = message_.messageClass;
  mail.taskDue = message_.taskDue;
  std::vector<po::MailUser> to;
  if (recipients_) {
    // One failure in resolving stops the whole send before anything has gone out.
    HRESULT hr = recipients_->resolved(to);
    if (FAILED(hr)) return hr;
  }
  if (to.empty()) return qpFail(E_FAIL, "the message has no recipients");
  // Everything needed is gathered by value into mail, which serves both the sending and the saved
  // copy below.
  for (const po::MailUser& u : to) mail.recipients.push_back({u.name, u.address, 1});
  if (attachments_)
    for (QpAttachment* a : attachments_->list()) mail.attachments.push_back({a->sourcePath(), a->name()});
  po::Status status = store_->session().send(mail);
  if (status != po::Status::Ok) return failFromStatus(status, "cannot send");
  // The sender keeps a copy, marked as sent, read, and with the draft's marks.
  std::string copy;
  // The mail has already gone out, so a copy that cannot be saved does not turn the result into a
  // failure; an error here would invite the caller to send it twice.
  if (store_->session().save(mail, copy) == po::Status::Ok) {
    std::string add = std::string(1, kFlagSentCopy) + draftFlags_;
    store_->mailbox().setFlags(copy, add, std::string(1, po::kFlagDraft));
  }
  return S_OK;
}

HRESULT QpMessage::MoveTo(IQPFolder* folder) {
  // The cast refuses null and any folder that is not a QpFolder; the empty directory then rules
  // out inbox, drafts and trash.
  auto* target = dynamic_cast<QpFolder*>(folder);
  if (!target || target->directory().empty()) return qpFail(E_INVALIDARG, "messages move into filing folders only");
  if (isDraft()) return qpFail(E_FAIL, "a draft is not in the mailbox");
  auto entry = store_->entry(id_);
  if (!entry) return qpFail(E_FAIL, "the message is gone");
  // The file keeps its name, since a Maildir holds the flags there: ".../cur/17.a:2,S" arrives as
  // "<folder>/cur/17.a:2,S", still marked as read.
  std::string name = entry->path.substr(entry->path.rfind('/') + 1);
  std::string to = target->directory() + "/cur/" + name;
  if (!MoveFileA(vlm::windowsPath(entry->path).c_str(), vlm::windowsPath(to).c_str()))
    return qpFail(E_FAIL, "cannot move the message");
  return S_OK;
}

// Looks at message_ as it stands and does not load it, so a stored message must have been through
// loaded() first, as in Accept.
HRESULT QpMessage::taskOnly() const {
  return QpStore::isTaskClass(message_.messageClass) ? S_OK : qpFail(E_NOINTERFACE, "the message is no task");
}

HRESULT QpMessage::get_Accepted(VARIANT_BOOL* on) { return getFlag(po::kFlagAccepted, on); }

// Both arguments are ignored; accepting does no more than set the flag.
HRESULT QpMessage::Accept(BSTR, SHORT) {
  if (!loaded()) return qpFail(E_FAIL, "the message is gone");
  HRESULT hr = taskOnly();
  return FAILED(hr) ? hr : putFlag(po::kFlagAccepted, VARIANT_TRUE);
}

HRESULT QpMessage::get_DueDate(DATE* due) {
  if (!due) return E_POINTER;
  if (!loaded()) return qpFail(E_FAIL, "the message is gone");
  DateParts parts;
  // Fails for an absent or malformed text, so the caller gets an error and not a zero date.
  if (!partsFromDueText(message_.taskDue, parts)) return qpFail(E_FAIL, "the task has no due date");
  *due = dateFromParts(parts);
  return S_OK;
}

HRESULT QpMessage::put_DueDate(DATE due) {
  if (!loaded()) return qpFail(E_FAIL, "the message is gone");
  HRESULT hr = taskOnly();
  if (FAILED(hr)) return hr;
  // The date is rounded to whole seconds: 45000.75 is kept as "2023-03-15 18:00:00".
  std::string text = dueText(partsFromDate(due));
  if (!isDraft()) {
    // The store is changed before message_, so if it refuses, the loaded copy still agrees with
    // the mailbox.
    hr = store_->setDue(id_, text);
    if (FAILED(hr)) return hr;
  }
  message_.taskDue = text;
  return S_OK;
}

HRESULT QpMessage::get_Completed(VARIANT_BOOL* on) { return getFlag(po::kFlagCompleted, on); }

HRESULT QpMessage::put_Completed(VARIANT_BOOL on) {
  if (!loaded()) return qpFail(E_FAIL, "the message is gone");
  HRESULT hr = taskOnly();
  return FAILED(hr) ? hr : putFlag(po::kFlagCompleted, on);
}

HRESULT QpMessage::put_Notify(LONG which, VARIANT_BOOL) {
  // Reminders belong to the client's user interface, which this platform
  // does not show; the settings are accepted for the tasks that carry them.
  if (which < 1 || which > 5) return qpFail(E_INVALIDARG, "no such notification");
  // Nothing is stored. The number is checked first, so a bad one gives E_INVALIDARG whatever the
  // message's class.
  return taskOnly();
}

}  // namespace vlm::qp
