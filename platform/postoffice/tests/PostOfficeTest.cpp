// The post office's address book and Maildir mailboxes.
#include <filesystem>

#include "../src/MaildirName.h"
#include "PoTest.h"
#include "kernel/faults.h"
#include "postoffice/lockedfile.h"

namespace fs = std::filesystem;
using vlm::po::MailUser;
using vlm::po::Mailbox;
using vlm::po::Status;

namespace {

// Counts the entries directly in the directory, of whatever kind. A directory that cannot be
// opened counts as 0, so a result of 0 does not prove that it exists.
size_t filesIn(const std::string& dir) {
  std::error_code ec;
  size_t n = 0;
  for (auto it = fs::directory_iterator(dir, ec); !ec && it != fs::directory_iterator(); ++it) ++n;
  return n;
}

TEST_F(PoTest, AddressBookKeepsUsersAndTheirMailboxes) {
  auto users = po().users();
  ASSERT_EQ(3u, users.size());
  EXPECT_EQ("alice", users[0].address);
  EXPECT_EQ("Alice Able", users[0].name);
  EXPECT_TRUE(po().mailbox("ALICE").exists()) << "addresses compare ignoring case";
  EXPECT_EQ("Bob Baker", po().user("Bob")->name);

  // Adding an address again renames it; a name keeps no tabs or line ends.
  ASSERT_EQ(Status::Ok, po().addUser({"BOB", "Robert\tBaker\n"}));
  EXPECT_EQ(3u, po().users().size());
  // The tab and the line feed each become one blank, hence the blank at the end. Kept as they are,
  // they would break the book's form of one line per user with a tab between address and name.
  EXPECT_EQ("Robert Baker ", po().user("bob")->name);

  // An address also names the mailbox's directory, so path separators, a leading dot, blanks and
  // colons are refused, as are an empty address and one of 65 letters.
  for (const std::string& bad : {std::string(), std::string(".hidden"), std::string("a/b"), std::string("../x"),
                                 std::string("a b"), std::string("x:y"), std::string(65, 'a')})
    EXPECT_EQ(Status::InvalidArgument, po().addUser({bad, "x"})) << bad;
  EXPECT_EQ(Status::NoPostOffice, vlm::po::PostOffice(dir_.path() + "/none").addUser({"x", "x"}));
}

TEST_F(PoTest, AddressBookLinesThatAreNoEntriesAreSkippedAndLogged) {
  std::string book = poDir() + "/addressbook";
  // Three additions: an address with a blank in it, an empty line, and a proper entry with a
  // Windows line end. Only the last counts, which makes four users, and its CR is not part of the
  // name.
  vlm::test::writeFile(book, vlm::test::readFile(book) + "bad address\tX\n\nzed\tZed Zimmer\r\n");
  auto users = po().users();
  ASSERT_EQ(4u, users.size());
  EXPECT_EQ("Zed Zimmer", users[3].name);
  EXPECT_NE(std::string::npos, vlm::test::readFile(poDir() + "/postoffice.log").find("bad address"));
}

TEST_F(PoTest, MailboxDeliversListsFlagsAndRemoves) {
  Mailbox box = po().mailbox("bob");
  std::string first, second;
  ASSERT_EQ(Status::Ok, box.deliver(vlm::po::writeMime(sample("bob")), first));
  ASSERT_EQ(Status::Ok, box.deliver(vlm::po::writeMime(sample("bob")), second));
  auto entries = box.list();
  ASSERT_EQ(2u, entries.size());
  EXPECT_EQ(first, entries[0].id) << "oldest delivery first";
  EXPECT_TRUE(entries[0].isNew);
  // A delivery writes its file in tmp/ and moves it out when complete, so nothing may remain there
  // afterwards.
  EXPECT_EQ(0u, filesIn(box.directory() + "/tmp"));

  // The second argument adds flags, the third takes them away. The result is sorted by character
  // code, capitals before small letters, so hSSh becomes Sh; adding c and removing h then gives
  // Sc.
  ASSERT_EQ(Status::Ok, box.setFlags(first, "hSSh", ""));
  EXPECT_EQ("Sh", box.find(first)->flags) << "sorted, each flag once";
  ASSERT_EQ(Status::Ok, box.setFlags(first, "c", "h"));
  auto entry = box.find(first);
  ASSERT_TRUE(entry);
  EXPECT_FALSE(entry->isNew);
  EXPECT_EQ("Sc", entry->flags);
  // The flags are part of the file's name, after ":2,", so each change of flags renames the file
  // while the id before the colon stays the same.
  EXPECT_TRUE(fs::exists(box.directory() + "/cur/" + first + ":2,Sc"));
  // A flag call that changes nothing still takes a new message out of new/.
  ASSERT_EQ(Status::Ok, box.setFlags(second, "", "S"));
  EXPECT_TRUE(fs::exists(box.directory() + "/cur/" + second + ":2,"));
  EXPECT_FALSE(box.find(second)->isNew);

  std::string bytes;
  EXPECT_EQ(Status::Ok, box.read(first, bytes));
  vlm::po::MailMessage back;
  std::string why;
  ASSERT_TRUE(vlm::po::readMime(bytes, back, why)) << why;
  EXPECT_EQ("Hello", back.subject);
  EXPECT_EQ(Status::Ok, box.remove(first));
  // An id whose message is gone gets the same answer as one that never existed, from remove and
  // read alike.
  EXPECT_EQ(Status::InvalidMessage, box.remove(first));
  EXPECT_EQ(Status::InvalidMessage, box.read(first, bytes));
  EXPECT_EQ(1u, box.list().size());

  // Ids are names in the mailbox, nothing else.
  for (const char* bad : {"", "../new/x", "a/b", ".x", "x:2,S"}) {
    // The last one is a file name with its flags: callers must pass the id alone, because the
    // flags may change at any time.
    EXPECT_FALSE(Mailbox::validId(bad)) << bad;
    EXPECT_EQ(Status::InvalidMessage, box.read(bad, bytes)) << bad;
  }
}

TEST_F(PoTest, DraftsAreStoredAndReplacedUnderTheirId) {
  Mailbox box = po().mailbox("alice");
  std::string id;
  // An empty id asks for a new message, and the call fills in the id it was given.
  ASSERT_EQ(Status::Ok, box.store("From: alice\n\nfirst\n", "SD", id));
  ASSERT_FALSE(id.empty());
  EXPECT_EQ("DS", box.find(id)->flags);
  // The id is passed by reference, so a copy goes in and is compared afterwards: replacing must
  // not hand out another id.
  std::string same = id;
  ASSERT_EQ(Status::Ok, box.store("From: alice\n\nsecond\n", "SD", same));
  EXPECT_EQ(id, same);
  std::string bytes;
  ASSERT_EQ(Status::Ok, box.read(id, bytes));
  EXPECT_EQ("From: alice\n\nsecond\n", bytes);
  EXPECT_EQ(1u, box.list().size());
  // Well formed but not in the mailbox. Storing under an id only replaces; it does not create a
  // message with an id of the caller's choice.
  std::string unknown = "123.M1P1Q1.none";
  EXPECT_EQ(Status::InvalidMessage, box.store("x", "", unknown));
}

TEST_F(PoTest, NamesMadeWithinOneMicrosecondDiffer) {
  struct timespec now = {1700000000, 123456789};
  // Both names get the same time, so they can differ only by some other part of the name.
  std::string first = vlm::po::uniqueName(now), second = vlm::po::uniqueName(now);
  EXPECT_NE(first, second);
  for (const std::string& name : {first, second}) {
    EXPECT_TRUE(Mailbox::validId(name)) << name;
    // The name keeps microseconds: 123456789 nanoseconds become 123456, the rest is dropped.
    EXPECT_EQ((std::pair<long long, long>{1700000000, 123456}), vlm::po::deliveryTime(name)) << name;
  }
}

TEST_F(PoTest, ARewriteAndFlagChangesOfOneMessageFromTwoProcessesLeaveOneFileWithTheLastBytes) {
  Mailbox box = po().mailbox("bob");
  std::string id;
  ASSERT_EQ(Status::Ok, box.store(std::string(300000, '-'), "", id));
  std::string helper = vlm::test::binDir() + "/../tests/po_testhelper";
  // The two children run at the same time: one replaces the content while the other renames the
  // file by setting and clearing S. A rewrite that used a name it looked up before a rename would
  // leave a second file with the same id.
  vlm::test::ChildProcess rewriter({helper, "rewrite", poDir(), "bob", id, "200", "300000"});
  vlm::test::ChildProcess toggler({helper, "toggle", poDir(), "bob", id, "400"});
  for (auto* child : {&rewriter, &toggler}) {
    std::string line;
    EXPECT_TRUE(child->readLine(line, std::chrono::seconds(120)));
    EXPECT_EQ("done", line);
    EXPECT_EQ(0, child->wait());
  }
  size_t files = 0;
  // Counts by id, so a second file under other flags is found too.
  for (const auto& e : box.list()) files += e.id == id;
  EXPECT_EQ(1u, files) << "one file of the message";
  std::string bytes;
  ASSERT_EQ(Status::Ok, box.read(id, bytes));
  // The helper's earlier rewrites cycle through a to y only (i % 25), so a file full of z can come
  // from the last one alone.
  EXPECT_TRUE(bytes == std::string(300000, 'z')) << "the last rewrite";
}

TEST_F(PoTest, DeliveryToSeveralMailboxesIsAllOrNothingWhileWriting) {
  std::string bytes = vlm::po::writeMime(sample("bob", 100000));
  std::vector<std::string> ids;
  // The second copy fails to be written: the first is taken back.
  ASSERT_TRUE(vlm::setFaultPlan("write:1:112:/mail/bob/"));
  EXPECT_EQ(Status::DiskFull, po().deliver(bytes, {"alice", "bob"}, &ids));
  vlm::setFaultPlan("");
  // Alice's copy was already written when Bob's failed, so both mailboxes and both tmp/
  // directories are checked for remains.
  for (const char* who : {"alice", "bob"}) {
    EXPECT_TRUE(po().mailbox(who).list().empty()) << who;
    EXPECT_EQ(0u, filesIn(po().mailbox(who).directory() + "/tmp")) << who;
  }
  // Alice comes first in the list and is valid, yet gets nothing: one unknown recipient refuses
  // the whole delivery.
  EXPECT_EQ(Status::UnknownRecipient, po().deliver(bytes, {"alice", "nobody"}, &ids));
  EXPECT_TRUE(po().mailbox("alice").list().empty());

  ASSERT_EQ(Status::Ok, po().deliver(bytes, {"alice", "bob"}, &ids));
  ASSERT_EQ(2u, ids.size());
  // The ids come in the order of the recipients, so ids[1] is Bob's.
  EXPECT_TRUE(po().mailbox("bob").find(ids[1]));
}

TEST_F(PoTest, LeftoversOfDeadWritersAreCleanedFromTmp) {
  Mailbox box = po().mailbox("bob");
  std::string old = box.directory() + "/tmp/1.M1P1Q1.host", fresh = box.directory() + "/tmp/2.M1P1Q1.host";
  vlm::test::writeFile(old, "half a messa");
  vlm::test::writeFile(fresh, "being written");
  // By their names both files date from 1970, so only the time of last change can tell them apart.
  // 48 hours lie beyond the limit of 36 given below, while the other file was written just now.
  fs::last_write_time(old, fs::file_time_type::clock::now() - std::chrono::hours(48));
  box.cleanTmp(36 * 3600);
  EXPECT_FALSE(fs::exists(old));
  EXPECT_TRUE(fs::exists(fresh));
  EXPECT_TRUE(box.list().empty()) << "tmp/ is never part of the mailbox";
}

TEST_F(PoTest, SmallFilesAreReadWholeUpToTheirLimit) {
  std::string bytes(10000, '\0');
  // 26 divides no power of two, so pieces of such a size begin with different letters, and one
  // that is read twice or left out shows up in the comparison.
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = char('a' + i % 26);
  std::string path = dir_.path() + "/small";
  vlm::test::writeFile(path, bytes);
  vlm::test::writeFile(dir_.path() + "/empty", "");
  struct Case {
    std::string file;
    size_t limit;
    std::string expected;
  } cases[] = {
      {path, 1 << 20, bytes},                   // several pieces, all of it
      {path, 10000, bytes},                     // exactly the limit
      {path, 5000, bytes.substr(0, 5000)},      // cut inside a piece
      {path, 8192, bytes.substr(0, 8192)},      // cut at a piece's end
      {path, 0, ""},
      {dir_.path() + "/empty", 512, ""},
      {dir_.path() + "/missing", 512, ""},
  };
  // The limit cuts a longer file short and is no error. A missing file reads as empty, so the
  // caller cannot tell the two apart.
  for (const Case& c : cases)
    EXPECT_EQ(vlm::po::readSmallFile(c.file, c.limit), c.expected) << c.file << " limit " << c.limit;
}

}  // namespace
