// Locked database files: the lock between processes, the version stamp,
// truncation, read-only files and crash-safe saves.
#include <sys/stat.h>

#include <memory>
#include <thread>

#include "CoreTest.h"
#include "TestItem.h"
#include "kernel/faults.h"
#include "kernel/winbase.h"
#include "xebase/foundation/KvDbFile.h"
#include "xebase/foundation/KvException.h"

using vlm::test::ChildProcess;

// Each test gets its own working directory from CoreTest, saves a small TestItem through KvDbFile
// and then checks the result from two sides: by loading it again, and by looking at the raw files
// next to it. Two names matter there, items.db for the content and items.db.new for a save that is
// committed but not yet completed in place. Tests that need a competing owner of the lock use a
// helper process, a second thread or a plain CreateFileA handle.
class KvDbFileTest : public CoreTest {
 protected:
  std::string helper() const { return vlm::test::binDir() + "/../tests/flowcore_testhelper"; }

  // The static saveObject takes and releases the lock within the call, so a test may load right
  // after it.
  void save(const char* name, LONG number, const std::string& file = "items.db") {
    TestItem item(name, number);
    KvDbFile::saveObject(&item, workWin(file).c_str());
  }

  // FALSE means that a missing or empty file raises an exception and no new object is made. The
  // caller owns the result; failures arrive as CException pointers.
  std::unique_ptr<TestItem> load(const std::string& file = "items.db") {
    return std::unique_ptr<TestItem>(static_cast<TestItem*>(
        KvDbFile::getObject(workWin(file).c_str(), RUNTIME_CLASS(TestItem), FALSE)));
  }
};

// Pins the on-disk layout. Six bytes of class record come before the 13 characters of the class
// name, so the name covers bytes 6 to 18 and the version word bytes 19 to 22, which is why at
// least 23 bytes are required.
TEST_F(KvDbFileTest, SaveAndLoadThroughTheStamp) {
  save("first", 1);
  std::string bytes = readFile(workDir() + "/items.db");
  // The stamp's object record comes first.
  ASSERT_GE(bytes.size(), 23u);
  EXPECT_EQ(bytes.substr(6, 13), "KvArchVersion");
  // The length is given explicitly because the literal contains zero bytes; without it the string
  // would end after \x03.
  EXPECT_EQ(bytes.substr(19, 4), std::string("\x03\x00\x00\x00", 4));
  auto item = load();
  EXPECT_EQ(item->m_name, "first");
  EXPECT_EQ(item->m_number, 1);
}

// The in-place write must also shorten the file. After 300 characters are replaced by one, a save
// that only overwrote the start would leave a tail that load() might not notice, so the file size
// is compared with a fresh image of stamp and object.
TEST_F(KvDbFileTest, SmallerObjectLeavesNothingOfTheOldContent) {
  save(std::string(300, 'x').c_str(), 1);
  save("y", 2);
  TestItem small("y", 2);
  KvArchVersion stamp;
  std::unique_ptr<CByteArray> expected(storeToBytes(&stamp, &small));
  std::string bytes = readFile(workDir() + "/items.db");
  EXPECT_EQ(bytes.size(), static_cast<size_t>(expected->GetSize()));
  EXPECT_EQ(load()->m_name, "y");
}

// A stamp that differs only in its minor version is already refused. The error code, line number
// and file name are compared as fixed values, so changing them in KvDbFile breaks this test.
TEST_F(KvDbFileTest, OtherStampRaisesVersionExceptionAndClosesTheFile) {
  KvArchVersion newer;
  newer.setMinorVersion(1);
  TestItem item("x", 1);
  std::unique_ptr<CByteArray> bytes(storeToBytes(&newer, &item));
  writeFile(workDir() + "/items.db",
            std::string(reinterpret_cast<char*>(bytes->GetData()), bytes->GetSize()));
  KvDbFile file(workWin("items.db").c_str(), RUNTIME_CLASS(TestItem));
  try {
    // The delete matters only if the call wrongly returns an object; FAIL() then reports it.
    delete file.getAndLockObject(FALSE);
    FAIL();
  } catch (CException* e) {
    ASSERT_TRUE(e->IsKindOf(RUNTIME_CLASS(KvArchVersionException)));
    KvException* kv = static_cast<KvException*>(e);
    EXPECT_EQ(kv->getErrorCode(), 5707);
    EXPECT_EQ(kv->getLineNumber(), 205);
    EXPECT_EQ(kv->getFileName(), "Dbfile");
    EXPECT_FALSE(kv->getShowToUser());
  }
  // Closed: an exclusive open by someone else succeeds at once.
  HANDLE h = CreateFileA(workWin("items.db").c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                         OPEN_EXISTING, 0, nullptr);
  // The KvDbFile is still in scope here, so it is the failed read itself that must have closed the
  // file, not the destructor.
  EXPECT_NE(h, INVALID_HANDLE_VALUE);
  CloseHandle(h);
}

