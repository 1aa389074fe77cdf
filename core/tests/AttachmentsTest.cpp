// Attachment records: the kinds and their answers, the stored forms, the
// history, the carried bytes of files between database directories, and
// opening files, file references and URLs.
#include <unistd.h>

#include <cstdio>
#include <memory>

#include "AttachmentTest.h"
#include "mpr/netshares.h"
#include "mpr/winnetwk.h"
#include "xebase/attachments/KvAttachParam.h"
#include "xebase/attachments/KvFileRefRecord.h"
#include "xebase/attachments/KvURLRecord.h"
#include "xebase/foundation/KvUtil.h"

namespace {

std::string baseBytes(const char* appId, const char* key, DWORD state, const char* label,
                      bool withHistory) {
  ArchiveBytes bytes;
  bytes.version(2).str(appId).str(key).u32(state).u32(1).str(label);
  if (!withHistory) return bytes.u16(0).str();
  bytes.u16(1).newClass(1, "KvAttachmentHistory");
  return bytes.version(1).u32(Added).u32(0xFFFFFFFF).str("Ann").u32(1700000000).str();
}

// Writes records and the bytes of their files as a workflow file holds them.
std::string pack(const std::vector<KvAttachmentRecord*>& records) {
  CMemFile memory;
  {
    // The copies live until the archive is closed: it knows its objects by
    // their addresses.
    std::vector<std::unique_ptr<CObject>> copies;
    CArchive ar(&memory, CArchive::store);
    for (KvAttachmentRecord* record : records) {
      // What is written names no copy of this desktop.
      copies.emplace_back(deepCopy(record));
      if (auto* file = dynamic_cast<KvFileRecord*>(copies.back().get())) {
        file->severTiesToDbFile();
      }
      ar << copies.back().get();
    }
    ar.Close();
  }
  for (KvAttachmentRecord* record : records) {
    if (auto* file = dynamic_cast<KvFileRecord*>(record)) {
      EXPECT_TRUE(file->saveDataToFile(memory));
    }
  }
  std::string bytes(memory.GetLength(), '\0');
  memory.SeekToBegin();
  memory.Read(bytes.data(), static_cast<UINT>(bytes.size()));
  return bytes;
}

// Reads the records of a packed file and copies the files' bytes into the
// current database directory.
std::vector<std::unique_ptr<KvAttachmentRecord>> unpack(const std::string& bytes, int count) {
  std::vector<std::unique_ptr<KvAttachmentRecord>> records;
  CMemFile memory(reinterpret_cast<BYTE*>(const_cast<char*>(bytes.data())), static_cast<UINT>(bytes.size()));
  {
    CArchive ar(&memory, CArchive::load);
    for (int i = 0; i < count; ++i) {
      KvAttachmentRecord* record = nullptr;
      ar >> record;
      records.emplace_back(record);
    }
    ar.Close();  // the file stands just after the archive
  }
  for (auto& record : records) {
    if (record->isFileRecord()) {
      EXPECT_TRUE(static_cast<KvFileRecord*>(record.get())->copyDataFromFile(memory));
    }
  }
  return records;
}

}  // namespace

