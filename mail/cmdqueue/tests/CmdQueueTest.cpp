// The command queue: insertion by kind, merging, the second file while the
// first is held by another process, overflow, the update rules, status names.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "QueueFile.h"
#include "cmdqueue/cmdqueue.h"
#include "kernel/desktop.h"
#include "kernel/faults.h"
#include "kernel/winbase.h"
#include "support/xecommon.h"
#include "testsupport/tempdesktop.h"

using vlm::test::readFile;
using vlm::test::writeFile;

namespace {

// The record is zeroed before its fields are set, so bytes the test leaves alone are equal in
// equal commands and whole records can be compared byte by byte. The id copy stops one short of
// the buffer, which keeps a terminating zero.
KvEmailCommand command(BYTE flags, BYTE kind, const char* id, BYTE status = CMD_STATUS_NEW) {
  KvEmailCommand c;
  memset(&c, 0, sizeof(c));
  c.startMethod = flags;
  c.kind = kind;
  c.status = status;
  strncpy(c.msgId, id, sizeof(c.msgId) - 1);
  return c;
}

std::string bytesOf(const std::vector<KvEmailCommand>& records) {
  return std::string(reinterpret_cast<const char*>(records.data()),
                     records.size() * sizeof(KvEmailCommand));
}

// Integer division drops a trailing partial record, and the copy is sized by the vector rather
// than the string for the same reason: 612 bytes give one record of 512, and the last 100 bytes
// are left out.
std::vector<KvEmailCommand> recordsOf(const std::string& bytes) {
  std::vector<KvEmailCommand> records(bytes.size() / sizeof(KvEmailCommand));
  memcpy(static_cast<void*>(records.data()), bytes.data(), records.size() * sizeof(KvEmailCommand));
  return records;
}

// (kind, id) of each record, for compact expectations.
std::vector<std::pair<int, std::string>> kindsAndIds(const std::vector<KvEmailCommand>& records) {
  std::vector<std::pair<int, std::string>> out;
  for (const auto& r : records) out.emplace_back(r.kind, std::string(r.msgId));
  return out;
}

// A second process that holds one file open exclusively until released.
class Holder {
 public:
  // Forks a child that tries the open and reports y or n in one byte. The constructor waits for
  // that byte, so holding() is settled when it returns. OPEN_ALWAYS lets the child hold a queue
  // file that does not exist yet.
  explicit Holder(const std::string& windowsPath) {
    int ready[2], release[2];
    if (pipe(ready) != 0 || pipe(release) != 0) return;
    m_pid = fork();
    if (m_pid == 0) {
      HANDLE h = CreateFileA(windowsPath.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                             OPEN_ALWAYS, 0, nullptr);
      char c = h == INVALID_HANDLE_VALUE ? 'n' : 'y';
      if (write(ready[1], &c, 1) != 1) _exit(2);
      if (read(release[0], &c, 1) < 0) _exit(2);
      _exit(0);
    }
    // The parent drops its copy of the write end, so a child that dies before reporting gives an
    // end of file and m_holding stays false, instead of a read that waits for ever.
    close(ready[1]);
    close(release[0]);
    m_release = release[1];
    char c = 'n';
    m_holding = read(ready[0], &c, 1) == 1 && c == 'y';
    close(ready[0]);
  }
  ~Holder() {
    if (m_pid <= 0) return;
    // A byte, not the end of the pipe: other children may hold its write end.
    char c = 'x';
    if (write(m_release, &c, 1) != 1) kill(m_pid, SIGKILL);
    close(m_release);
    // Waiting for the child to end means its hold is gone when the Holder's scope closes, so a
    // test may open the file on the next line.
    waitpid(m_pid, nullptr, 0);
  }
  bool holding() const { return m_holding; }