// Creating on read makes an object in memory and an empty file on disk, with nothing saved into
// it. That same empty file then fails to load when creation is not asked for.
TEST_F(KvDbFileTest, EmptyOrMissingFile) {
  // Missing, read shared, with create: a new object and an empty file.
  std::unique_ptr<CObject> fresh(KvDbFile::getObject(workWin("new.db").c_str(),
                                                     KvDbFile::READ_SHARED_FLAGS,
                                                     RUNTIME_CLASS(TestItem), TRUE));
  ASSERT_TRUE(fresh);
  EXPECT_TRUE(fresh->IsKindOf(RUNTIME_CLASS(TestItem)));
  EXPECT_TRUE(exists(workDir() + "/new.db"));
  EXPECT_EQ(readFile(workDir() + "/new.db").size(), 0u);
  // Empty without create: end of file.
  try {
    load("new.db");
    FAIL();
  } catch (CFileException* e) {
    EXPECT_EQ(e->m_cause, CFileException::endOfFile);
    e->Delete();
  }
}

TEST_F(KvDbFileTest, TruncatedAndForeignFilesRaiseNotCrash) {
  save("complete item", 7);
  std::string whole = readFile(workDir() + "/items.db");
  // The cuts fall in the first bytes of the class record, inside the class name (byte 10 lies
  // between 6 and 18) and one byte before the end, where only the item's last field is incomplete.
  for (size_t cut : {size_t(1), size_t(10), whole.size() - 1}) {
    writeFile(workDir() + "/items.db", whole.substr(0, cut));
    EXPECT_THROW(load(), CException*) << cut;
  }
  writeFile(workDir() + "/items.db", "plain text, not an archive at all");
  EXPECT_THROW(load(), CException*);
}

// The class given to the constructor is checked on saving too: an object of another class is
// turned away with badClass.
TEST_F(KvDbFileTest, WrongClassIsRefusedOnSave) {
  KvDbFile file(workWin("items.db").c_str(), RUNTIME_CLASS(TestItem));
  // No file exists yet, so TRUE is needed to get a lock to save under.
  std::unique_ptr<CObject> item(file.getAndLockObject(TRUE));
  KvArchVersion notAnItem;
  try {
    file.saveAndUnlockObject(&notAnItem);
    FAIL();
  } catch (CArchiveException* e) {
    EXPECT_EQ(e->m_cause, CArchiveException::badClass);
    e->Delete();
  }
}

TEST_F(KvDbFileTest, SecondProcessWaitsForTheLock) {
  save("before", 1);
  KvDbFile file(workWin("items.db").c_str(), RUNTIME_CLASS(TestItem));
  std::unique_ptr<TestItem> item(static_cast<TestItem*>(file.getAndLockObject(FALSE)));
  ChildProcess reader({helper(), "read", workWin("items.db")});
  ASSERT_TRUE(reader.started());
  std::string line;
  // A timeout is the expected outcome: a line within 400 ms would mean that the child had read
  // past the lock.
  EXPECT_FALSE(reader.readLine(line, std::chrono::milliseconds(400)));  // still waiting
  item->m_name = "after";
  // Saving also gives up the lock, which lets the child go on. It must then see the new name, as
  // it reads the content only after getting the lock.
  file.saveAndUnlockObject(item.get());
  ASSERT_TRUE(reader.readLine(line));
  EXPECT_EQ(line, "read after");
}

TEST_F(KvDbFileTest, LockIsHeldUntilTheOtherProcessSaves) {
  save("start", 1);
  ChildProcess holder({helper(), "hold", workWin("items.db")});
  std::string line;
  // Waiting for this line guarantees that the child holds the lock before load() starts; otherwise
  // load() could win the race and read "start".
  ASSERT_TRUE(holder.readLine(line));
  EXPECT_EQ(line, "locked start");
  // The release has to come from another thread because load() blocks this one until the child has
  // saved.
  std::thread release([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    holder.writeLine("changed by holder");
  });
  auto item = load();  // waits for the holder's save
  release.join();
  EXPECT_EQ(item->m_name, "changed by holder");
  ASSERT_TRUE(holder.readLine(line));
  EXPECT_EQ(line, "saved");
}

