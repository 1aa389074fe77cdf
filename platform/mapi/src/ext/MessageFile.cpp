/*
 * Turns a mail file into property bags and property bags back into a mail message. Reading parses
 * the file, takes values from its property headers and then lays the mail's own fields over them.
 * Writing sorts each value the other way: into a field, into a header, or nowhere. Both directions
 * rely on the same tag lists, so a tag that gains a field of its own has to be handled in the
 * reader, the writer and the list together. A separate step derives the values that depend on
 * where a message lies, from its folder, entry and file; the writer leaves those out.
 */
#include "MessageFile.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>

#include "PropertyHeaders.h"
#include "postoffice/mailsession.h"

namespace vlm::mapix {
namespace {

// A message of this class is written without a class, and a file without one reads back as this.
// Changing the text would therefore change the class of messages already stored.
constexpr const char* kDefaultClass = "IPM.Note";
// The recipients of a stored message that its MIME headers cannot hold:
// names not resolved yet and blind copies (a draft's), each as
// "<recipient type>:<address>:<display name>", in this library's own range
// of property ids. A sent message never carries them.
constexpr ULONG kOtherRecipients = PROP_TAG(PT_MV_STRING8, 0x6701);
constexpr const char* kFallbackAttachment = "ATTACH.DAT";

// Values the mail message's own fields carry.
bool mappedMessageValue(ULONG tag) {
  // Tags are compared by id alone, so a value is recognised whatever property type its tag
  // carries.
  switch (PROP_ID(tag)) {
    case PROP_ID(PR_SUBJECT): case PROP_ID(PR_BODY): case PROP_ID(PR_MESSAGE_CLASS):
    case PROP_ID(PR_SENDER_NAME): case PROP_ID(PR_SENDER_ADDRTYPE): case PROP_ID(PR_SENDER_EMAIL_ADDRESS):
    case PROP_ID(PR_SENDER_ENTRYID): case PROP_ID(PR_SENT_REPRESENTING_NAME):
    case PROP_ID(PR_SENT_REPRESENTING_ADDRTYPE): case PROP_ID(PR_SENT_REPRESENTING_EMAIL_ADDRESS):
    case PROP_ID(PR_SENT_REPRESENTING_ENTRYID): case PROP_ID(PR_CLIENT_SUBMIT_TIME):
      return true;
  }
  return false;
}

// Values of the sender's copy that mean nothing to a receiver.
bool senderOnlyValue(ULONG tag) {
  return PROP_ID(tag) == PROP_ID(PR_SENTMAIL_ENTRYID) || PROP_ID(tag) == PROP_ID(PR_DELETE_AFTER_SUBMIT);
}

// Attachment values its part's own fields carry (its name and data), or
// that are the sender's own (paths on the sender's desktop).
bool mappedAttachmentValue(ULONG tag) {
  switch (PROP_ID(tag)) {
    case PROP_ID(PR_ATTACH_DATA_BIN): case PROP_ID(PR_ATTACH_NUM): case PROP_ID(PR_ATTACH_SIZE):
    case PROP_ID(PR_ATTACH_FILENAME): case PROP_ID(PR_ATTACH_LONG_FILENAME): case PROP_ID(PR_ATTACH_PATHNAME):
    case PROP_ID(PR_ATTACH_EXTENSION): case PROP_ID(PR_DISPLAY_NAME): case PROP_ID(PR_OBJECT_TYPE):
    case PROP_ID(PR_INSTANCE_KEY): case PROP_ID(PR_ROWID): case PROP_ID(PR_RECORD_KEY):
      return true;
  }
  return false;
}

// The extension keeps its dot and starts at the last one: "report.tar.gz" gives ".gz". A name
// without a dot, or with its last dot in front as in ".profile", has none.
std::string extensionOf(const std::string& name) {
  size_t dot = name.find_last_of('.');
  return dot == std::string::npos || dot == 0 ? "" : name.substr(dot);
}

// Leaves out address and entry id, so recipientUser finds no address and the next write puts the
// name among the other recipients again.
PropBag unresolvedValues(const std::string& name, LONG kind) {
  return PropBag{Prop::text(PR_DISPLAY_NAME, name), Prop::number(PR_RECIPIENT_TYPE, kind),
                 Prop::number(PR_OBJECT_TYPE, MAPI_MAILUSER), Prop::number(PR_DISPLAY_TYPE, DT_MAILUSER)};
}

// The address is stored twice, as text and inside the entry id. A user without a name is shown by
// address, so the display name is empty only when both are.
PropBag recipientValues(const po::MailUser& user, LONG kind) {
  PropBag r{Prop::text(PR_DISPLAY_NAME, user.name.empty() ? user.address : user.name),
            Prop::text(PR_ADDRTYPE, kAddressType), Prop::text(PR_EMAIL_ADDRESS, user.address),
            Prop::binary(PR_ENTRYID, entryId(EntryKind::User, user.address)),
            Prop::number(PR_RECIPIENT_TYPE, kind), Prop::number(PR_OBJECT_TYPE, MAPI_MAILUSER),
            Prop::number(PR_DISPLAY_TYPE, DT_MAILUSER)};
  return r;
}

// Sender and represented sender get the same values, because the mail has one From user to fill
// both from.
void senderValues(const po::MailUser& from, PropBag& props) {
  std::string id = entryId(EntryKind::User, from.address);
  std::string name = from.name.empty() ? from.address : from.name;
  props.setText(PR_SENDER_NAME, name);
  props.setText(PR_SENDER_ADDRTYPE, kAddressType);
  props.setText(PR_SENDER_EMAIL_ADDRESS, from.address);
  props.set(Prop::binary(PR_SENDER_ENTRYID, id));
  props.setText(PR_SENT_REPRESENTING_NAME, name);
  props.setText(PR_SENT_REPRESENTING_ADDRTYPE, kAddressType);
  props.setText(PR_SENT_REPRESENTING_EMAIL_ADDRESS, from.address);
  props.set(Prop::binary(PR_SENT_REPRESENTING_ENTRYID, id));
}

// The post-office address a recipient's values stand for ("" when they
// name none).
po::MailUser recipientUser(const PropBag& r) {
  po::MailUser user{"", r.text(PR_DISPLAY_NAME)};
  // The entry id is asked first; the e-mail address text counts only when the id is absent, of
  // another kind or without an address.
  if (const Prop* id = r.find(PR_ENTRYID)) {
    EntryRef ref = parseEntryId(id->s);
    if (ref.kind == EntryKind::User) user.address = ref.key;
    if (ref.kind == EntryKind::OneOff) user.address = ref.address;
  }
  if (user.address.empty()) user.address = r.text(PR_EMAIL_ADDRESS);
  return user;
}

}  // namespace

bool readMessageFile(const MailStore& store, const std::string& path, MessageContent& content,
                     std::shared_ptr<po::MimeFile>* keep) {
  // Emptied before the file is opened, so a failed read leaves no values of an earlier message
  // behind.
  content = MessageContent{};
  auto file = std::make_shared<po::MimeFile>();
  std::string why;
  if (!file->open(path, why, store.domain)) {
    store.po.log("unreadable message " + path + " skipped: " + why);
    return false;
  }
  const po::MailMessage& m = file->message();
  content.messageId = m.messageId;
  PropBag& props = content.props;
  // The headers first: the fields below win over anything they would say.
  for (const std::string& text : m.properties)
    if (auto p = propertyOfHeader(text, &store.names)) props.set(*p);
  props.setText(PR_SUBJECT, m.subject);
  props.setText(PR_BODY, m.body);
  props.setText(PR_MESSAGE_CLASS, m.messageClass.empty() ? kDefaultClass : m.messageClass);
  senderValues(m.from, props);
  // A zero date means the mail has none, and no submit time is set from it.
  if (m.date) props.set(Prop::number(PR_CLIENT_SUBMIT_TIME, fileTimeOf(m.date)));
  for (const po::MailUser& u : m.to) content.recipients.push_back(recipientValues(u, MAPI_TO));
  for (const po::MailUser& u : m.cc) content.recipients.push_back(recipientValues(u, MAPI_CC));
  if (const Prop* others = props.find(kOtherRecipients)) {
    for (const std::string& item : others->mvS) {
      // Only the first two colons separate, so a display name may contain more of them. "3::Ann:
      // Sales" has a = 1 and b = 2, which gives kind 3 (MAPI_BCC), an empty address and the name
      // "Ann: Sales", hence an unresolved recipient.
      size_t a = item.find(':'), b = a == std::string::npos ? a : item.find(':', a + 1);
      if (b == std::string::npos) continue;
      LONG kind = LONG(std::atoi(item.substr(0, a).c_str()));
      po::MailUser user{item.substr(a + 1, b - a - 1), item.substr(b + 1)};
      content.recipients.push_back(user.address.empty() ? unresolvedValues(user.name, kind) : recipientValues(user, kind));
    }
    // These entries now live in the recipient list. Left in the bag, the tag would pass the
    // writer's filters as an ordinary value and be written a second time, beside the list built
    // from the recipients.
    props.erase(kOtherRecipients);
  }
  for (size_t i = 0; i < m.attachments.size(); ++i) {
    const po::MailAttachment& a = m.attachments[i];
    // Set before the headers are read, so a header can replace these two defaults. The values set
    // after the loop cannot be replaced that way.
    PropBag bag{Prop::number(PR_ATTACH_METHOD, ATTACH_BY_VALUE), Prop::number(PR_RENDERING_POSITION, -1)};
    for (const std::string& text : a.properties)
      if (auto p = propertyOfHeader(text, &store.names)) bag.set(*p);
    std::string name = po::plainFileName(a.name);
    // The number is the part's position in the file, counted from 0. It is never written out, so
    // attachments are numbered afresh at each read.
    bag.set(Prop::number(PR_ATTACH_NUM, LONGLONG(i)));
    bag.setText(PR_DISPLAY_NAME, name);
    bag.setText(PR_ATTACH_FILENAME, name);
    bag.setText(PR_ATTACH_LONG_FILENAME, name);
    bag.setText(PR_ATTACH_EXTENSION, extensionOf(name));
    bag.set(Prop::number(PR_OBJECT_TYPE, MAPI_ATTACH));
    content.attachments.push_back(bag);
  }
  if (keep) *keep = file;
  return true;
}

// Flags other than seen and draft have no counterpart here and are ignored.
ULONG messageFlagsOf(const std::string& maildirFlags) {
  ULONG flags = 0;
  if (maildirFlags.find(po::kFlagSeen) != std::string::npos) flags |= MSGFLAG_READ;
  if (maildirFlags.find(po::kFlagDraft) != std::string::npos) flags |= MSGFLAG_UNSENT;
  return flags;
}

// The list serves two callers: Message refuses to let these values be set, and mailMessageOf keeps
// them out of the headers. A value added to storedMessageValues belongs here too, or a stale copy
// could be saved with the message.
bool computedMessageValue(ULONG tag) {
  switch (PROP_ID(tag)) {
    case PROP_ID(PR_ENTRYID): case PROP_ID(PR_PARENT_ENTRYID): case PROP_ID(PR_STORE_ENTRYID):
    case PROP_ID(PR_STORE_RECORD_KEY): case PROP_ID(PR_MAPPING_SIGNATURE): case PROP_ID(PR_RECORD_KEY):
    case PROP_ID(PR_SEARCH_KEY): case PROP_ID(PR_OBJECT_TYPE): case PROP_ID(PR_MESSAGE_FLAGS):
    case PROP_ID(PR_MESSAGE_SIZE): case PROP_ID(PR_MESSAGE_DELIVERY_TIME): case PROP_ID(PR_HASATTACH):
    case PROP_ID(PR_DISPLAY_TO): case PROP_ID(PR_DISPLAY_CC): case PROP_ID(PR_NORMALIZED_SUBJECT):
    case PROP_ID(PR_ACCESS): case PROP_ID(PR_ACCESS_LEVEL): case PROP_ID(PR_INSTANCE_KEY):
    case PROP_ID(PR_MESSAGE_RECIPIENTS): case PROP_ID(PR_MESSAGE_ATTACHMENTS):
      return true;
  }
  return false;
}

// Fills `out` in two stages: first what is known of any message, then, given an entry, what needs
// the stored file. Display lists and flags are worked out from the recipients and values passed
// in, not read from the file.
void storedMessageValues(const MailStore& store, const std::string& folder, const po::MessageEntry* entry,
                         const PropBag& props, const std::vector<PropBag>& recipients, size_t attachments,
                         PropBag& out) {
  store.storeValues(out);
  out.set(Prop::binary(PR_PARENT_ENTRYID, store.folderEntryId(folder)));
  out.set(Prop::number(PR_OBJECT_TYPE, MAPI_MESSAGE));
  out.set(Prop::boolean(PR_HASATTACH, attachments != 0));
  out.setText(PR_NORMALIZED_SUBJECT, props.text(PR_SUBJECT));
  std::string to, cc;
  for (const PropBag& r : recipients) {
    std::string& list = r.number(PR_RECIPIENT_TYPE, MAPI_TO) == MAPI_CC ? cc : to;
    // Blind copies appear in neither display list. A recipient without a type counts as To.
    if (r.number(PR_RECIPIENT_TYPE, MAPI_TO) == MAPI_BCC) continue;
    list += (list.empty() ? "" : "; ") + r.text(PR_DISPLAY_NAME);
  }
  out.setText(PR_DISPLAY_TO, to);
  out.setText(PR_DISPLAY_CC, cc);
  // A message not saved yet counts as an unsent draft that its writer has read.
  ULONG flags = entry ? messageFlagsOf(entry->flags) : (MSGFLAG_UNSENT | MSGFLAG_READ);
  if (attachments) flags |= MSGFLAG_HASATTACH;
  // A message without a sender address is taken as the owner's, since the owner's address is the
  // default being compared.
  if (props.text(PR_SENDER_EMAIL_ADDRESS, store.owner.address) == store.owner.address) flags |= MSGFLAG_FROMME;
  out.setNumber(PR_MESSAGE_FLAGS, flags);
  // Without an entry there is no id, delivery time or file, so an unsaved message gets none of the
  // values below.
  if (!entry) return;
  std::string id = messageEntryId(entry->id);
  out.set(Prop::binary(PR_ENTRYID, id));
  out.set(Prop::binary(PR_RECORD_KEY, id));
  out.set(Prop::binary(PR_SEARCH_KEY, id));
  out.set(Prop::number(PR_MESSAGE_DELIVERY_TIME, fileTimeOf(entry->delivered)));
  std::error_code ec;
  auto size = std::filesystem::file_size(entry->path, ec);
  // The property is a signed 32-bit number, so a 3 GB file is reported as 2147483647 bytes. A file
  // whose size cannot be read counts as 0 instead of raising an exception.
  out.setNumber(PR_MESSAGE_SIZE, ec ? 0 : LONGLONG(std::min<uintmax_t>(size, 0x7FFFFFFF)));
}

po::MailMessage mailMessageOf(const MailStore& store, const MessageContent& content, bool forDelivery) {
  po::MailMessage m;
  m.messageId = content.messageId;
  const PropBag& props = content.props;
  // A sent message is the owner's; a stored one keeps its sender.
  m.from = store.owner;
  if (!forDelivery && props.has(PR_SENDER_EMAIL_ADDRESS))
    m.from = po::MailUser{props.text(PR_SENDER_EMAIL_ADDRESS), props.text(PR_SENDER_NAME)};
  m.subject = props.text(PR_SUBJECT);
  m.body = props.text(PR_BODY);
  m.messageClass = props.text(PR_MESSAGE_CLASS);
  // The reader puts the default class back when the field is empty.
  if (m.messageClass == kDefaultClass) m.messageClass.clear();
  LONGLONG submitted = props.number(PR_CLIENT_SUBMIT_TIME, 0);
  // A message without a submit time is dated with the moment of writing.
  m.date = submitted ? timeOf(submitted) : time(nullptr);
  Prop others;
  others.tag = kOtherRecipients;
  for (const PropBag& r : content.recipients) {
    LONGLONG kind = r.number(PR_RECIPIENT_TYPE, MAPI_TO);
    po::MailUser user = recipientUser(r);
    // Blind copies go here even when they have an address, because a To or Cc field would show
    // them to the other receivers.
    if (user.address.empty() || kind == MAPI_BCC)
      others.mvS.push_back(std::to_string(kind) + ":" + user.address + ":" + user.name);
    else if (kind == MAPI_CC) m.cc.push_back(user);
    else m.to.push_back(user);
  }
  // For delivery the collected list is dropped, so blind copies and unresolved names do not reach
  // the receivers.
  if (!others.mvS.empty() && !forDelivery)
    if (auto text = propertyHeader(others, &store.names)) m.properties.push_back(*text);
  for (const Prop& p : props.all()) {
    // A mapped value written as a header too would be stored twice, and the reader would let the
    // field win.
    if (mappedMessageValue(p.tag) || computedMessageValue(p.tag) || (forDelivery && senderOnlyValue(p.tag))) continue;
    if (auto text = propertyHeader(p, &store.names)) m.properties.push_back(*text);
  }
  for (const PropBag& a : content.attachments) {
    // The first name that is not empty is used: display name, long file name, short file name,
    // then the fallback.
    std::string name = a.text(PR_DISPLAY_NAME);
    if (name.empty()) name = a.text(PR_ATTACH_LONG_FILENAME);
    if (name.empty()) name = a.text(PR_ATTACH_FILENAME);
    name = name.empty() ? kFallbackAttachment : po::plainFileName(name);
    po::MailAttachment part{name, a.text(PR_ATTACH_DATA_BIN), ""};
    for (const Prop& p : a.all()) {
      if (mappedAttachmentValue(p.tag)) continue;
      if (auto text = propertyHeader(p, &store.names)) part.properties.push_back(*text);
    }
    m.attachments.push_back(part);
  }
  return m;
}

}  // namespace vlm::mapix
