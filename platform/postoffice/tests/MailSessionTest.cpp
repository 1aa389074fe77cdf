// The desktop's mail user on the post office: log-on, resolving, sending
// with attachments, reading them back as files, finding and marking.
#include <filesystem>

#include "PoTest.h"
#include "postoffice/mailsession.h"

namespace fs = std::filesystem;
using vlm::po::MailSession;
using vlm::po::OutgoingMail;
using vlm::po::ReadOptions;
using vlm::po::ReceivedMail;
using vlm::po::Status;

namespace {

// Drives mail sessions from log-on to removal against a real post office on disk. A test typically
// configures the desktop for one user, sends through that user's session, then configures it for
// the recipient and looks at the result through the second session or straight in the mailbox.
// Messages the sending side would not produce are put into the mailbox directly. The desktop has
// one mail user at a time, so a log-on helper call also changes who that is, while a session
// already open is still used as its own user.
class MailSessionTest : public PoTest {
 protected:
  std::unique_ptr<MailSession> logon(const std::string& user) {
    configure(user);
    std::unique_ptr<MailSession> session;
    // EXPECT rather than ASSERT, since a fatal assertion cannot leave a function that returns a
    // value; after a failure the caller may hold a null session.
    EXPECT_EQ(Status::Ok, MailSession::logon("", session));
    return session;
  }
  OutgoingMail mail(const std::string& to, const std::string& subject, const std::string& cls = "") {
    OutgoingMail m;
    m.subject = subject;
    m.body = "body of " + subject;
    m.messageClass = cls;
    // The name is left empty, so the recipient is found by address alone. Type 1 arrives under
    // "to", 2 under "cc", and 3 is a blind copy.
    m.recipients.push_back({"", to, 1});
    return m;
  }
  std::string hostOf(const std::string& windowsPath) { return vlm::hostPath(windowsPath); }
};

TEST_F(MailSessionTest, LogonNeedsTheDesktopsPostOfficeAndUser) {
  std::unique_ptr<MailSession> session;
  // The statuses follow the order of the steps: no settings at all, then a directory without a
  // post office, then a user the post office does not know.
  EXPECT_EQ(Status::NotConfigured, MailSession::logon("", session));
  ASSERT_TRUE(vlm::po::writeDesktopMail({dir_.path() + "/nowhere", "alice"}));
  EXPECT_EQ(Status::NoPostOffice, MailSession::logon("", session));
  configure("zed");
  EXPECT_EQ(Status::UnknownUser, MailSession::logon("", session));
  // The user is matched without regard to case, and the session carries the address as the post
  // office spells it, "alice". A profile may be empty, that address or the user's display name.
  configure("ALICE");
  EXPECT_EQ(Status::UnknownUser, MailSession::logon("bob", session)) << "a profile names the desktop's user only";
  for (const char* profile : {"", "alice", "Alice Able"}) {
    ASSERT_EQ(Status::Ok, MailSession::logon(profile, session)) << profile;
    EXPECT_EQ("alice", session->user().address);
  }
}

TEST_F(MailSessionTest, NamesResolveExactlyOrByPart) {
  // With robert added, "bob" is one user's address, another's whole name and a part of bobby. The
  // single match expected below shows that an exact address ends the search.
  ASSERT_EQ(Status::Ok, po().addUser({"robert", "Bob"}));  // named as another's address
  auto s = logon("alice");
  struct {
    const char* name;
    Status status;
    size_t matches;
  } cases[] = {
      {"bob", Status::Ok, 1},             // an exact address beats a name and the others it is part of
      {"BOBBY", Status::Ok, 1},
      {"Bob Baker", Status::Ok, 1},
      {"tables", Status::Ok, 1},          // part of one name
      {"rob", Status::Ok, 1},
      {"b", Status::AmbiguousRecipient, 4},
      {"nobody", Status::UnknownRecipient, 0},
      {"  ", Status::UnknownRecipient, 0},
  };
  // Parts are looked for in addresses and names: "rob" is found only in the address robert,
  // "tables" only in the name Bobby Tables. "b" finds all four users, alice through her surname
  // Able.
  for (const auto& c : cases) {
    std::vector<vlm::po::MailUser> matches;
    EXPECT_EQ(c.status, s->resolve(c.name, matches)) << c.name;
    EXPECT_EQ(c.matches, matches.size()) << c.name;
  }
  std::vector<vlm::po::MailUser> matches;
  s->resolve("bob", matches);
  EXPECT_EQ("bob", matches.at(0).address);
  s->resolve("Bob Baker", matches);
  EXPECT_EQ("bob", matches.at(0).address);
  vlm::po::MailUser user;
  // The address decides when there is one: its "VLM:" prefix is dropped, case is ignored and the
  // name is not consulted. The next case shows the reverse, where a name that would resolve does
  // not rescue an unknown address.
  EXPECT_EQ(Status::Ok, s->resolveRecipient({"ignored", "VLM:Bob", 1}, user));
  EXPECT_EQ("bob", user.address);
  EXPECT_EQ(Status::UnknownRecipient, s->resolveRecipient({"Bob Baker", "roberta", 1}, user))
      << "a given address must be in the address book";
}

TEST_F(MailSessionTest, SentAttachmentsArriveAsFilesWithTheSameBytes) {
  auto alice = logon("alice");
  std::string bytes(70000, '\0');
  // The values run from 0 to 252, so zero bytes and line ends are among them. As 253 is odd, a
  // lost or repeated block of a power-of-two size shifts the pattern and shows: 4096 % 253 is 48.
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = char(i % 253);
  OutgoingMail m = mail("bob", "Work item", "IPM.KORVANE VLM.READER");
  // Given by name only, so sending has to resolve it to the address bobby.
  m.recipients.push_back({"Bobby Tables", "", 2});
  m.recipients.push_back({"", "alice", 3});
  // The first file is sent under a name of its own; the second has none and arrives under the name
  // of the file, notes.txt.
  m.attachments = {{file("wf.bin", bytes), "TASKWAY.WFL"}, {file("notes.txt", "n"), ""}};
  ASSERT_EQ(Status::Ok, alice->send(m));
  EXPECT_EQ(1u, po().mailbox("alice").list().size()) << "a blind copy is delivered";

  auto bob = logon("bob");
  std::string id;
  ASSERT_EQ(Status::Ok, bob->findNext(&m.messageClass, "", false, id));
  ReceivedMail r;
  ASSERT_EQ(Status::Ok, bob->read(id, ReadOptions{}, r));
  EXPECT_EQ("alice", r.message.from.address);
  EXPECT_EQ("Work item", r.message.subject);
  EXPECT_EQ("body of Work item", r.message.body);
  EXPECT_EQ("IPM.KORVANE VLM.READER", r.message.messageClass);
  // One "to" and one "cc" although three were addressed: the blind copy to alice must not show in
  // bob's message.
  ASSERT_EQ(1u, r.message.to.size());
  ASSERT_EQ(1u, r.message.cc.size());
  EXPECT_EQ("bobby", r.message.cc[0].address);
  ASSERT_EQ(2u, r.attachments.size());
  EXPECT_EQ("TASKWAY.WFL", r.attachments[0].name);
  EXPECT_EQ("C:\\TEMP\\TASKWAY.WFL", r.attachments[0].path);
  EXPECT_TRUE(bytes == vlm::test::readFile(hostOf(r.attachments[0].path)));
  EXPECT_EQ("notes.txt", r.attachments[1].name);
  EXPECT_NE(std::string::npos, r.flags.find('S')) << "read without peek marks it read";

  // The same name taken in the temporary directory: a variant beside it.
  ReceivedMail again;
  // The first read's file is still there, so creating TASKWAY.WFL fails as existing and variant 1
  // puts "~1" between stem and extension.
  ASSERT_EQ(Status::Ok, bob->read(id, ReadOptions{}, again));
  EXPECT_EQ("C:\\TEMP\\TASKWAY~1.WFL", again.attachments[0].path);
}

TEST_F(MailSessionTest, AReceivedAttachmentNameNeverLeavesTheTemporaryDirectory) {
  // The names as the sender's mail carries them, not as this system's own
  // sending would make them; device names too: CON would be the terminal,
  // NUL nothing at all.
  vlm::po::MailMessage m = sample("bob");
  // Each name is cut after its last slash, backslash or colon and then cleaned. ".." loses its
  // trailing dots, ends up empty and becomes ATTACH.DAT; "C:\TEMP\nul" is cut to "nul", a device,
  // and becomes "_nul".
  for (const char* name : {"..\\..\\evil.txt", "/etc/passwd", "C:\\WINDOWS\\win.ini", "..", "a<b>|c?.txt", "CON",
                           "con.ymr", "CON.txt", "C:\\TEMP\\nul", "Com1 .log"})
    m.attachments.push_back({name, "x"});
  std::string id;
  ASSERT_EQ(Status::Ok, po().mailbox("bob").deliver(vlm::po::writeMime(m), id));
  auto bob = logon("bob");
  ReceivedMail r;
  ASSERT_EQ(Status::Ok, bob->read(id, ReadOptions{}, r));
  std::vector<std::string> names;
  for (const auto& a : r.attachments) {
    EXPECT_EQ(0u, a.path.rfind("C:\\TEMP\\", 0)) << a.path;
    // "C:\TEMP\" is 8 characters long; a separator after it would mean a directory below or a way
    // out.
    EXPECT_EQ(std::string::npos, a.path.substr(8).find_first_of("\\/")) << a.path;
    EXPECT_EQ(vlm::test::readFile(hostOf(a.path)), "x") << a.path;
    names.push_back(a.name);
  }
  EXPECT_EQ((std::vector<std::string>{"evil.txt", "passwd", "win.ini", "ATTACH.DAT", "a_b__c_.txt", "_CON", "_con.ymr",
                                      "_CON.txt", "_nul", "_Com1 .log"}),
            names);
}

TEST_F(MailSessionTest, HostileMailIsReadWithItsAttachmentsKeptInTheTemporaryDirectoryOrRefused) {
  auto cases = vlm::test::hostileMessages();
  std::vector<std::string> ids;
  for (const auto& c : cases) {
    std::string id;
    // Delivery takes any bytes, even those that are no mail; the refusal is expected only when the
    // message is read.
    ASSERT_EQ(Status::Ok, po().mailbox("bob").deliver(c.bytes, id)) << c.what;
    ids.push_back(id);
  }
  auto bob = logon("bob");
  for (size_t i = 0; i < cases.size(); ++i) {
    const auto& c = cases[i];
    ReceivedMail r;
    Status status = bob->read(ids[i], ReadOptions{}, r);
    ASSERT_EQ(c.isMail ? Status::Ok : Status::InvalidMessage, status) << c.what;
    if (!c.isMail) continue;
    EXPECT_EQ("mallory@example.invalid", r.message.from.address) << c.what;
    // The first character of the expected name tells whether there is one: "" stands for no
    // attachment.
    ASSERT_EQ(*c.attachment ? 1u : 0u, r.attachments.size()) << c.what;
    if (!*c.attachment) continue;
    EXPECT_EQ(c.attachment, r.attachments[0].name) << c.what;
    EXPECT_EQ(std::string("C:\\TEMP\\") + c.attachment, r.attachments[0].path) << c.what;
    EXPECT_TRUE(fs::exists(hostOf(r.attachments[0].path))) << c.what;
  }
  // Walked as a whole, the unreadable file is passed over.
  size_t found = 0;
  // The id found last is the start of the next search. The reads above have marked messages as
  // read, so the walk must not be limited to unread ones.
  for (std::string id; bob->findNext(nullptr, id, false, id) == Status::Ok;) ++found;
  EXPECT_EQ(cases.size() - 1, found);
}

TEST_F(MailSessionTest, ReadOptionsPeekEnvelopeAndBodyAsFile) {
  auto alice = logon("alice");
  OutgoingMail m = mail("bob", "options");
  m.attachments = {{file("a.txt", "attached"), ""}};
  ASSERT_EQ(Status::Ok, alice->send(m));
  auto bob = logon("bob");
  std::string id;
  // With true only unread messages are found, which the same search after the reads below relies
  // on.
  ASSERT_EQ(Status::Ok, bob->findNext(nullptr, "", true, id));

  ReceivedMail r;
  // The leading true is the peek: nothing is marked, so the flags stay empty.
  ReadOptions envelope{true, true, true, false};
  ASSERT_EQ(Status::Ok, bob->read(id, envelope, r));
  EXPECT_EQ("options", r.message.subject);
  EXPECT_EQ("", r.message.body);
  EXPECT_TRUE(r.attachments.empty());
  EXPECT_EQ("", r.flags) << "a peek leaves it unread";

  // Not a peek, so this read marks the message; the body comes as text and the attachment is left
  // out.
  ReadOptions noFiles{false, true, false, false};
  ASSERT_EQ(Status::Ok, bob->read(id, noFiles, r));
  EXPECT_EQ("body of options", r.message.body);
  EXPECT_TRUE(r.attachments.empty());

  ReadOptions bodyFile{false, false, true, true};
  ASSERT_EQ(Status::Ok, bob->read(id, bodyFile, r));
  EXPECT_EQ("", r.message.body);
  // The body's file comes first, ahead of a.txt, and the body text itself stays empty.
  ASSERT_EQ(2u, r.attachments.size());
  EXPECT_EQ("body of options", vlm::test::readFile(hostOf(r.attachments[0].path)));
  std::string none;
  EXPECT_EQ(Status::NoMessages, bob->findNext(nullptr, "", true, none)) << "read now";
  EXPECT_EQ(Status::InvalidMessage, bob->read("1.M1P1Q1.gone", ReadOptions{}, r));
}

TEST_F(MailSessionTest, FindNextWalksDeliveryOrderByClassSkippingDraftsAndUnreadableFiles) {
  auto alice = logon("alice");
  ASSERT_EQ(Status::Ok, alice->send(mail("bob", "one")));
  ASSERT_EQ(Status::Ok, alice->send(mail("bob", "graph", "IPC.KORVANE VLM.GRAPH")));
  ASSERT_EQ(Status::Ok, alice->send(mail("bob", "two", "IPM.KORVANE VLM.READER")));
  // A hand-written file that is no mail, delivered between them.
  auto bobBox = po().mailbox("bob");
  vlm::test::writeFile(bobBox.directory() + "/new/1.M000001P1Q1.broken", "\x01\x02 not mail at all");
  ASSERT_EQ(Status::Ok, alice->send(mail("bob", "three")));

  auto bob = logon("bob");
  std::string draft;
  // The draft lies in bob's own mailbox, so the walk below meets it and has to leave it out.
  ASSERT_EQ(Status::Ok, bob->save(mail("alice", "draft"), draft));
  std::vector<std::string> subjects;
  std::string id;
  while (bob->findNext(nullptr, id, false, id) == Status::Ok) {
    ReceivedMail r;
    // Peeks and writes no attachment files, so the walk changes nothing it is walking over.
    ASSERT_EQ(Status::Ok, bob->read(id, ReadOptions{true, true, false, false}, r));
    subjects.push_back(r.message.subject);
  }
  // "graph" is missing too: without a class the search passes over the IPC message, which is found
  // only when its class is asked for, in whatever case.
  EXPECT_EQ((std::vector<std::string>{"one", "two", "three"}), subjects);
  std::string cls = "ipc.korvane vlm.graph", found;
  ASSERT_EQ(Status::Ok, bob->findNext(&cls, "", false, found));
  // A start id that is not in the mailbox is an error of its own, not the end of the walk.
  EXPECT_EQ(Status::InvalidMessage, bob->findNext(nullptr, "1.M1P1Q1.none", false, found));
  EXPECT_NE(std::string::npos, vlm::test::readFile(poDir() + "/postoffice.log").find("broken"))
      << "the unreadable file is logged";
  ReceivedMail r;
  EXPECT_EQ(Status::InvalidMessage, bob->read("1.M000001P1Q1.broken", ReadOptions{}, r));
}

TEST_F(MailSessionTest, SendRefusesWhatCannotBeDelivered) {
  auto alice = logon("alice");
  struct {
    const char* what;
    OutgoingMail mail;
    Status status;
  } cases[] = {
      {"no recipients", OutgoingMail{}, Status::NoRecipients},
      {"unknown address", mail("zed", "x"), Status::UnknownRecipient},
      {"ambiguous name", OutgoingMail{"x", "", "", "", {{"b", "", 1}}, {}}, Status::AmbiguousRecipient},
      {"bad recipient type", OutgoingMail{"x", "", "", "", {{"", "bob", 7}}, {}}, Status::BadRecipientType},
      {"missing attachment", OutgoingMail{"x", "", "", "", {{"", "bob", 1}}, {{"C:\\none\\gone.txt", ""}}},
       Status::AttachmentNotFound},
  };
  for (const auto& c : cases) EXPECT_EQ(c.status, alice->send(c.mail)) << c.what;
  // Two of the refused mails name bob correctly, so this shows that the recipient type and the
  // attachments are checked before anything is delivered.
  EXPECT_TRUE(po().mailbox("bob").list().empty());
}

TEST_F(MailSessionTest, AddressesCarryThePostOfficesDomainAndMessagesOneIdKeptByASecondSave) {
  EXPECT_EQ("localhost", po().domain()) << "without a setting";
  // Empty labels, a leading hyphen, a space, a slash and a trailing dot are each refused.
  for (const char* bad : {"", "a..b", "-a.b", "a b", "a/b", "a.b."})
    EXPECT_EQ(Status::InvalidArgument, po().setDomain(bad)) << bad;
  ASSERT_EQ(Status::Ok, po().setDomain("mail.example.test"));
  auto alice = logon("alice");
  OutgoingMail m = mail("bob", "to two");
  m.recipients.push_back({"", "bobby", 1});
  ASSERT_EQ(Status::Ok, alice->send(m));
  std::string bytes, other;
  auto box = po().mailbox("bob");
  ASSERT_EQ(Status::Ok, box.read(box.list().at(0).id, bytes));
  EXPECT_NE(std::string::npos, bytes.find("From: Alice Able <alice@mail.example.test>")) << bytes;
  ASSERT_EQ(Status::Ok, po().mailbox("bobby").read(po().mailbox("bobby").list().at(0).id, other));
  vlm::po::MailMessage toBob, toBobby;
  std::string why;
  ASSERT_TRUE(vlm::po::readMime(bytes, toBob, why, "mail.example.test"));
  ASSERT_TRUE(vlm::po::readMime(other, toBobby, why, "mail.example.test"));
  EXPECT_EQ(toBob.messageId, toBobby.messageId) << "the copies of one message";
  EXPECT_NE(std::string::npos, toBob.messageId.find("@mail.example.test")) << toBob.messageId;

  auto bob = logon("bob");
  ReceivedMail r;
  ASSERT_EQ(Status::Ok, bob->read(box.list().at(0).id, ReadOptions{true, true, false, false}, r));
  EXPECT_EQ("alice", r.message.from.address) << "the user's own address";

  auto idOf = [&](const std::string& id) {
    ReceivedMail d;
    EXPECT_EQ(Status::Ok, bob->read(id, ReadOptions{true, true, false, false}, d));
    return d.message.messageId;
  };
  std::string draft;
  ASSERT_EQ(Status::Ok, bob->save(mail("alice", "first draft"), draft));
  // The id passed in selects the draft to replace. An empty one, as for the first save and for
  // "another" below, makes a new message with a new message id.
  std::string firstId = idOf(draft), saved = draft;
  ASSERT_EQ(Status::Ok, bob->save(mail("alice", "second draft"), saved));
  ASSERT_EQ(draft, saved);
  EXPECT_FALSE(firstId.empty());
  EXPECT_EQ(firstId, idOf(draft)) << "a draft saved again keeps its id";
  std::string another;
  ASSERT_EQ(Status::Ok, bob->save(mail("alice", "another"), another));
  EXPECT_NE(firstId, idOf(another));
}

TEST_F(MailSessionTest, FlagsAndRemoval) {
  auto alice = logon("alice");
  ASSERT_EQ(Status::Ok, alice->send(mail("bob", "flags")));
  auto bob = logon("bob");
  std::string id;
  ASSERT_EQ(Status::Ok, bob->findNext(nullptr, "", false, id));
  EXPECT_EQ(Status::Ok, bob->setFlag(id, vlm::po::kFlagHidden, true));
  EXPECT_EQ(Status::Ok, bob->setFlag(id, vlm::po::kFlagCompleted, true));
  EXPECT_EQ(Status::Ok, bob->setFlag(id, vlm::po::kFlagHidden, false));
  // Setting and clearing the hidden flag leaves the completed one, set in between, untouched. The
  // id still finds the message after its flags have changed, and finding it has not marked it
  // read.
  EXPECT_EQ("c", po().mailbox("bob").find(id)->flags);
  EXPECT_EQ(Status::Ok, bob->remove(id));
  // Removing is not repeatable: the id is unknown once the message is gone.
  EXPECT_EQ(Status::InvalidMessage, bob->remove(id));
}

}  // namespace