TEST_F(AttachmentTest, EachKindAnswersForItself) {
  KvAttachmentRecord placeholder("Velmora1.0");
  placeholder.setLabel("Contract");
  KvFileRecord file("C:\\docs\\a.doc", "Velmora1.0");
  KvFileRefRecord reference("\\\\SERVER\\SHARE\\a.doc", "Velmora1.0");
  KvURLRecord url("http://example.invalid/x", "Velmora1.0");
  struct Row {
    KvAttachmentRecord* record;
    const char* display;
    const char* docId;
    bool notAssigned, isFile, isRef, isUrl, exists;
  } rows[] = {
      {&placeholder, "Unassigned", "", true, false, false, false, true},
      {&file, "C:\\docs\\a.doc", "C:\\docs\\a.doc", false, true, false, false, false},
      {&reference, "\\\\SERVER\\SHARE\\a.doc", "\\\\SERVER\\SHARE\\a.doc", false, false, true, false, true},
      {&url, "http://example.invalid/x", "http://example.invalid/x", true, false, false, true, true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.display);
    EXPECT_EQ(std::string(r.record->getDisplayString()), r.display);
    EXPECT_EQ(std::string(r.record->getDocId()), r.docId);
    EXPECT_EQ(r.record->isNotAssigned() != FALSE, r.notAssigned);
    EXPECT_EQ(r.record->isFileRecord() != FALSE, r.isFile);
    EXPECT_EQ(r.record->isFileRefRecord() != FALSE, r.isRef);
    EXPECT_EQ(r.record->isURLRecord() != FALSE, r.isUrl);
    EXPECT_FALSE(r.record->isOdmaRecord());
    EXPECT_EQ(r.record->fileExists() != FALSE, r.exists);
  }
  EXPECT_EQ(placeholder.getFileFullName(), "Unassigned");
  EXPECT_FALSE(placeholder.isValid());
  EXPECT_TRUE(placeholder.validate());
  EXPECT_FALSE(file.validate());  // no label
  file.setLabel("Offer");
  EXPECT_TRUE(file.validate());
  EXPECT_FALSE(file.isValid());  // no such file

  // A definition becomes an instance: placeholders may be assigned, the rest is read-only.
  placeholder.asRuntimeObject();
  file.asRuntimeObject();
  EXPECT_TRUE(placeholder.canAssign());
  EXPECT_TRUE(file.isReadOnly());
  placeholder.setKey("ATT", 12);
  EXPECT_EQ(placeholder.getKey(), "ATT12");
}

TEST_F(AttachmentTest, StoredFormsOfPlaceholdersAndFiles) {
  KvAttachmentRecord placeholder("Velmora1.0");
  placeholder.setKey("att1");
  placeholder.setLabel("Report");
  placeholder.addHistory(entry("Ann", Added, -1));
  std::string record =
      ArchiveBytes().newClass(1, "KvAttachmentRecord").raw(baseBytes("Velmora1.0", "att1", 2, "Report", true)).str();
  EXPECT_EQ(hexOf(storeObject(&placeholder)), hexOf(record));
  auto back = loadObject<KvAttachmentRecord>(record);
  EXPECT_TRUE(back->isSameFile(&placeholder));
  EXPECT_EQ(hexOf(storeObject(back.get())), hexOf(record));

  // The first version had one more word after the exist flag.
  std::string first = ArchiveBytes()
                          .newClass(1, "KvAttachmentRecord")
                          .version(1).str("V").str("k").u32(1).u32(1).u32(77).str("L").u16(0)
                          .str();
  back = loadObject<KvAttachmentRecord>(first);
  EXPECT_EQ(back->getLabel(), "L");
  EXPECT_EQ(hexOf(storeObject(back.get())),
            hexOf(ArchiveBytes().newClass(1, "KvAttachmentRecord").raw(baseBytes("V", "k", 1, "L", false)).str()));

  // A file record stores only its copy's name; the reader puts it in its own
  // database directory.
  std::string fileRecord = ArchiveBytes()
                               .newClass(1, "KvFileRecord")
                               .raw(baseBytes("V", "k", 0, "L", false))
                               .version(2).str("E:\\src\\report.doc").str("report.doc").u32(0)
                               .str();
  auto file = loadObject<KvFileRecord>(fileRecord);
  EXPECT_EQ(std::string(file->getDbFileName()), workWin("db") + "\\report.doc");
  EXPECT_EQ(std::string(file->getDisplayString()), "report.doc");
  EXPECT_EQ(hexOf(storeObject(file.get())), hexOf(fileRecord));

  struct Old {
    const char* copy;
    BOOL detached;
  } olds[] = {{"report.doc", TRUE}, {"", FALSE}};
  for (const Old& o : olds) {
    std::string v1 = ArchiveBytes()
                         .newClass(1, "KvFileRecord")
                         .raw(baseBytes("V", "k", 0, "L", false))
                         .version(1).str("E:\\src\\report.doc").str(o.copy)
                         .str();
    EXPECT_EQ(loadObject<KvFileRecord>(v1)->isDetached(), o.detached) << o.copy;
  }
}