// The read-only attribute is treated by file type: a .wfx file falls back to a read-only lock,
// while a .db file keeps asking for write access and waits.
TEST_F(KvDbFileTest, ReadOnlyWorkflowFileOpensReadOnlyAndDbFileDoesNot) {
  save("wf", 1, "flow.wfx");
  save("db", 1, "data.db");
  ASSERT_TRUE(SetFileAttributesA(workWin("flow.wfx").c_str(), FILE_ATTRIBUTE_READONLY));
  ASSERT_TRUE(SetFileAttributesA(workWin("data.db").c_str(), FILE_ATTRIBUTE_READONLY));
  EXPECT_TRUE(KvDbFile::isReadOnly(workWin("flow.wfx").c_str()));

  // The upper-case name shows that the type is recognised whatever the case, and that getPath()
  // gives the path in lower case.
  KvDbFile flow(workWin("FLOW.WFX").c_str(), RUNTIME_CLASS(TestItem));
  EXPECT_EQ(flow.buildLockFlags(), KvDbFile::READONLY_LOCK_FLAGS);
  CString lower = workWin("FLOW.WFX").c_str();
  lower.MakeLower();
  EXPECT_EQ(flow.getPath(), lower);
  std::unique_ptr<CObject> wf(flow.getAndLockObject(FALSE));
  EXPECT_EQ(static_cast<TestItem*>(wf.get())->m_name, "wf");

  KvDbFile data(workWin("data.db").c_str(), RUNTIME_CLASS(TestItem));
  EXPECT_EQ(data.buildLockFlags(), KvDbFile::LOCK_FLAGS);
  // The read-write open waits for the attribute to go.
  std::thread clear([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    SetFileAttributesA(workWin("data.db").c_str(), FILE_ATTRIBUTE_NORMAL);
  });
  std::unique_ptr<CObject> db(data.getAndLockObject(FALSE));
  clear.join();
  EXPECT_EQ(static_cast<TestItem*>(db.get())->m_name, "db");
}

// Under a read-only lock the object can be changed in memory, but saving it raises accessDenied.
TEST_F(KvDbFileTest, SaveIntoAFileHeldReadOnlyIsRefusedAndChangesNothing) {
  save("original", 1, "flow.wfx");
  ASSERT_TRUE(SetFileAttributesA(workWin("flow.wfx").c_str(), FILE_ATTRIBUTE_READONLY));
  {
    KvDbFile flow(workWin("flow.wfx").c_str(), RUNTIME_CLASS(TestItem));
    std::unique_ptr<CObject> item(flow.getAndLockObject(FALSE));
    static_cast<TestItem*>(item.get())->m_name = "changed";
    try {
      flow.saveAndUnlockObject(item.get());
      FAIL();
    } catch (CFileException* e) {
      EXPECT_EQ(e->m_cause, CFileException::accessDenied);
      e->Delete();
    }
  }
  // A leftover pending file would be taken for a committed save by the next open, so the refusal
  // must come before one is made.
  EXPECT_FALSE(exists(workDir() + "/flow.wfx.new"));
  EXPECT_EQ(load("flow.wfx")->m_name, "original");
}

// A path whose directory does not exist counts as read-only; a file that is merely absent from a
// writable directory does not.
TEST_F(KvDbFileTest, ReadOnlyDirectoryCountsAsReadOnly) {
  EXPECT_TRUE(KvDbFile::isReadOnly("C:\\NO\\SUCH\\DIR\\x.wf"));
  EXPECT_FALSE(KvDbFile::isReadOnly(workWin("absent.wf").c_str()));
}

TEST_F(KvDbFileTest, FailedSerializeLeavesTheOldObject) {
  save("kept", 5);
  // With no class named, the save is not held up by the class check, which would raise the same
  // exception type, and reaches the object's own Serialize.
  KvDbFile file(workWin("items.db").c_str(), nullptr);
  std::unique_ptr<CObject> item(file.getAndLockObject(FALSE));
  FailingItem failing;
  EXPECT_THROW(file.saveAndUnlockObject(&failing), CArchiveException*);
  // The first KvDbFile still exists, so this load also shows that the failed save gave up its
  // lock.
  EXPECT_EQ(load()->m_name, "kept");
}

TEST_F(KvDbFileTest, InterruptedSaveIsCompletedByTheNextOpen) {
  // A save that got as far as its pending file and then died half-way
  // through the in-place write.
  save("old content", 1);
  TestItem newer("new content", 2);
  KvArchVersion stamp;
  std::unique_ptr<CByteArray> image(storeToBytes(&stamp, &newer));
  std::string pending(reinterpret_cast<char*>(image->GetData()), image->GetSize());
  writeFile(workDir() + "/items.db.new", pending);
  // Only half of the image is in place, so the database file alone could not be loaded. The next
  // open has to take the pending file, write it over the damaged content and then remove it.
  writeFile(workDir() + "/items.db", pending.substr(0, pending.size() / 2));
  EXPECT_EQ(load()->m_name, "new content");
  EXPECT_FALSE(exists(workDir() + "/items.db.new"));
  EXPECT_EQ(readFile(workDir() + "/items.db"), pending);
}