 private:
  pid_t m_pid = -1;
  int m_release = -1;
  bool m_holding = false;
};

// Gives each test its own database directory with the debug log inside it. The directories are
// members, so they exist before SetUp points the settings at them and go only after TearDown has
// dropped the paths built from them.
class CmdQueueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    vlm::setTimeScale(50);  // the lock waits of an enqueue that fails
    setRegistryString(XE_KEY_PATHDB, vlm::windowsPath(m_db.path()).c_str());
    setRegistryString(XE_KEY_MAILDEBUG, "-1");
    setRegistryString(XE_KEY_DEBUGFILE, vlm::windowsPath(m_db.path() + "/vlm.dbg").c_str());
    loadDebugSettings();
    // The queue paths are built once and kept for the whole process, so they are dropped on both
    // sides of a test; otherwise a test would go on using the directory of the one before it.
    forgetQueuePaths();
  }
  void TearDown() override {
    setRegistryString(XE_KEY_MAILDEBUG, "0");
    loadDebugSettings();
    forgetQueuePaths();
    vlm::setTimeScale(1);
  }
  std::string q1() const { return m_db.path() + "/queue1.db"; }
  std::string q2() const { return m_db.path() + "/queue2.db"; }
  std::string log() const { return readFile(m_db.path() + "/vlm.dbg"); }
  std::vector<KvEmailCommand> all() {
    KvEmailCommand* cmds = nullptr;
    int count = -1;
    // getQueueCmd allocates the array and leaves it to the caller to free, so the records are
    // copied out before the delete.
    getQueueCmd(cmds, count);
    std::vector<KvEmailCommand> out(cmds, cmds + count);
    ::operator delete(cmds);
    return out;
  }

  vlm::test::TempDesktop m_desktop;
  vlm::test::TempDirectory m_db;
};

}  // namespace

TEST_F(CmdQueueTest, FirstCommandLandsAtTheStartOfTheFirstFile) {
  KvEmailCommand c = command(CMD_START_DELIVERY, CMD_KIND_READER, "<m1@x>");
  EXPECT_TRUE(enqueueCmd(c));
  EXPECT_EQ(readFile(q1()), bytesOf({c}));
  EXPECT_NE(log().find("[CMDQUEUE] enqueueCmd, DELIVERY READER, msgId=<m1@x>\r\n"),
            std::string::npos);
  EXPECT_NE(log().find("[CMDQUEUE] enqueueCmd SUCCESSFUL at[0].\r\n"), std::string::npos);
  EXPECT_NE(log().find("[CMDQUEUE] initQueue, q1=" + vlm::windowsPath(m_db.path())), std::string::npos);
}

// Traced by arrival: g, then s behind it; w1 goes between them and w2 behind w1; n goes to the
// front and s2 behind s. The kinds end as 0, 1, 2, 2, 3, 3, with the later arrival of a kind
// behind the earlier one.
TEST_F(CmdQueueTest, InsertionKeepsKindsInOrderAndArrivalWithinAKind) {
  for (auto [kind, id] : std::vector<std::pair<BYTE, const char*>>{
           {CMD_KIND_GRAPH, "g"}, {CMD_KIND_MONITOR, "s"}, {CMD_KIND_READER, "w1"},
           {CMD_KIND_READER, "w2"}, {CMD_KIND_NONE, "n"}, {CMD_KIND_MONITOR, "s2"}}) {
    KvEmailCommand c = command(CMD_START_DELIVERY, kind, id);
    ASSERT_TRUE(enqueueCmd(c));
  }
  using P = std::pair<int, std::string>;
  EXPECT_EQ(kindsAndIds(recordsOf(readFile(q1()))),
            (std::vector<P>{{0, "n"}, {1, "g"}, {2, "w1"}, {2, "w2"}, {3, "s"}, {3, "s2"}}));
  EXPECT_NE(log().find("SUCCESSFUL at[1]."), std::string::npos);  // w1 before s
}