// The copy's name comes from whoever wrote the file: a name that is no plain
// file name of the database directory names no copy, so nothing outside it
// is ever opened or removed through the record.
TEST_F(AttachmentTest, AReceivedCopyNameStaysInTheDatabaseDirectory) {
  writeFile(workDir() + "/victim.doc", "keep me");
  for (const char* name : {"..\\victim.doc", "../victim.doc", "C:victim.doc", "NUL", "a\\..\\x.doc", "..", "x*.doc"}) {
    std::string bytes = ArchiveBytes()
                            .newClass(1, "KvFileRecord")
                            .raw(baseBytes("V", "k", 0, "L", false))
                            .version(2).str("E:\\src\\x.doc").str(name).u32(0)
                            .str();
    auto file = loadObject<KvFileRecord>(bytes);
    EXPECT_FALSE(file->isDbFile()) << name;
    file->removeFile();
  }
  EXPECT_EQ(readFile(workDir() + "/victim.doc"), "keep me");
}

// A received file's name only shapes the name of its copy: the store's own
// names (dictionaries, queue files, instance and graph files, pending saves
// and temporary files, the queue's saved attachments) never become a copy's,
// not even counted; and the name is reserved by an exclusive create, so
// nothing already there, a link to nowhere included, is written through.
TEST_F(AttachmentTest, AReceivedCopyTakesNoStoreNameAndWritesThroughNothingThere) {
  ::symlink((workDir() + "/outside.doc").c_str(), (workDir() + "/link").c_str());
  struct Row {
    const char* sent;
    const char* there;  // a file, or "link" for a link to a file outside that is not there
    const char* copy;
  } rows[] = {
      {"C:\\monitor.db", nullptr, "1.db"},  {"C:\\msg.db.new", nullptr, "1"},
      {"runtime.db", nullptr, "1.db"},      {"Graph.DB", nullptr, "1.DB"},
      {"KEY2MID.DB", nullptr, "1.DB"},      {"queue1.db", nullptr, "1.db"},
      {"65a1b2c3.yfr", nullptr, "1"},       {"a.YFS", nullptr, "1"},
      {"b.yfg", nullptr, "1"},              {"c.tmp", nullptr, "1"},
      {"XDL1A2B.TMP", nullptr, "1"},        {"xdlnotes.txt", nullptr, "1.txt"},
      {"queue.db", "queue.db", "queue3.db"}, {"report.doc", "link", "report1.doc"},
  };
  int n = 0;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.sent);
    std::string dir = "db" + std::to_string(++n);
    useDatabase(dir);
    std::set<std::string> expected = {r.copy};
    if (r.there && std::string(r.there) == "link") {
      ASSERT_EQ(::rename((workDir() + "/link").c_str(), (workDir() + "/" + dir + "/" + r.sent).c_str()), 0);
      expected.insert(r.sent);
    } else if (r.there) {
      writeFile(workDir() + "/" + dir + "/" + r.there, "theirs");
      expected.insert(r.there);
    }
    KvFileRecord record(r.sent, "V");
    std::string bytes("\x03\x00\x00\x00" "abc", 7);
    CMemFile memory(reinterpret_cast<BYTE*>(bytes.data()), static_cast<UINT>(bytes.size()));
    ASSERT_TRUE(record.copyDataFromFile(memory));
    EXPECT_EQ(std::string(record.getDbFileName()), workWin(dir) + "\\" + r.copy);
    EXPECT_EQ(readFile(workDir() + "/" + dir + "/" + r.copy), "abc");
    EXPECT_EQ(filesIn(dir), expected);
    if (r.there && std::string(r.there) != "link") {
      EXPECT_EQ(readFile(workDir() + "/" + dir + "/" + r.there), "theirs");
    }
  }
  EXPECT_FALSE(exists(workDir() + "/outside.doc"));
}

