// The desktop's mail user at work on the post office.
#include <algorithm>
#include <ctime>

#include "kernel/winbase.h"
#include "postoffice/desktopmail.h"
#include "postoffice/mailsession.h"

namespace vlm::po {
namespace {

// Files left in tmp/ by writers that died are removed after this long.
constexpr long kStaleTmpSeconds = 36 * 3600;
constexpr const char* kBodyFileName = "MESSAGE.TXT";

std::string lower(std::string text) {
  for (char& c : text) c = char(tolower(static_cast<unsigned char>(c)));
  return text;
}

bool sameText(const std::string& a, const std::string& b) { return lower(a) == lower(b); }

bool contains(const std::string& text, const std::string& part) {
  return lower(text).find(lower(part)) != std::string::npos;
}

std::string trimmed(const std::string& text) {
  size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The dot is part of the test, so "IPM.Note" and plain "ipm" pass but "IPMX" does not. A message
// without a class counts as interpersonal.
bool interpersonal(const std::string& messageClass) {
  std::string c = lower(messageClass);
  return c.empty() || c == "ipm" || c.rfind("ipm.", 0) == 0;
}

}  // namespace

// Checks the settings, the post office and the user in that order, each with its own status, and
// fills `session` only when all went through. A profile does not choose a user: when given, it
// must be the address or name of the configured one.
Status MailSession::logon(const std::string& profile, std::unique_ptr<MailSession>& session) {
  session.reset();
  DesktopMail settings = readDesktopMail();
  if (!settings.configured()) return Status::NotConfigured;
  PostOffice po(settings.postOffice);
  if (!po.exists()) return Status::NoPostOffice;
  auto user = po.user(settings.user);
  if (!user) return Status::UnknownUser;
  if (!profile.empty() && !sameText(profile, user->address) && !sameText(profile, user->name))
    return Status::UnknownUser;
  Mailbox inbox = po.mailbox(user->address);
  // A user who has no mailbox directory yet gets it at this logon.
  if (!inbox.exists() && !inbox.create()) return Status::Failure;
  inbox.cleanTmp(kStaleTmpSeconds);
  session = std::make_unique<MailSession>(po, *user);
  return Status::Ok;
}

// domain_ is read from the member po_ because the parameter has been moved from by then. Members
// are initialized in the order of their declaration, so po_ must stay declared before domain_.
MailSession::MailSession(PostOffice postOffice, MailUser user)
    : po_(std::move(postOffice)), user_(std::move(user)), domain_(po_.domain()) {}

// Goes from the whole address to the whole name to a part of either, and stops at the first step
// that finds somebody. With users "al" and "alice", the text "al" therefore gives "al" alone,
// while "ali" finds "alice" by the last step. When the result is ambiguous, `matches` keeps all
// candidates.
Status MailSession::resolve(const std::string& name, std::vector<MailUser>& matches) const {
  matches.clear();
  std::string wanted = trimmed(name);
  // An empty text is contained in every address, so without this check the last step would match
  // all users.
  if (wanted.empty()) return Status::UnknownRecipient;
  auto users = po_.users();
  for (const MailUser& u : users)
    if (sameText(u.address, wanted)) matches.push_back(u);
  if (matches.empty())
    for (const MailUser& u : users)
      if (sameText(u.name, wanted)) matches.push_back(u);
  if (matches.empty())
    for (const MailUser& u : users)
      if (contains(u.address, wanted) || contains(u.name, wanted)) matches.push_back(u);
  if (matches.empty()) return Status::UnknownRecipient;
  return matches.size() == 1 ? Status::Ok : Status::AmbiguousRecipient;
}

// A given address decides alone: when it is unknown, the name is not tried.
Status MailSession::resolveRecipient(const Recipient& recipient, MailUser& user) const {
  std::string address = trimmed(recipient.address);
  if (!address.empty()) {
    auto found = po_.user(address);
    // An address may come with its type in front ("VLM:alice").
    size_t colon = address.find(':');
    // The full text is looked up first, and only then the part after the first colon, whatever
    // type stands before it.
    if (!found && colon != std::string::npos) found = po_.user(address.substr(colon + 1));
    if (!found) return Status::UnknownRecipient;
    user = *found;
    return Status::Ok;
  }
  std::vector<MailUser> matches;
  Status status = resolve(recipient.name, matches);
  if (status == Status::Ok) user = matches[0];
  return status;
}

// Serves both sending and drafts, which pass null for `deliverTo`. The first recipient that can't
// be resolved ends it, with `message` only partly filled, so callers must not use the message
// unless the status is Ok.
Status MailSession::compose(const OutgoingMail& mail, MailMessage& message,
                            std::vector<std::string>* deliverTo) const {
  message = MailMessage{};
  // One id for the copies of one message, whoever receives them.
  message.messageId = newMessageId(domain_);
  message.from = user_;
  message.subject = mail.subject;
  message.body = mail.body;
  message.messageClass = mail.messageClass;
  message.taskDue = mail.taskDue;
  message.date = time(nullptr);
  for (const Recipient& r : mail.recipients) {
    // The sender is the logged-on user, set above, so an originator in the list is passed over and
    // not resolved.
    if (r.kind == int(RecipientKind::Originator)) continue;
    if (r.kind < int(RecipientKind::To) || r.kind > int(RecipientKind::Bcc)) return Status::BadRecipientType;
    MailUser user;
    Status status = resolveRecipient(r, user);
    if (status != Status::Ok) return status;
    if (r.kind == int(RecipientKind::To)) message.to.push_back(user);
    if (r.kind == int(RecipientKind::Cc)) message.cc.push_back(user);
    // A Bcc recipient is added here but to neither list of the message, so the copies don't show
    // it. Somebody named in both To and Cc is delivered to once.
    if (deliverTo && std::none_of(deliverTo->begin(), deliverTo->end(),
                                  [&](const std::string& a) { return sameText(a, user.address); }))
      deliverTo->push_back(user.address);
  }
  // The files are read while the message is written.
  for (const AttachmentFile& file : mail.attachments)
    message.attachments.push_back(MailAttachment{plainFileName(file.name.empty() ? file.path : file.name), "", file.path});
  return Status::Ok;
}

Status MailSession::send(const OutgoingMail& mail) const {
  MailMessage message;
  std::vector<std::string> deliverTo;
  // All recipients are resolved before anything is delivered, so one unknown name means that
  // nobody gets the mail.
  Status status = compose(mail, message, &deliverTo);
  if (status != Status::Ok) return status;
  // Reached with recipients in the list when all of them were originators.
  if (deliverTo.empty()) return Status::NoRecipients;
  return po_.deliver([&](HANDLE file) { return writeMime(message, file, domain_); }, deliverTo, nullptr,
                     mail.messageClass);
}

Status MailSession::save(const OutgoingMail& mail, std::string& id) const {
  MailMessage message;
  Status status = compose(mail, message, nullptr);
  if (status != Status::Ok) return status;
  // A draft saved again stays the same message.
  if (!id.empty()) {
    // Drafts are looked for in the Inbox only; an id that is not there fails instead of making a
    // new message.
    auto entry = inbox().find(id);
    MimeFile old;
    if (!entry) return Status::InvalidMessage;
    // If the old draft can't be read or has no message id, the fresh one from compose() stays.
    if (parse(*entry, old) == Status::Ok && !old.message().messageId.empty())
      message.messageId = old.message().messageId;
  }
  // Braces make a string of these two characters; parentheses would take the first as a count.
  std::string flags{kFlagDraft, kFlagSeen};
  return inbox().store([&](HANDLE file) { return writeMime(message, file, domain_); }, flags, id);
}

Status MailSession::parse(const MessageEntry& entry, MimeFile& file) const {
  // A flag change or a move renames the file: look again when it moved
  // meanwhile.
  std::string path = entry.path;
  for (int attempt = 0; attempt < 3; ++attempt) {
    std::string why;
    if (file.open(path, why, domain_)) return Status::Ok;
    // Three outcomes: the id is gone, it is at the same path and so the file itself is unreadable,
    // or it has a new path to try. Three attempts bound the loop when the file keeps moving.
    auto moved = folders().find(entry.id);
    if (!moved) return Status::InvalidMessage;
    if (moved->second.path == path) {
      po_.log("unreadable message " + entry.path + " skipped: " + why);
      return Status::InvalidMessage;
    }
    path = moved->second.path;
  }
  return Status::InvalidMessage;
}

// Pairs the entry with the mailbox of the folder it was found in, so that flag changes and removal
// go to that folder and not to the Inbox.
std::optional<std::pair<Mailbox, MessageEntry>> MailSession::locate(const std::string& id) const {
  auto found = folders().find(id);
  if (!found) return std::nullopt;
  return std::make_pair(folders().box(found->first), found->second);
}

Status MailSession::read(const std::string& id, const ReadOptions& options, ReceivedMail& mail) const {
  mail = ReceivedMail{};
  auto located = locate(id);
  if (!located) return Status::InvalidMessage;
  auto& [box, found] = *located;
  const MessageEntry* entry = &found;
  MimeFile file;
  Status status = parse(*entry, file);
  if (status != Status::Ok) return status;
  const MailMessage& message = file.message();
  mail.id = entry->id;
  mail.message = message;
  mail.message.body.clear();
  // Without a delivery time, the date written in the message stands in.
  mail.received = entry->delivered ? entry->delivered : message.date;
  mail.flags = entry->flags;
  mail.unread = !entry->hasFlag(kFlagSeen);
  if (!options.envelopeOnly) {
    // The files: the body when asked for, then the attachments, each
    // written out of the message file.
    std::vector<std::pair<std::string, MessageWriter>> files;
    // The body, when wanted as a file, comes before the attachments, and the body text of `mail`
    // then stays empty.
    if (options.bodyAsFile) files.push_back({kBodyFileName, Mailbox::bytesWriter(message.body)});
    else mail.message.body = message.body;
    // Each writer keeps its own copy of i, as the loop changes it, but only a reference to `file`;
    // the writers must therefore run before this method returns, as they do below.
    for (size_t i = 0; options.attachments && i < message.attachments.size(); ++i)
      files.push_back({message.attachments[i].name, [&file, i](HANDLE h) {
                         return file.writeAttachment(i, h) ? Status::Ok : Status::AttachmentWriteFailure;
                       }});
    for (const auto& [name, write] : files) {
      std::string path = writeTemporaryFile(name, write);
      if (path.empty()) {
        // One failed file takes back those already written, so the caller gets either all files or
        // none.
        for (const AttachmentFile& written : mail.attachments) DeleteFileA(written.path.c_str());
        mail.attachments.clear();
        return Status::AttachmentWriteFailure;
      }
      mail.attachments.push_back(AttachmentFile{path, plainFileName(name)});
    }
  }
  // Marking comes last, so a read that failed above leaves the message unread. mail.unread keeps
  // the state from before this read, while mail.flags gains the new flag.
  if (!options.peek && !entry->hasFlag(kFlagSeen)) {
    status = box.setFlags(id, std::string(1, kFlagSeen), "");
    if (status != Status::Ok) return status;
    mail.flags += kFlagSeen;
  }
  return Status::Ok;
}

// Goes through the Inbox in the order of list(), starting just after the seed, or at the first
// entry without one. A seed that is no longer there gives InvalidMessage, not a new start.
Status MailSession::findNext(const std::string* messageClass, const std::string& seedId, bool unreadOnly,
                             std::string& next) const {
  std::string seed = seedId;  // the caller may pass one string for both
  next.clear();
  auto entries = inbox().list();
  auto it = entries.begin();
  if (!seed.empty()) {
    it = std::find_if(entries.begin(), entries.end(), [&](const MessageEntry& e) { return e.id == seed; });
    if (it == entries.end()) return Status::InvalidMessage;
    ++it;
  }
  for (; it != entries.end(); ++it) {
    if (it->hasFlag(kFlagDraft) || (unreadOnly && it->hasFlag(kFlagSeen))) continue;
    MimeFile file;
    // An unreadable message is passed over, so it can't block the ones behind it.
    if (parse(*it, file) != Status::Ok) continue;
    const std::string& cls = file.message().messageClass;
    // A class asked for must match as a whole, apart from case: "IPM" does not find "IPM.Note".
    // With no class, all interpersonal ones match.
    bool wanted = messageClass && !messageClass->empty() ? sameText(cls, *messageClass) : interpersonal(cls);
    if (!wanted) continue;
    next = it->id;
    return Status::Ok;
  }
  return Status::NoMessages;
}

Status MailSession::remove(const std::string& id) const {
  auto located = locate(id);
  return located ? located->first.remove(id) : Status::InvalidMessage;
}

Status MailSession::setFlag(const std::string& id, char flag, bool on) const {
  auto located = locate(id);
  if (!located) return Status::InvalidMessage;
  std::string f(1, flag);
  // setFlags takes the flags to add first, then those to take away.
  return on ? located->first.setFlags(id, f, "") : located->first.setFlags(id, "", f);
}

}  // namespace vlm::po
