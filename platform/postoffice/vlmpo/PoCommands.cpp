/*
 * Carries out one vlmpo command on a post office and answers the process's exit code: 0 when done,
 * 1 when the post office, user or message is missing or refused, 2 when the command line does not
 * fit. run() picks the command by its name and number of arguments. Those that look into a mailbox
 * first go through mailboxOf, which checks the user, then fetch bytes by message id and, except
 * for dump, parse them with the post office's domain. Results go to one stream and complaints to
 * the other, so output can be piped on.
 */
#include "PoCommands.h"

#include <ctime>

#include "postoffice/mailmessage.h"

namespace vlm::po {
namespace {

// Local time without seconds, so the same message can show another hour in another time zone:
// 1700000000 is 2023-11-14 22:13 in UTC.
std::string timeText(time_t t) {
  char text[32];
  struct tm local;
  localtime_r(&t, &local);
  strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local);
  return text;
}

// A name equal to the address is left out, because addUser stores the address as the name when
// none is given; "carol <carol>" would say nothing more.
std::string userText(const MailUser& u) {
  return u.name.empty() || u.name == u.address ? u.address : u.name + " <" + u.address + ">";
}

std::string usersText(const std::vector<MailUser>& users) {
  std::string text;
  for (const MailUser& u : users) text += (text.empty() ? "" : ", ") + userText(u);
  return text;
}

}  // namespace

// The number of arguments is checked here and nowhere else; the commands index into `args` relying
// on it. A known command with a wrong number falls through to the usage text.
int PoCommands::run(const std::string& command, const std::vector<std::string>& args) {
  if (command == "create" && args.empty()) return create();
  if (command == "adduser" && (args.size() == 1 || args.size() == 2)) return addUser(args);
  if (command == "users" && args.empty()) return users();
  if (command == "domain" && args.size() <= 1) return domain(args);
  if (command == "list" && args.size() == 1) return list(args[0]);
  if (command == "show" && args.size() == 2) return show(args[0], args[1]);
  if (command == "dump" && args.size() == 2) return dump(args[0], args[1]);
  err_ << "usage: vlmpo [--postoffice DIR] create | adduser ADDRESS [NAME] | users | domain [DOMAIN] |"
          " list ADDRESS | show ADDRESS ID | dump ADDRESS ID\n";
  return 2;
}

int PoCommands::create() {
  Status status = PostOffice::create(po_.directory());
  if (status != Status::Ok) {
    err_ << "vlmpo: cannot make a post office in " << po_.directory() << ": " << statusText(status) << "\n";
    return 1;
  }
  out_ << "post office " << po_.directory() << "\n";
  return 0;
}

int PoCommands::addUser(const std::vector<std::string>& args) {
  MailUser user{args[0], args.size() > 1 ? args[1] : args[0]};
  Status status = po_.addUser(user);
  if (status != Status::Ok) {
    err_ << "vlmpo: cannot add " << user.address << ": " << statusText(status) << "\n";
    return 1;
  }
  out_ << "user " << userText(user) << "\n";
  return 0;
}

int PoCommands::users() {
  // Checked first so that a wrong directory ends in an error and is not taken for a post office
  // without users.
  if (!po_.exists()) {
    err_ << "vlmpo: no post office in " << po_.directory() << "\n";
    return 1;
  }
  for (const MailUser& u : po_.users()) out_ << u.address << "\t" << u.name << "\n";
  return 0;
}

int PoCommands::domain(const std::vector<std::string>& args) {
  if (!po_.exists()) {
    err_ << "vlmpo: no post office in " << po_.directory() << "\n";
    return 1;
  }
  if (!args.empty()) {
    Status status = po_.setDomain(args[0]);
    if (status != Status::Ok) {
      err_ << "vlmpo: cannot set the domain " << args[0] << ": " << statusText(status) << "\n";
      return 1;
    }
  }
  // Read back from the post office after a change too, so the line shows the domain in force and
  // not merely the argument.
  out_ << "domain " << po_.domain() << "\n";
  return 0;
}

// Reports an unknown user itself, so callers just return 1. `mailbox` is set only when the answer
// is true and must not be used otherwise.
bool PoCommands::mailboxOf(const std::string& address, Mailbox& mailbox) {
  if (!po_.user(address)) {
    err_ << "vlmpo: no mail user " << address << " in " << po_.directory() << "\n";
    return false;
  }
  mailbox = po_.mailbox(address);
  return true;
}

int PoCommands::list(const std::string& address) {
  Mailbox mailbox("");
  if (!mailboxOf(address, mailbox)) return 1;
  for (const MessageEntry& e : mailbox.list()) {
    std::string bytes, why;
    MailMessage m;
    out_ << e.id << "\t" << (e.flags.empty() ? "-" : e.flags) << "\t" << timeText(e.delivered) << "\t";
    // If reading fails, `why` is still empty and the line says "gone", as when a message is
    // removed after the list was taken; if parsing fails, it holds the reason. Either way the
    // listing goes on and the exit code stays 0.
    if (mailbox.read(e.id, bytes) != Status::Ok || !readMime(bytes, m, why, po_.domain())) {
      out_ << "(unreadable: " << (why.empty() ? "gone" : why) << ")\n";
      continue;
    }
    // The dash keeps an empty column visible, so that scripts can split the line at its tabs.
    out_ << userText(m.from) << "\t" << (m.messageClass.empty() ? "-" : m.messageClass) << "\t" << m.subject;
    if (!m.attachments.empty()) out_ << "\t(" << m.attachments.size() << " attached)";
    out_ << "\n";
  }
  return 0;
}

int PoCommands::show(const std::string& address, const std::string& id) {
  Mailbox mailbox("");
  if (!mailboxOf(address, mailbox)) return 1;
  std::string bytes, why;
  MailMessage m;
  // Any failure to read is reported this way, including an id that is not well formed.
  if (mailbox.read(id, bytes) != Status::Ok) {
    err_ << "vlmpo: no message " << id << "\n";
    return 1;
  }
  // With the domain given, users of this post office appear under their bare addresses.
  if (!readMime(bytes, m, why, po_.domain())) {
    err_ << "vlmpo: message " << id << " is not readable mail: " << why << "\n";
    return 1;
  }
  out_ << "From: " << userText(m.from) << "\n";
  out_ << "To: " << usersText(m.to) << "\n";
  if (!m.cc.empty()) out_ << "Cc: " << usersText(m.cc) << "\n";
  out_ << "Date: " << timeText(m.date) << "\n";
  if (!m.messageClass.empty()) out_ << "Class: " << m.messageClass << "\n";
  if (!m.taskDue.empty()) out_ << "Due: " << m.taskDue << "\n";
  out_ << "Subject: " << m.subject << "\n\n" << m.body << "\n";
  for (const MailAttachment& a : m.attachments)
    out_ << "Attachment: " << a.name << " (" << a.bytes.size() << " bytes)\n";
  return 0;
}

int PoCommands::dump(const std::string& address, const std::string& id) {
  Mailbox mailbox("");
  if (!mailboxOf(address, mailbox)) return 1;
  std::string bytes;
  if (mailbox.read(id, bytes) != Status::Ok) {
    err_ << "vlmpo: no message " << id << "\n";
    return 1;
  }
  // Written as stored, without parsing and without an added line end, so a message that show
  // cannot read can still be inspected.
  out_ << bytes;
  return 0;
}

}  // namespace vlm::po