TEST_F(AttachmentTest, HistoriesAndCopies) {
  KvAttachHistoryArray history;
  history.addHistory(entry("Ann", Added, 0));
  history.addHistory(entry("Bob", Unchanged, 1));
  history.addHistory(entry("Cy", Deleted, 2));
  EXPECT_EQ(std::string(history.getHistoryUsers()), "Ann; Cy(Deleted)");
  EXPECT_TRUE(history.isDeleted());
  KvAttachHistoryArray unchangedFirst;
  unchangedFirst.addHistory(entry("Bob", Unchanged, 1));
  unchangedFirst.addHistory(entry("Ann", Changed, 2));
  EXPECT_EQ(std::string(unchangedFirst.getHistoryUsers()), "Ann");
  KvAttachmentHistory* last = unchangedFirst.getLastHistory();
  unchangedFirst.removeHistory(last);
  EXPECT_EQ(unchangedFirst.GetSize(), 1);
  delete last;

  KvFileRecord source("C:\\a.doc", "V");
  source.addHistory(history);
  KvFileRecord target("C:\\b.doc", "W");
  target.addHistory(entry("Old", Added, 9));
  static_cast<KvAttachmentRecord&>(target) = source;
  ASSERT_EQ(target.getHistoryArray().GetSize(), 3);
  EXPECT_TRUE(target.getHistoryArray().isEqual(source.getHistoryArray()));
  EXPECT_NE(target.getHistoryArray().entry(0), source.getHistoryArray().entry(0));
  EXPECT_EQ(target.getSourcePath(), "C:\\b.doc");  // only the record's own fields

  // Factories: from parameters in their state, and filling a placeholder.
  KvAttachParam param;
  param.m_fileName = "C:\\p.doc";
  param.m_appId = "V";
  param.m_key = "k7";
  param.m_label = "Plan";
  param.m_state = 1;
  param.m_history.addHistory(entry("Ann", Added, -1));
  std::unique_ptr<KvFileRecord> made(KvFileRecord::newRecord(param));
  EXPECT_EQ(made->getSourcePath(), "C:\\p.doc");
  EXPECT_EQ(made->getState(), 1u);
  EXPECT_EQ(made->getKey(), "k7");
  EXPECT_EQ(made->getHistoryArray().GetSize(), 1);
  KvAttachmentRecord slot("V");
  slot.setKey("slot");
  slot.setLabel("Offer");
  slot.setState(KvAttachmentRecord::ASSIGNABLE);
  slot.addHistory(entry("Ann", Added, 0));
  std::unique_ptr<KvURLRecord> filled(KvURLRecord::newRecord(slot, "http://x.invalid"));
  EXPECT_EQ(filled->getKey(), "slot");
  EXPECT_EQ(filled->getLabel(), "Offer");
  EXPECT_TRUE(filled->canAssign());
  EXPECT_TRUE(filled->getHistoryArray().isEqual(slot.getHistoryArray()));

  // Equality by kind.
  KvFileRecord sameFile("C:\\a.doc", "V");
  KvFileRefRecord reference("C:\\a.doc", "V");
  EXPECT_TRUE(sameFile.isEqual(&source));
  EXPECT_FALSE(sameFile.isSameFile(&source));  // the histories differ
  EXPECT_FALSE(reference.isEqual(&source));
  EXPECT_FALSE(source.isEqual(&reference));
}

// An attachment travels from one database directory to another and back:
// the records in the archive, the files' bytes after it.
TEST_F(AttachmentTest, FilesTravelAsBytesBetweenDatabaseDirectories) {
  writeFile(workDir() + "/annual report.doc", "figures of the year");
  KvFileRecord author(workWin("annual report.doc").c_str(), "Velmora1.0");
  author.setLabel("Report");
  author.addHistory(entry("Ann", Added, 0));
  KvURLRecord link("http://example.invalid/a b", "Velmora1.0");
  std::string sent = pack({&author, &link});

  useDatabase("second");
  writeFile(workDir() + "/second/annual.doc", "taken");
  auto received = unpack(sent, 2);
  auto* file = static_cast<KvFileRecord*>(received[0].get());
  EXPECT_EQ(std::string(file->getDbFileName()), workWin("second") + "\\annual1.doc");
  EXPECT_FALSE(file->isDetached());
  EXPECT_EQ(readFile(workDir() + "/second/annual1.doc"), "figures of the year");
  EXPECT_EQ(std::string(file->getDisplayString()), "annual report.doc");
  EXPECT_TRUE(file->getHistoryArray().isEqual(author.getHistoryArray()));
  EXPECT_EQ(static_cast<KvURLRecord*>(received[1].get())->getURL(), "http://example.invalid/a b");
  file->addHistory(entry("Bob", Changed, 1));

  useDatabase("third");
  auto back = unpack(pack({file, received[1].get()}), 2);
  auto* returned = static_cast<KvFileRecord*>(back[0].get());
  EXPECT_EQ(std::string(returned->getDbFileName()), workWin("third") + "\\annual.doc");
  EXPECT_EQ(readFile(workDir() + "/third/annual.doc"), "figures of the year");
  EXPECT_EQ(std::string(returned->getHistoryUsers()), "Ann; Bob");

  // Removing the copy detaches the record; the source path is not used
  // again, to open the file nor to send its bytes.
  returned->removeFile();
  EXPECT_FALSE(exists(workDir() + "/third/annual.doc"));
  EXPECT_TRUE(returned->isDetached());
  EXPECT_FALSE(returned->openObject(nullptr, nullptr));
  CMemFile none;
  EXPECT_FALSE(returned->saveDataToFile(none));
  EXPECT_EQ(none.GetLength(), 0u);
  CTime time;
  EXPECT_FALSE(returned->getFileTimestamp(time));
}