// A match needs the same kind and the same id. The start flags are joined, while the stored
// record's status, failed tries and attachment survive, so an open request does not reset a
// delayed delivery.
TEST_F(CmdQueueTest, AnOpenRequestMergesIntoTheStoredCommand) {
  KvEmailCommand stored = command(CMD_START_DELIVERY, CMD_KIND_READER, "X", CMD_STATUS_DELAYED);
  stored.failedTries = 1;
  strcpy(stored.attachFile, "X1.TWY");
  KvEmailCommand graph = command(CMD_START_DELIVERY, CMD_KIND_GRAPH, "G");
  writeFile(q1(), bytesOf({graph, stored}));  // the merged record is the last one
  KvEmailCommand open = command(CMD_START_OPEN, CMD_KIND_READER, "X");
  ASSERT_TRUE(enqueueCmd(open));
  std::vector<KvEmailCommand> after = recordsOf(readFile(q1()));
  ASSERT_EQ(after.size(), 2u);
  EXPECT_EQ(after[1].startMethod, CMD_START_OPEN | CMD_START_DELIVERY);
  EXPECT_EQ(after[1].status, CMD_STATUS_DELAYED);
  EXPECT_EQ(after[1].failedTries, 1);
  EXPECT_STREQ(after[1].attachFile, "X1.TWY");
  EXPECT_EQ(memcmp(&open, &after[1], sizeof(open)), 0);  // the caller sees the merge
  EXPECT_NE(log().find("SUCCESSFUL at[2]."), std::string::npos);

  // Another kind with the same id, or an id that differs in case, is a new command.
  KvEmailCommand other = command(CMD_START_OPEN, CMD_KIND_MONITOR, "X");
  KvEmailCommand upper = command(CMD_START_OPEN, CMD_KIND_READER, "x");
  ASSERT_TRUE(enqueueCmd(other));
  ASSERT_TRUE(enqueueCmd(upper));
  EXPECT_EQ(recordsOf(readFile(q1())).size(), 4u);
}

// The records w1 and s1 stay in the held first file, while g1 and w2 land in the second. The read
// interleaves them by kind, and within a kind the first file's come ahead: w1 before w2.
TEST_F(CmdQueueTest, AHeldFirstFileSendsTheCommandToTheSecondAndReadsCollate) {
  KvEmailCommand g = command(CMD_START_DELIVERY, CMD_KIND_GRAPH, "g1");
  KvEmailCommand w = command(CMD_START_DELIVERY, CMD_KIND_READER, "w1");
  KvEmailCommand s = command(CMD_START_DELIVERY, CMD_KIND_MONITOR, "s1");
  writeFile(q1(), bytesOf({w, s}));
  {
    Holder holder(vlm::windowsPath(q1()));
    ASSERT_TRUE(holder.holding());
    KvEmailCommand w2 = command(CMD_START_DELIVERY, CMD_KIND_READER, "w2");
    ASSERT_TRUE(enqueueCmd(g));
    ASSERT_TRUE(enqueueCmd(w2));
  }
  EXPECT_EQ(recordsOf(readFile(q1())).size(), 2u);
  EXPECT_EQ(recordsOf(readFile(q2())).size(), 2u);
  std::string before1 = readFile(q1()), before2 = readFile(q2());
  using P = std::pair<int, std::string>;
  EXPECT_EQ(kindsAndIds(all()), (std::vector<P>{{1, "g1"}, {2, "w1"}, {2, "w2"}, {3, "s1"}}));
  EXPECT_EQ(readFile(q1()), before1);  // reading changes nothing
  EXPECT_EQ(readFile(q2()), before2);
  EXPECT_NE(log().find("cmdqueue:getQueueCmd, collating queues"), std::string::npos);
}

TEST_F(CmdQueueTest, BothFilesHeldTheWholeTimeFailsAndSaysSo) {
  Holder h1(vlm::windowsPath(q1()));
  Holder h2(vlm::windowsPath(q2()));
  ASSERT_TRUE(h1.holding() && h2.holding());
  KvEmailCommand c = command(CMD_START_DELIVERY, CMD_KIND_READER, "lost");
  EXPECT_FALSE(enqueueCmd(c));
  EXPECT_NE(log().find("[CMDQUEUE] enqueueCmd FAILED!"), std::string::npos);
  EXPECT_EQ(all().size(), 0u);  // held files read as empty
}