// A pending file counts only together with its database file. On its own it is discarded, and the
// created object is a default one with an empty name.
TEST_F(KvDbFileTest, PendingSaveOfADeletedFileIsNotTheNewFilesContent) {
  // An interrupted save, then its database file deleted; a file made again
  // under that name starts empty.
  TestItem stale("stale content", 3);
  KvArchVersion stamp;
  std::unique_ptr<CByteArray> image(storeToBytes(&stamp, &stale));
  writeFile(workDir() + "/items.db.new",
            std::string(reinterpret_cast<char*>(image->GetData()), image->GetSize()));
  std::unique_ptr<CObject> fresh(KvDbFile::getObject(workWin("items.db").c_str(),
                                                     RUNTIME_CLASS(TestItem), TRUE));
  EXPECT_EQ(static_cast<TestItem*>(fresh.get())->m_name, "");
  EXPECT_FALSE(exists(workDir() + "/items.db.new"));
  EXPECT_EQ(readFile(workDir() + "/items.db").size(), 0u);
}

// A reader with shared flags may not repair the file, so it reads the pending content in place of
// the garbage and leaves both files alone.
TEST_F(KvDbFileTest, PendingSaveIsReadWithoutWriteAccess) {
  save("old content", 1);
  TestItem newer("new content", 2);
  KvArchVersion stamp;
  std::unique_ptr<CByteArray> image(storeToBytes(&stamp, &newer));
  writeFile(workDir() + "/items.db.new",
            std::string(reinterpret_cast<char*>(image->GetData()), image->GetSize()));
  writeFile(workDir() + "/items.db", "garbage");
  std::unique_ptr<CObject> item(KvDbFile::getObject(workWin("items.db").c_str(),
                                                    KvDbFile::READ_SHARED_FLAGS,
                                                    RUNTIME_CLASS(TestItem), FALSE));
  EXPECT_EQ(static_cast<TestItem*>(item.get())->m_name, "new content");
  EXPECT_TRUE(exists(workDir() + "/items.db.new"));  // left for a writer to complete
}