TEST_F(AttachmentTest, BrokenCarriedBytesLeaveNothingBehind) {
  KvFileRecord record("C:\\x\\longfilename.txt", "V");
  auto run = [&](const std::string& bytes, bool copy) {
    CMemFile memory(reinterpret_cast<BYTE*>(const_cast<char*>(bytes.data())), static_cast<UINT>(bytes.size()));
    return copy ? record.copyDataFromFile(memory) : KvFileRecord::dumpDataFromFile(memory);
  };
  for (bool copy : {true, false}) {
    EXPECT_FALSE(run(std::string("\x05\x00", 2), copy));                 // ends inside the length
    EXPECT_FALSE(run(std::string("\x09\x00\x00\x00" "abc", 7), copy));   // fewer bytes than told
    EXPECT_FALSE(run(std::string("\xFF\xFF\xFF\xFF", 4), copy));
  }
  EXPECT_TRUE(filesIn("db").empty());
  EXPECT_TRUE(run(std::string("\x03\x00\x00\x00" "abc", 7), true));
  EXPECT_EQ(std::set<std::string>{"longfile.txt"}, filesIn("db"));

  // A missing file carries nothing, and writes nothing.
  KvFileRecord missing("C:\\nowhere.doc", "V");
  CMemFile out;
  EXPECT_FALSE(missing.saveDataToFile(out));
  EXPECT_EQ(out.GetLength(), 0u);

  // A record of a kind this system does not know, or of no record class.
  for (const char* name : {"KvMysteryRecord", "KvSecurityOption"}) {
    std::string bytes = ArchiveBytes().newClass(1, name).raw(baseBytes("V", "k", 0, "L", false)).str();
    EXPECT_THROW(loadObject<KvAttachmentRecord>(bytes), CArchiveException*) << name;
  }
}

// The in-use test with a real second process holding the file.
TEST_F(AttachmentTest, AFileHeldByAnotherProgramIsOpen) {
  writeFile(workDir() + "/held.doc", "x");
  std::string path = workWin("held.doc");
  HANDLE none = nullptr;
  EXPECT_FALSE(KvFileRecord::isObjectOpen(path.c_str(), &none));
  {
    vlm::test::ChildProcess viewer({"ktesthelper", "open", path, "0x80000000", "1", "3"});
    std::string line;
    ASSERT_TRUE(viewer.readLine(line));
    ASSERT_EQ(line, "opened");
    EXPECT_TRUE(KvFileRecord::isObjectOpen(path.c_str(), &none));
    KvFileRecord record(path.c_str(), "V");
    EXPECT_TRUE(record.isObjectOpen(&none));
    viewer.writeLine("");
    EXPECT_EQ(viewer.wait(), 0);
  }
  EXPECT_FALSE(KvFileRecord::isObjectOpen(path.c_str(), &none));

  // A viewer that still runs, and one that has finished.
  STARTUPINFOA startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION running{};
  std::string sleeper = "\"" + vlm::windowsPath(vlm::test::binDir() + "/ktesthelper") + "\" sleep 60000";
  ASSERT_TRUE(CreateProcessA(nullptr, sleeper.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                             &startup, &running));
  EXPECT_TRUE(KvFileRecord::isObjectOpen(path.c_str(), &running.hProcess));
  TerminateProcess(running.hProcess, 1);
  WaitForSingleObject(running.hProcess, 30000);
  EXPECT_FALSE(KvFileRecord::isObjectOpen(path.c_str(), &running.hProcess));
  CloseHandle(running.hProcess);
  CloseHandle(running.hThread);

  // A file that may not be written counts as not open.
  SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY);
  EXPECT_FALSE(KvFileRecord::isObjectOpen(path.c_str(), &none));
}