// A record is 512 bytes: 127 of them make 65024, under QUEUE_FULL_LENGTH, so one more is taken and
// the file is exactly 65536 long. The next enqueue is refused outright: the second file stands in
// for a held first file, not for a full one.
TEST_F(CmdQueueTest, AFullFileRefusesAnEnqueueAndStaysAsItWas) {
  std::vector<KvEmailCommand> many;
  for (int i = 0; i < 127; ++i)
    many.push_back(command(CMD_START_DELIVERY, CMD_KIND_READER, std::to_string(i).c_str()));
  writeFile(q1(), bytesOf(many));
  KvEmailCommand c = command(CMD_START_DELIVERY, CMD_KIND_READER, "last");
  EXPECT_TRUE(enqueueCmd(c));  // 127 records still take one
  std::string full = readFile(q1());
  ASSERT_EQ(full.size(), 65536u);
  KvEmailCommand refused = command(CMD_START_DELIVERY, CMD_KIND_GRAPH, "over");
  EXPECT_FALSE(enqueueCmd(refused));
  EXPECT_EQ(readFile(q1()), full);
  EXPECT_NE(log().find("cmdqueue:getAQueue OVERFLOW 65536"), std::string::npos);
  EXPECT_NE(log().find("[CMDQUEUE] enqueueCmd FAILED!"), std::string::npos);
  EXPECT_EQ(all().size(), 128u);  // a full file is still read
}

// The rewrite puts back whole records only: of the 612 bytes, record a is read and the 100 stray
// bytes are not, so the file becomes a and b, 1024 bytes. Appending behind the stray bytes would
// have put b off a record boundary.
TEST_F(CmdQueueTest, APartialTrailingRecordIsIgnoredAndCutAway) {
  KvEmailCommand a = command(CMD_START_DELIVERY, CMD_KIND_READER, "a");
  writeFile(q1(), bytesOf({a}) + std::string(100, 'z'));
  EXPECT_EQ(all().size(), 1u);
  KvEmailCommand b = command(CMD_START_DELIVERY, CMD_KIND_READER, "b");
  ASSERT_TRUE(enqueueCmd(b));
  EXPECT_EQ(readFile(q1()), bytesOf({a, b}));
}