TEST_F(KvDbFileTest, LockAndSaveKeepsTheLock) {
  TestItem item("held", 3);
  // The returned KvDbFile owns the lock, so the caller must keep it for as long as the file is to
  // stay locked; destroying it is what releases the file.
  std::unique_ptr<KvDbFile> locked(KvDbFile::lockAndSaveObject(&item, workWin("items.db").c_str()));
  // This open shares both reading and writing, so the refusal can only come from the share mode of
  // the lock already held.
  HANDLE h = CreateFileA(workWin("items.db").c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                         nullptr, OPEN_EXISTING, 0, nullptr);
  EXPECT_EQ(h, INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
  locked.reset();
  EXPECT_EQ(load()->m_name, "held");
}

// Errors that waiting cannot cure must not go through the retry loop, whose full budget is 3000
// steps of 50 ms, or 150 seconds. The bound of 2 seconds tells the two apart.
TEST_F(KvDbFileTest, MissingDirectoryOrADirectoryInPlaceFailsWithoutWaiting) {
  ASSERT_TRUE(CreateDirectoryA(workWin("folder.db").c_str(), nullptr));
  for (const char* name : {"no-such-dir\\items.db", "folder.db"}) {
    DWORD start = GetTickCount();
    EXPECT_THROW(load(name), CFileException*) << name;
    EXPECT_LT(GetTickCount() - start, 2000u) << name;
  }
}

TEST_F(KvDbFileTest, ASaveThatFailsBeforeItsCommitLeavesTheFileAsItWas) {
  save("kept", 5);
  std::string before = readFile(workDir() + "/items.db");
  // The pending copy cannot be written: a directory stands where it goes.
  ASSERT_TRUE(CreateDirectoryA(workWin("items.db.tmp").c_str(), nullptr));
  TestItem newer("lost", 6);
  EXPECT_THROW(KvDbFile::saveObject(&newer, workWin("items.db").c_str()), CException*);
  EXPECT_EQ(readFile(workDir() + "/items.db"), before);
  // No pending file may remain, or the next open would complete the save that was reported as
  // failed.
  EXPECT_FALSE(exists(workDir() + "/items.db.new"));
  EXPECT_EQ(load()->m_name, "kept");
}

// A save of what the file holds already writes nothing (a failing write or
// flush would show it); a different object, or the same one while another
// save is pending, is written.
TEST_F(KvDbFileTest, AnUnchangedSaveWritesNothingUnlessASaveIsPending) {
  save("same", 5);
  std::string before = readFile(workDir() + "/items.db");
  // Clears the plan even when an ASSERT leaves the test early, so that later tests do not inherit
  // the faults.
  struct NoPlan {
    ~NoPlan() { vlm::setFaultPlan(""); }
  } noPlan;
  // Arms the first write and the first flush on a path matching items.db; either one would be
  // recorded by faultStruck().
  ASSERT_TRUE(vlm::setFaultPlan("write:1:112:items.db,flush:1:112:items.db"));
  {
    KvDbFile file(workWin("items.db").c_str(), RUNTIME_CLASS(TestItem));
    std::unique_ptr<CObject> item(file.getAndLockObject(FALSE));
    file.saveAndUnlockObject(item.get());
  }
  EXPECT_FALSE(vlm::faultStruck());
  EXPECT_EQ(readFile(workDir() + "/items.db"), before);
  // The plan is still armed, which proves that it works: the same faults that the unchanged save
  // never met now stop a save of different content.
  EXPECT_THROW(save("other", 6), CException*);
  EXPECT_TRUE(vlm::faultStruck());
  vlm::setFaultPlan("");
  EXPECT_EQ(load()->m_name, "same");

  // A pending save of another object would be read next: saving the object
  // in place replaces it.
  TestItem newer("pending", 7);
  KvArchVersion stamp;
  std::unique_ptr<CByteArray> image(storeToBytes(&stamp, &newer));
  writeFile(workDir() + "/items.db.new",
            std::string(reinterpret_cast<char*>(image->GetData()), image->GetSize()));
  // The database file already holds this very object, yet the save may not be skipped: the pending
  // file would win at the next open and bring back "pending".
  save("same", 5);
  EXPECT_FALSE(exists(workDir() + "/items.db.new"));
  EXPECT_EQ(load()->m_name, "same");
}

// The lock is waited for through all of its attempts (the test clock runs
// the 50 ms steps a hundred times faster), and no longer.
TEST_F(KvDbFileTest, TheLockIsAwaitedThroughTheWholeBudget) {
  save("waited for", 1);
  // 3000 * 50 gives 150000 ms on the test clock, about 1.5 seconds of real time at a scale of 100.
  constexpr DWORD kBudget = 3000 * 50;  // attempts times the 50 ms step
  struct FastClock {
    FastClock() { vlm::setTimeScale(100); }
    ~FastClock() { ::unsetenv("VLM_TIME_SCALE"); }
  } clock;
  // Share mode 0 shuts out every other open, so load() keeps retrying until this handle is closed.
  HANDLE held = CreateFileA(workWin("items.db").c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                            OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  DWORD start = GetTickCount();
  EXPECT_THROW(load(), CFileException*);
  EXPECT_GE(GetTickCount() - start, kBudget);
  // Let go at four fifths of the budget: the waiting load still gets it.
  start = GetTickCount();
  // Four fifths of 150000 is 120000 ms, which leaves 30000 ms, or some 600 further steps, for the
  // load to get the file.
  std::thread release([&] {
    while (GetTickCount() - start < kBudget * 4 / 5) Sleep(10);
    CloseHandle(held);
  });
  std::unique_ptr<TestItem> item;
  // An exception must not escape here: the thread would be destroyed while still joinable, and
  // that ends the whole program.
  EXPECT_NO_THROW(item = load());
  release.join();
  ASSERT_TRUE(item);
  EXPECT_EQ(item->m_name, "waited for");
}

// The helper prints its order once normally and once with the heap padded, which moves its objects
// to other addresses. If slots depended on pointer values, the two outputs could differ.
TEST(KvMapOrder, SlotOrderDoesNotDependOnWhereObjectsLive) {
  std::string helper = vlm::test::binDir() + "/../tests/flowcore_testhelper";
  auto plain = vlm::test::runProgram({helper, "order"});
  auto padded = vlm::test::runProgram({helper, "order"}, std::chrono::seconds(30),
                                      {"VLM_TEST_PAD_HEAP=1"});
  // Both exit codes are checked first, so that two runs failing with the same message do not pass
  // as equal.
  ASSERT_EQ(plain.exitCode, 0);
  ASSERT_EQ(padded.exitCode, 0);
  EXPECT_EQ(plain.output, padded.output);
}