// A file reference names the file by its network path, which every desktop
// of the machine that knows the share follows to the same file.
TEST_F(AttachmentTest, FileReferencesBecomeNetworkPaths) {
  vlm::test::TempDirectory share;
  writeFile(share.path() + "/a.doc", "shared");
  ASSERT_TRUE(vlm::net::setShareFolder("\\\\SERVER\\DOCS", share.path()));
  ASSERT_EQ(WNetAddConnectionA("\\\\SERVER\\DOCS", nullptr, "X:"), DWORD(NO_ERROR));
  struct Case {
    const char* path;
    bool valid;
    const char* after;
  } cases[] = {{"x:\\a.doc", true, "\\\\SERVER\\DOCS\\a.doc"},
               {"docs\\a.doc", false, "docs\\a.doc"},
               {"Y:\\a.doc", false, "Y:\\a.doc"},
               {"\\\\OTHER\\S\\b.doc", true, "\\\\OTHER\\S\\b.doc"}};
  for (const Case& c : cases) {
    KvFileRefRecord reference(c.path, "V");
    reference.setLabel("Shared");
    EXPECT_EQ(reference.validate() != FALSE, c.valid) << c.path;
    EXPECT_EQ(reference.getSourcePath(), c.after) << c.path;
  }
  KvFileRefRecord reference("X:\\a.doc", "V");
  reference.setLabel("Shared");
  ASSERT_TRUE(reference.isValid());
  std::string stored = storeObject(&reference);

  vlm::test::TempDesktop other;
  ASSERT_TRUE(vlm::net::setShareFolder("\\\\SERVER\\DOCS", share.path()));
  auto arrived = loadObject<KvFileRefRecord>(stored);
  EXPECT_EQ(arrived->getFileFullName(), "\\\\SERVER\\DOCS\\a.doc");
  EXPECT_TRUE(arrived->isValid());
  EXPECT_TRUE(arrived->hasReadAccess());
  EXPECT_FALSE(arrived->isObjectOpen());
  CFileStatus status;
  EXPECT_TRUE(arrived->getFileStatus(status));
}

TEST_F(AttachmentTest, UrlsGoToTheBrowserAsOneArgument) {
  std::string savedPath = getenv("PATH") ? getenv("PATH") : "";
  setenv("PATH", "/nonexistent", 1);  // no host browser to fall back on
  EXPECT_EQ(KvURLRecord::getDefaultBrowser(), "");
  KvURLRecord url("http://example.invalid/?q=a b\"c;rm -rf $HOME", "V");
  EXPECT_FALSE(url.openObject(nullptr, nullptr));

  registerBrowser();
  EXPECT_EQ(std::string(KvURLRecord::getDefaultBrowser()), helperPath("flowcore_testbrowser"));
  EXPECT_TRUE(filesIn("db").empty());  // the page made for the question is gone
  EXPECT_TRUE(url.openObject(nullptr, nullptr));
  EXPECT_EQ(awaited(vlm::hostPath("C:\\browser.txt")), "[http://example.invalid/?q=a b\"c;rm -rf $HOME]\n");
  setenv("PATH", savedPath.c_str(), 1);

  // Only the addresses a user expects a browser to open; an option for the
  // browser, a local file or a script is refused and starts nothing.
  struct {
    const char* url;
    bool opens;
  } cases[] = {
      {"HTTPS://example.invalid/x", true}, {"ftp://example.invalid/f", true}, {"mailto:bob@example.invalid", true},
      {"--new-window=file:///etc/passwd", false}, {"-remote openURL(x)", false}, {"file:///etc/passwd", false},
      {"javascript:alert(1)", false}, {"C:\\WINDOWS\\notepad.exe", false}, {"http://", false}, {"", false},
  };
  for (const auto& c : cases) {
    DeleteFileA("C:\\browser.txt");
    KvURLRecord record(c.url, "V");
    EXPECT_EQ(c.opens, record.openObject(nullptr, nullptr) != FALSE) << c.url;
    if (c.opens) {
      EXPECT_EQ(awaited(vlm::hostPath("C:\\browser.txt")), std::string("[") + c.url + "]\n") << c.url;
    }
  }
}