// Each row stores a record, passes a worked command of the same kind and id, and states what is
// left. A kept record takes the command's flags without the open bit, except when an open was
// merged in meanwhile and the delivery is done: stored O and D, worked D with DONE, gives O and D
// with WINEXEC, so the open request is not lost.
TEST_F(CmdQueueTest, UpdateRules) {
  struct Case {
    const char* name;
    BYTE storedFlags;
    BYTE cmdFlags, cmdStatus;
    bool kept;
    // Compared with the file only for a kept record. FAILED in statusAfter also means that the
    // caller's own array must come back with that status, though the record has left the file.
    BYTE flagsAfter, statusAfter;
  };
  const BYTE O = CMD_START_OPEN, D = CMD_START_DELIVERY;
  const std::vector<Case> cases = {
      {"delivered, no open asked", D, D, CMD_STATUS_DONE, false, 0, 0},
      {"delayed stays", D, D, CMD_STATUS_DELAYED, true, D, CMD_STATUS_DELAYED},
      {"open merged in meanwhile, delivered", O | D, D, CMD_STATUS_DONE, true, O | D,
       CMD_STATUS_WINEXEC},
      {"open merged in meanwhile, delayed", O | D, D, CMD_STATUS_DELAYED, true, D,
       CMD_STATUS_DELAYED},
      {"open and deliver worked, opening due", O | D, O | D, CMD_STATUS_DELAYED, true, D,
       CMD_STATUS_DELAYED},
      {"open only: used up, failed", O, O, CMD_STATUS_NEW, false, 0, CMD_STATUS_FAILED},
      {"failed leaves", D, D, CMD_STATUS_FAILED, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    KvEmailCommand stored = command(c.storedFlags, CMD_KIND_READER, "M");
    KvEmailCommand other = command(D, CMD_KIND_GRAPH, "other");
    writeFile(q1(), bytesOf({other, stored}));
    KvEmailCommand worked = command(c.cmdFlags, CMD_KIND_READER, "M", c.cmdStatus);
    int count = 1;
    updQueueCmd(&worked, count);
    EXPECT_EQ(count, 1);
    std::vector<KvEmailCommand> after = recordsOf(readFile(q1()));
    ASSERT_EQ(after.size(), c.kept ? 2u : 1u);
    EXPECT_STREQ(after[0].msgId, "other");
    if (c.kept) {
      EXPECT_EQ(after[1].startMethod, c.flagsAfter);
      EXPECT_EQ(after[1].status, c.statusAfter);
    }
    if (c.statusAfter == CMD_STATUS_FAILED) {
      EXPECT_EQ(worked.status, CMD_STATUS_FAILED);
    }
  }
}

// A used-up open request's saved attachment goes; a record naming anything
// else (the store's own files, another attachment, a path elsewhere) deletes
// nothing: only names the queue's writers make are the queue's to delete.
TEST_F(CmdQueueTest, AUsedUpOpenRequestDeletesOnlyTheSavedFileTheQueueMade) {
  vlm::test::TempDirectory elsewhere;
  std::string outside = std::string(strrchr(elsewhere.path().c_str(), '/') + 1);
  struct Case {
    std::string name;
    std::string file;
    bool deleted;
  };
  // The two rows that delete have XDL, four hexadecimal digits or one, and .TMP, in upper or lower
  // case. Five digits or a Z fall outside, and so do the names that carry a directory part,
  // whether by drive, backslash, slash or dots.
  const std::vector<Case> cases = {
      {"XDL1A2B.TMP", m_db.path() + "/XDL1A2B.TMP", true},
      {"xdl7.tmp", m_db.path() + "/xdl7.tmp", true},
      {"graph.db", m_db.path() + "/graph.db", false},
      {"msg.db", m_db.path() + "/msg.db", false},
      {"65a1b2c3.yfr", m_db.path() + "/65a1b2c3.yfr", false},
      {"report.doc", m_db.path() + "/report.doc", false},
      {"XDL12345.TMP", m_db.path() + "/XDL12345.TMP", false},
      {"XDLZ.TMP", m_db.path() + "/XDLZ.TMP", false},
      {vlm::windowsPath(elsewhere.path() + "/victim.txt"), elsewhere.path() + "/victim.txt", false},
      {"..\\" + outside + "\\victim.txt", elsewhere.path() + "/victim.txt", false},
      {"../" + outside + "/victim.txt", elsewhere.path() + "/victim.txt", false},
      {elsewhere.path() + "/victim.txt", elsewhere.path() + "/victim.txt", false},
      {"..", elsewhere.path() + "/victim.txt", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writeFile(c.file, "a file");
    KvEmailCommand stored = command(CMD_START_OPEN, CMD_KIND_READER, "M");
    writeFile(q1(), bytesOf({stored}));
    KvEmailCommand worked = stored;
    // The name is put on the worked command alone; the stored record has none. The deletion
    // therefore goes by the array passed in, and the name there is cleared whether or not a file
    // was deleted.
    strncpy(worked.attachFile, c.name.c_str(), sizeof(worked.attachFile) - 1);
    int count = 1;
    updQueueCmd(&worked, count);
    EXPECT_EQ(worked.status, CMD_STATUS_FAILED);
    EXPECT_EQ(worked.attachFile[0], '\0');
    EXPECT_EQ(access(c.file.c_str(), F_OK) != 0, c.deleted);
    EXPECT_EQ(readFile(q1()), "");
  }
}

TEST_F(CmdQueueTest, WithoutADatabaseSettingTheSavedFileIsLookedForInTheCurrentDirectory) {
  // Not under C:, where the setting's old default pointed.
  setRegistryString(XE_KEY_PATHDB, "");
  forgetQueuePaths();
  vlm::test::TempDirectory current;
  char previous[4096];
  ASSERT_TRUE(getcwd(previous, sizeof previous));
  // The working directory changes before the first queue call, because that call builds the paths
  // and keeps them.
  ASSERT_EQ(chdir(current.path().c_str()), 0);
  std::string drive = vlm::hostPath("C:\\");
  writeFile(drive + "/XDL7.TMP", "keep");
  writeFile(current.path() + "/XDL7.TMP", "workflow");
  KvEmailCommand stored = command(CMD_START_OPEN, CMD_KIND_READER, "M");
  writeFile(current.path() + "/queue1.db", bytesOf({stored}));
  KvEmailCommand worked = stored;
  strncpy(worked.attachFile, "XDL7.TMP", sizeof(worked.attachFile) - 1);
  int count = 1;
  updQueueCmd(&worked, count);
  EXPECT_EQ(worked.status, CMD_STATUS_FAILED);
  EXPECT_NE(access((current.path() + "/XDL7.TMP").c_str(), F_OK), 0);
  EXPECT_EQ(readFile(drive + "/XDL7.TMP"), "keep");
  EXPECT_EQ(readFile(current.path() + "/queue1.db"), "");
  ASSERT_EQ(chdir(previous), 0);
}

TEST_F(CmdQueueTest, UpdatesReachBothFilesAndSeeTheFirstPassChanges) {
  KvEmailCommand in1 = command(CMD_START_OPEN, CMD_KIND_READER, "M");
  KvEmailCommand in2 = command(CMD_START_OPEN | CMD_START_DELIVERY, CMD_KIND_READER, "M");
  writeFile(q1(), bytesOf({in1}));
  writeFile(q2(), bytesOf({in2}));
  // The first record was stored as an open request alone and still ends with the delivery flag: a
  // kept record takes its flags from the command, not from what the two have in common.
  KvEmailCommand worked = command(CMD_START_OPEN | CMD_START_DELIVERY, CMD_KIND_READER, "M",
                                  CMD_STATUS_DELAYED);
  int count = 1;
  updQueueCmd(&worked, count);
  // The first file's pass cleared the open bit in the array; the second file's
  // record therefore takes the command without it.
  std::vector<KvEmailCommand> r1 = recordsOf(readFile(q1())), r2 = recordsOf(readFile(q2()));
  ASSERT_EQ(r1.size(), 1u);
  ASSERT_EQ(r2.size(), 1u);
  EXPECT_EQ(r1[0].startMethod, CMD_START_DELIVERY);
  EXPECT_EQ(r2[0].startMethod, CMD_START_DELIVERY);
}

// The status is matched as a whole value, not bit by bit: 5 is NEW and DONE together and has no
// name of its own, nor has 0.
TEST(CmdQueueNames, StatusNames) {
  const std::vector<std::pair<int, const char*>> names = {
      {1, "NEW"}, {2, "DELAYED"}, {4, "DONE"}, {8, "FAILED"}, {16, "WINEXEC"},
      {0, "UNKNOWN"}, {32, "UNKNOWN"}, {5, "UNKNOWN"}};
  for (auto [status, name] : names) EXPECT_STREQ(getQueueCmdStatusName(status), name);
}

namespace {

// A queue file of many records (rewritten in several pieces), a new command
// that goes in front of them all, and an update that drops some of them:
// ten delivered, and one open request used up, whose saved attachment goes.
struct QueueChange {
  // Must not be a multiple of 10, or the used-up record would also be one of the ten delivered
  // ones, s0, s10 and on to s90. As it is, 100 - 10 - 1 = 89 records stay after the update.
  static constexpr int USED_UP = 5;
  static constexpr const char* SAVED = "XDL5.TMP";
  std::vector<KvEmailCommand> stored;
  KvEmailCommand fresh = command(CMD_START_DELIVERY, CMD_KIND_GRAPH, "g");
  std::vector<KvEmailCommand> processed;
  QueueChange() {
    // 100 records of 512 bytes are 51200 bytes: more than QUEUE_IO_PIECE, so a rewrite needs at
    // least two writes, yet under QUEUE_FULL_LENGTH, so the enqueue is not refused. MONITOR sorts
    // behind GRAPH, which puts the fresh command in front.
    for (int i = 0; i < 100; ++i) {
      std::string id = "s" + std::to_string(i);
      stored.push_back(command(i == USED_UP ? CMD_START_OPEN : CMD_START_DELIVERY, CMD_KIND_MONITOR, id.c_str()));
      if (i % 10 == 0) processed.push_back(command(CMD_START_DELIVERY, CMD_KIND_MONITOR, id.c_str(), CMD_STATUS_DONE));
    }
    strcpy(stored[USED_UP].attachFile, SAVED);
    processed.push_back(stored[USED_UP]);
  }
  std::vector<KvEmailCommand> enqueued() const {
    std::vector<KvEmailCommand> all = {fresh};
    all.insert(all.end(), stored.begin(), stored.end());
    return all;
  }
  std::vector<KvEmailCommand> updated() const {
    std::vector<KvEmailCommand> kept;
    for (size_t i = 0; i < stored.size(); ++i)
      if (i % 10 && i != USED_UP) kept.push_back(stored[i]);
    return kept;
  }
  // Runs one operation; false when it reports a failure.
  bool run(bool enqueue) {
    // Both branches work on copies, since the two calls write into what they are given; each run
    // then starts from the same commands.
    if (enqueue) {
      KvEmailCommand c = fresh;
      return enqueueCmd(c);
    }
    std::vector<KvEmailCommand> cmds = processed;
    int count = static_cast<int>(cmds.size());
    updQueueCmd(cmds.data(), count);
    // updQueueCmd returns no result, so an update counts as successful here, and the test's check
    // on reported failures bears on the enqueue alone.
    return true;
  }
};

}  // namespace

// Each create, write, flush and rename of an enqueue and of an update fails
// in turn, then kills the process there: the queue then holds the old
// records or the new ones (an enqueue that says it failed: the old), a
// rewrite cut short is completed by the next read, and a saved attachment
// goes only with the last record that names it.
TEST_F(CmdQueueTest, AFailureOrCrashAtAnyFileStepLeavesTheOldOrTheNewRecords) {
  QueueChange change;
  for (bool enqueue : {true, false}) {
    std::string before = bytesOf(change.stored);
    std::string after = bytesOf(enqueue ? change.enqueued() : change.updated());
    for (bool crash : {false, true}) {
      for (const char* call : {"create", "write", "flush", "rename"}) {
        int struck = 0;
        // n picks which call of the kind is struck and grows until a run is not hit. An operation
        // with three writes would be struck for n = 1, 2 and 3 and run through for n = 4; the
        // bound of 40 keeps the loop finite.
        for (int n = 1; n < 40; ++n) {
          writeFile(q1(), before);
          std::string saved = m_db.path() + "/" + QueueChange::SAVED;
          writeFile(saved, "a saved attachment");
          for (const std::string& gone : {q2(), q1() + ".new", q1() + ".tmp"}) unlink(gone.c_str());
          all();  // the paths are built before a child takes over
          std::string plan = std::string(call) + ":" + std::to_string(n) + ":" + (crash ? "exit" : "112") + ":/queue";
          bool ok = false, hit = false;
          if (crash) {
            pid_t child = fork();
            if (child == 0) {
              // The plan is set in the child alone, so the parent's read afterwards meets no fault
              // and can complete what the child left.
              vlm::setFaultPlan(plan);
              _exit(change.run(enqueue) ? 0 : 1);
            }
            int status = 0;
            waitpid(child, &status, 0);
            hit = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
            ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
          } else {
            ASSERT_TRUE(vlm::setFaultPlan(plan));
            ok = change.run(enqueue);
            // Asked before the plan is cleared, and the plan is cleared before all() below, or the
            // check itself could be struck.
            hit = vlm::faultStruck();
            vlm::setFaultPlan("");
          }
          // This read also finishes a rewrite that was cut short while its pending file was
          // waiting to replace the queue file, which is why no .new file may be left after it.
          std::string now = bytesOf(all());
          EXPECT_TRUE(now == before || now == after) << plan;
          if (!crash && !ok) {
            EXPECT_EQ(now, before) << plan << ": a reported failure changes nothing";
          }
          // The records that name the saved attachment keep it.
          if (now == before) {
            EXPECT_EQ(0, access(saved.c_str(), F_OK)) << plan << ": a named file deleted";
          }
          // Asked only without a crash: a process killed once the records were committed may not
          // have reached the deletion. An enqueue has no attachment to delete.
          if (!enqueue && !crash && now == after) {
            EXPECT_NE(0, access(saved.c_str(), F_OK)) << plan;
          }
          // A crash may leave the temporary file of a rewrite; the next
          // rewrite writes over it.
          EXPECT_NE(0, access((q1() + ".new").c_str(), F_OK)) << plan << ": a pending rewrite left behind";
          if (!crash) {
            EXPECT_NE(0, access((q1() + ".tmp").c_str(), F_OK)) << plan << ": a temporary file left behind";
          }
          if (!hit) {
            EXPECT_TRUE(ok) << plan;
            EXPECT_EQ(now, after) << plan;
            break;
          }
          ++struck;
        }
        // Guards the loop itself: a plan that matched no call would end it at n = 1 with nothing
        // tested.
        EXPECT_GE(struck, 1) << call << (crash ? " crash" : " failure");
      }
    }
  }
}
