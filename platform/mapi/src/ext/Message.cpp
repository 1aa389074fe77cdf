/*
 * Holds one message in memory, from opening or creating it to saving and sending it. A message
 * without an id has no file yet; the first write() gives it one, and locate() then finds that file
 * again whenever it may have been moved or renamed. Attachment bytes stay in the file until
 * something asks for them, and must be loaded before the message is written or delivered. Changes
 * to properties, recipients and attachments stay in the object until a save or a submit, while
 * read flags of a stored message go straight to its file.
 */
#include "Message.h"

#include <algorithm>

#include "Attachment.h"
#include "Table.h"
#include "postoffice/mailsession.h"

namespace vlm::mapix {
namespace {

const std::vector<ULONG> kRecipientColumns = {PR_DISPLAY_NAME, PR_EMAIL_ADDRESS, PR_ADDRTYPE, PR_RECIPIENT_TYPE,
                                              PR_ENTRYID,      PR_OBJECT_TYPE,   PR_DISPLAY_TYPE, PR_ROWID,
                                              PR_INSTANCE_KEY};
// The attachment's bytes are no column: the table gives their size instead.
const std::vector<ULONG> kAttachmentColumns = {PR_ATTACH_NUM,        PR_INSTANCE_KEY, PR_RENDERING_POSITION,
                                               PR_ATTACH_FILENAME,   PR_DISPLAY_NAME, PR_ATTACH_LONG_FILENAME,
                                               PR_ATTACH_METHOD,     PR_ATTACH_SIZE,  PR_ATTACH_EXTENSION};

std::string seenFlag() { return std::string(1, po::kFlagSeen); }

}  // namespace

// A new message is a draft its writer has seen. These flags count until there is a file, whose
// entry then carries the flags.
Message::Message(std::shared_ptr<MailStore> store, std::string folder)
    : store_(std::move(store)), folder_(std::move(folder)), flags_{po::kFlagDraft, po::kFlagSeen} {}

HRESULT Message::open(const std::shared_ptr<MailStore>& store, const std::string& id, bool modify, Message** out) {
  *out = nullptr;
  // A flag change or a move renames the file: look again when it moved.
  for (int attempt = 0; attempt < 3; ++attempt) {
    auto found = store->folders.find(id);
    if (!found) return MAPI_E_NOT_FOUND;
    MessageContent content;
    std::shared_ptr<po::MimeFile> file;
    // When reading fails, the path is looked up again: a new path means the file was renamed in
    // between and is worth another try, the same path means the file itself is unreadable. After
    // three renames in a row the message counts as not found.
    if (!readMessageFile(*store, found->second.path, content, &file)) {
      auto again = store->folders.find(id);
      if (again && again->second.path != found->second.path) continue;
      return MAPI_E_CORRUPT_DATA;
    }
    auto* m = new Message(store, found->first);
    m->id_ = id;
    m->entry_ = found->second;
    m->modify_ = modify;
    m->props_ = content.props;
    m->messageId_ = content.messageId;
    for (PropBag& r : content.recipients) {
      r.setNumber(PR_ROWID, m->nextRow_++);
      m->recipients_.push_back(r);
    }
    for (size_t i = 0; i < content.attachments.size(); ++i) {
      m->attachments_[ULONG(i)] = content.attachments[i];
      // Maps the attachment's number to its place in the file. An entry here means that the bytes
      // are not in memory yet.
      m->unread_[ULONG(i)] = i;
    }
    // Three attachments have the numbers 0 to 2, so the next new one gets 3.
    m->nextAttach_ = ULONG(content.attachments.size());
    // Kept open to the object, since the attachments' bytes are read from it later.
    m->file_ = file;
    *out = m;
    return S_OK;
  }
  return MAPI_E_NOT_FOUND;
}

// Brings folder_ and entry_ up to date with the file, which other objects may have moved or
// flagged. A message without a file passes unchanged; one whose file is gone answers
// MAPI_E_OBJECT_DELETED and keeps its old values.
HRESULT Message::locate() {
  if (id_.empty()) return S_OK;
  auto found = store_->folders.find(id_);
  if (!found) return MAPI_E_OBJECT_DELETED;
  folder_ = found->first;
  entry_ = found->second;
  return S_OK;
}

void Message::compute(PropBag& out) const {
  storedMessageValues(*store_, folder_, entry_ ? &*entry_ : nullptr, props_, recipients_, attachments_.size(), out);
  if (!entry_) {
    // Without a file the read and unsent bits come from flags_, so they are cleared first and the
    // other bits are kept.
    ULONG other = ULONG(out.number(PR_MESSAGE_FLAGS)) & ~ULONG(MSGFLAG_READ | MSGFLAG_UNSENT);
    out.setNumber(PR_MESSAGE_FLAGS, other | messageFlagsOf(flags_));
  }
  out.setNumber(PR_ACCESS_LEVEL, modify_ ? MAPI_ACCESS_MODIFY : 0);
  out.setNumber(PR_ACCESS, modify_ ? (MAPI_ACCESS_MODIFY | MAPI_ACCESS_READ) : MAPI_ACCESS_READ);
}

// Reads the attachments still in the file into memory. After a failure, those already read stay
// loaded, and another call goes on with the rest.
HRESULT Message::loadAttachments() {
  for (auto it = unread_.begin(); it != unread_.end();) {
    std::string bytes;
    if (!file_ || !file_->attachmentBytes(it->second, bytes)) return MAPI_E_CORRUPT_DATA;
    attachments_[it->first].set(Prop::binary(PR_ATTACH_DATA_BIN, bytes));
    it = unread_.erase(it);
  }
  return S_OK;
}

MessageContent Message::content() const {
  MessageContent c{props_, recipients_, {}, messageId_};
  for (const auto& [num, a] : attachments_) c.attachments.push_back(a);
  return c;
}

// Writes the whole message anew, over its file when it has one and as a new file in folder_
// otherwise. Afterwards the file has the flags given, and folder_ and entry_ describe it.
HRESULT Message::write(const std::string& flags) {
  // The file is built from memory alone, so an attachment not loaded by now would be missing from
  // it.
  HRESULT hr = loadAttachments();
  if (FAILED(hr)) return hr;
  // Saved again and again, it stays one message.
  if (messageId_.empty()) messageId_ = po::newMessageId(store_->domain);
  po::MailMessage m = mailMessageOf(*store_, content(), false);
  auto writer = [&](HANDLE file) { return po::writeMime(m, file, store_->domain); };
  if (!id_.empty()) {
    // The message may have been moved since it was opened; storing to the old folder would miss
    // its file.
    if (FAILED(hr = locate())) return hr;
    po::Mailbox box = store_->folders.box(folder_);
    if (FAILED(hr = resultOf(box.store(writer, flags, id_)))) return hr;
    // Replacing keeps the file's flags; these are the ones asked for.
    std::string add, remove;
    // The difference both ways: a file flagged "ab" that should be "bc" gets "c" added and "a"
    // removed.
    for (char c : flags)
      if (entry_->flags.find(c) == std::string::npos) add += c;
    for (char c : entry_->flags)
      if (flags.find(c) == std::string::npos) remove += c;
    if (!add.empty() || !remove.empty()) hr = resultOf(box.setFlags(id_, add, remove));
    // The flag change may have renamed the file, so the entry is looked up again.
    locate();
    return hr;
  }
  std::string id;
  po::Status status = store_->folders.box(folder_).store(writer, flags, id);
  if (status != po::Status::Ok) return resultOf(status);
  // From here on the message has a file, and later calls replace it.
  id_ = id;
  return locate();
}

HRESULT Message::save(ULONG) {
  if (!modify_) return MAPI_E_NO_ACCESS;
  if (submitted_) return MAPI_E_SUBMITTED;
  if (folder_.empty()) return MAPI_E_NO_SUPPORT;  // the root folder holds no messages
  // Saving does not change the flags: a stored message keeps its entry's, a new one starts with
  // flags_.
  return write(entry_ ? entry_->flags : flags_);
}

HRESULT Message::GetAttachmentTable(ULONG, LPMAPITABLE* table) {
  if (!table) return MAPI_E_INVALID_PARAMETER;
  std::vector<PropBag> rows;
  for (const auto& [num, a] : attachments_) {
    // The row is a copy, so dropping the bytes from it leaves the attachment whole. An attachment
    // not loaded yet has no bytes here and keeps the size it was read with.
    PropBag row = a;
    if (const Prop* data = row.find(PR_ATTACH_DATA_BIN)) {
      row.setNumber(PR_ATTACH_SIZE, LONGLONG(data->s.size()));
      row.erase(PR_ATTACH_DATA_BIN);
    }
    rows.push_back(row);
  }
  *table = newTable(std::move(rows), kAttachmentColumns);
  return S_OK;
}

// Gives the attachment's values with its bytes. The first request reads them from the file and
// keeps them, so later ones need no file.
HRESULT Message::attachment(ULONG num, PropBag& values) {
  auto it = attachments_.find(num);
  if (it == attachments_.end()) return MAPI_E_NOT_FOUND;
  auto part = unread_.find(num);
  if (part != unread_.end()) {
    std::string bytes;
    if (!file_ || !file_->attachmentBytes(part->second, bytes)) return MAPI_E_CORRUPT_DATA;
    it->second.set(Prop::binary(PR_ATTACH_DATA_BIN, bytes));
    unread_.erase(part);
  }
  values = it->second;
  return S_OK;
}

void Message::attachmentSaved(ULONG num, const PropBag& values) {
  attachments_[num] = values;
  attachments_[num].setNumber(PR_ATTACH_NUM, num);
  // Without this, loadAttachments() would later put the file's old bytes over the ones just saved.
  unread_.erase(num);
}

HRESULT Message::OpenAttach(ULONG num, LPCIID, ULONG flags, LPATTACH* out) {
  if (!out) return MAPI_E_INVALID_PARAMETER;
  *out = nullptr;
  PropBag values;
  HRESULT hr = attachment(num, values);
  if (FAILED(hr)) return hr;
  // Write access needs both a message that may be changed and a caller that asks for it; otherwise
  // the attachment opens for reading, without an error.
  bool modify = modifiable() && (flags & (MAPI_MODIFY | MAPI_BEST_ACCESS));
  *out = newAttachment(this, num, values, modify);
  return S_OK;
}

HRESULT Message::CreateAttach(LPCIID, ULONG, ULONG* num, LPATTACH* out) {
  if (!num || !out) return MAPI_E_INVALID_PARAMETER;
  *out = nullptr;
  if (!modifiable()) return MAPI_E_NO_ACCESS;
  *num = nextAttach_++;
  *out = newAttachment(this, *num, PropBag{Prop::number(PR_ATTACH_NUM, *num)}, true);
  return S_OK;
}

HRESULT Message::DeleteAttach(ULONG num, ULONG_PTR, LPMAPIPROGRESS, ULONG) {
  if (!modifiable()) return MAPI_E_NO_ACCESS;
  if (!attachments_.erase(num)) return MAPI_E_NOT_FOUND;
  unread_.erase(num);
  return S_OK;
}

HRESULT Message::GetRecipientTable(ULONG, LPMAPITABLE* table) {
  if (!table) return MAPI_E_INVALID_PARAMETER;
  *table = newTable(recipients_, kRecipientColumns);
  return S_OK;
}

void Message::setRecipients(const ADRLIST& list, bool append) {
  if (!append) recipients_.clear();
  for (ULONG i = 0; i < list.cEntries; ++i) {
    PropBag r = bagOf(list.aEntries[i].rgPropVals, list.aEntries[i].cValues);
    // The counter goes on when the list is replaced: if the last row was 4, the new list starts at
    // 5, and a stale row id matches nothing.
    r.setNumber(PR_ROWID, nextRow_++);
    recipients_.push_back(r);
  }
}

HRESULT Message::ModifyRecipients(ULONG flags, LPADRLIST mods) {
  if (!mods) return MAPI_E_INVALID_PARAMETER;
  if (!modifiable()) return MAPI_E_NO_ACCESS;
  if (flags & ~(MODRECIP_ADD | MODRECIP_MODIFY | MODRECIP_REMOVE)) return MAPI_E_UNKNOWN_FLAGS;
  // Without flags the given list replaces the old one, and with MODRECIP_ADD alone it is appended.
  // Other combinations are handled row by row below, where removing goes before changing.
  if (flags == 0 || flags == MODRECIP_ADD) {
    setRecipients(*mods, flags == MODRECIP_ADD);
    return S_OK;
  }
  for (ULONG i = 0; i < mods->cEntries; ++i) {
    PropBag r = bagOf(mods->aEntries[i].rgPropVals, mods->aEntries[i].cValues);
    const Prop* row = r.find(PR_ROWID);
    // Rows are matched by PR_ROWID; an entry without one matches no row.
    auto it = row ? std::find_if(recipients_.begin(), recipients_.end(),
                                 [&](const PropBag& b) { return b.number(PR_ROWID, -1) == row->n; })
                  : recipients_.end();
    if (flags & MODRECIP_REMOVE) {
      // Removing a row that is not there is passed over without an error.
      if (it != recipients_.end()) recipients_.erase(it);
    } else if (it != recipients_.end()) {
      *it = r;
    } else {
      // An entry to change that matches no row is added as a new one. A matching row is replaced
      // whole, so properties missing from the entry are lost.
      r.setNumber(PR_ROWID, nextRow_++);
      recipients_.push_back(r);
    }
  }
  return S_OK;
}

// Finds the post office's user for a recipient, first by entry id, then by address, and by display
// name when neither gives one. An address that is given but not known fails with MAPI_E_NOT_FOUND
// and is not tried as a name.
HRESULT Message::resolveRecipient(PropBag& r, std::string& address) const {
  address.clear();
  std::string given;
  if (const Prop* id = r.find(PR_ENTRYID)) {
    EntryRef ref = parseEntryId(id->s);
    if (ref.kind == EntryKind::User) given = ref.key;
    if (ref.kind == EntryKind::OneOff) given = ref.address;
  }
  if (given.empty()) given = r.text(PR_EMAIL_ADDRESS);
  std::optional<po::MailUser> user;
  if (!given.empty()) {
    user = userOfAddress(store_->po, given);
    if (!user) return MAPI_E_NOT_FOUND;
  } else {
    std::vector<po::MailUser> matches;
    po::Status status = po::MailSession(store_->po, store_->owner).resolve(r.text(PR_DISPLAY_NAME), matches);
    if (status != po::Status::Ok) return resultOf(status);
    user = matches[0];
  }
  // The user's own values replace the whole bag, so the recipient type and the row id are carried
  // over; a missing type counts as MAPI_TO.
  LONGLONG kind = r.number(PR_RECIPIENT_TYPE, MAPI_TO);
  PropBag resolved = userValues(*user);
  resolved.setNumber(PR_RECIPIENT_TYPE, kind);
  resolved.setNumber(PR_ROWID, r.number(PR_ROWID, 0));
  r = resolved;
  address = user->address;
  return S_OK;
}

HRESULT Message::SubmitMessage(ULONG) {
  if (!modify_) return MAPI_E_NO_ACCESS;
  if (submitted_) return MAPI_E_SUBMITTED;
  if (recipients_.empty()) return MAPI_E_NO_RECIPIENTS;
  // Resolved in a copy, so an unknown name leaves the message's own list as it was.
  std::vector<PropBag> recipients = recipients_;
  std::vector<std::string> addresses;
  for (PropBag& r : recipients) {
    std::string address;
    HRESULT hr = resolveRecipient(r, address);
    if (FAILED(hr)) return hr;
    // A user named both as To and as Cc gets one delivery, while both entries stay in the message.
    if (std::find(addresses.begin(), addresses.end(), address) == addresses.end()) addresses.push_back(address);
  }
  HRESULT hr = loadAttachments();
  if (FAILED(hr)) return hr;
  // Kept to undo the changes below when delivery fails, so that the message can be corrected and
  // submitted again.
  PropBag before = props_;
  std::vector<PropBag> recipientsBefore = recipients_;
  recipients_ = recipients;
  props_.set(Prop::number(PR_CLIENT_SUBMIT_TIME, fileTimeOf(time(nullptr))));
  props_.setText(PR_SENDER_EMAIL_ADDRESS, store_->owner.address);
  props_.setText(PR_SENDER_NAME, store_->owner.name);
  // Every copy, the sender's kept one too, is the one message.
  if (messageId_.empty()) messageId_ = po::newMessageId(store_->domain);
  po::MailMessage m = mailMessageOf(*store_, content(), true);
  std::string cls = props_.text(PR_MESSAGE_CLASS, "IPM.Note");
  po::Status status =
      store_->po.deliver([&](HANDLE file) { return po::writeMime(m, file, store_->domain); }, addresses, nullptr, cls);
  if (status != po::Status::Ok) {
    props_ = before;
    recipients_ = recipientsBefore;
    return resultOf(status);
  }
  // Set before the sender's copy is handled, so a failure there cannot lead to a second sending:
  // another submit answers MAPI_E_SUBMITTED.
  submitted_ = true;
  // Sent: only a failure to keep the sender's copy is left, which does not
  // undo the sending.
  hr = keepSentCopy();
  if (FAILED(hr)) {
    store_->po.log("a sent message's copy could not be kept: " + std::string(errorText(hr)));
    return MAPI_W_PARTIAL_COMPLETION;
  }
  return S_OK;
}

HRESULT Message::keepSentCopy() {
  if (props_.number(PR_DELETE_AFTER_SUBMIT, 0)) {
    // A message that has no file, or whose file is already gone, leaves nothing to delete.
    if (id_.empty() || FAILED(locate())) return S_OK;
    return resultOf(store_->folders.box(folder_).remove(id_));
  }
  std::optional<std::string> sent;
  if (const Prop* id = props_.find(PR_SENTMAIL_ENTRYID)) {
    EntryRef ref = parseEntryId(id->s);
    if (ref.kind == EntryKind::Folder) sent = store_->folders.resolve(ref.key);
    // The root resolves to an empty path and holds no messages, so it is treated as no folder
    // given.
    if (sent && sent->empty()) sent.reset();
  }
  // A message never saved is written straight into the sent folder. One with a file is rewritten
  // where it lies and moved afterwards.
  if (sent && id_.empty()) folder_ = *sent;
  // The seen flag is the only one asked for, so the draft flag goes away with the sending.
  HRESULT hr = write(seenFlag());
  if (FAILED(hr) || !sent || *sent == folder_) return hr;
  hr = resultOf(store_->folders.box(folder_).moveTo(id_, store_->folders.box(*sent)));
  return SUCCEEDED(hr) ? locate() : hr;
}

HRESULT Message::SetReadFlag(ULONG flags) {
  if (flags & GENERATE_RECEIPT_ONLY) return S_OK;
  bool read = !(flags & CLEAR_READ_FLAG);
  if (id_.empty()) {
    // Taken out first, so that setting it twice still leaves one.
    std::erase(flags_, po::kFlagSeen);
    if (read) flags_ += po::kFlagSeen;
    return S_OK;
  }
  HRESULT hr = locate();
  if (FAILED(hr)) return hr;
  po::Mailbox box = store_->folders.box(folder_);
  hr = resultOf(read ? box.setFlags(id_, seenFlag(), "") : box.setFlags(id_, "", seenFlag()));
  // Looked up again because a flag change can rename the file; the caller gets the result of the
  // flag change itself.
  locate();
  return hr;
}

HRESULT Message::openObject(ULONG tag, LPCIID iid, ULONG, ULONG, LPUNKNOWN* out) {
  // Tables are the one kind of object opened here, and of them only the attachments and the
  // recipients; `iid` must not be null.
  if (!IsEqualGUID(*iid, IID_IMAPITable)) return MAPI_E_INTERFACE_NOT_SUPPORTED;
  LPMAPITABLE table = nullptr;
  HRESULT hr = PROP_ID(tag) == PROP_ID(PR_MESSAGE_ATTACHMENTS) ? GetAttachmentTable(0, &table)
               : PROP_ID(tag) == PROP_ID(PR_MESSAGE_RECIPIENTS) ? GetRecipientTable(0, &table)
                                                               : MAPI_E_NO_SUPPORT;
  *out = table;
  return hr;
}

HRESULT Message::copyInto(const PropBag& values, LPVOID dest) {
  auto* target = dynamic_cast<Message*>(static_cast<IUnknown*>(static_cast<IMessage*>(dest)));
  // A destination that is no Message of this library gets the general copy of properties.
  if (!target) return PropObject<IMessage>::copyInto(values, dest);
  if (!target->modifiable()) return MAPI_E_NO_ACCESS;
  // The destination cannot read this message's file, so the bytes must be in memory before they
  // are handed over.
  HRESULT hr = loadAttachments();
  if (FAILED(hr)) return hr;
  target->takeProps(values);
  // Recipients are replaced, but attachments are added to those already there. Both get numbers
  // from the destination's counters: if its next attachment is 2, this message's 0 and 1 become 2
  // and 3.
  target->recipients_.clear();
  for (PropBag r : recipients_) {
    r.setNumber(PR_ROWID, target->nextRow_++);
    target->recipients_.push_back(r);
  }
  for (const auto& [num, a] : attachments_) {
    ULONG n = target->nextAttach_++;
    target->attachmentSaved(n, a);
  }
  return S_OK;
}

}  // namespace vlm::mapix
