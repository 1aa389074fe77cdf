// Agent items and definitions: records, and how an item finds and reads its
// definition in the local or remote agent directory.
#include <sys/stat.h>

#include "PeopleTest.h"
#include "xebase/model/KvAgentInfo.h"
#include "xebase/model/KvAgentItem.h"
#include "xebase/foundation/KvDbFile.h"

namespace {

// Fills the definition with strings that differ from each other, so that two of them exchanged in
// the record show up in a comparison.
void makeDefinition(KvAgentInfo& info, const char* fileName) {
  info.setFileName(fileName);
  info.setLabel("Scanner");
  info.setDescription("scans the invoice");
  info.setExecutable("C:\\TOOLS\\SCAN.EXE");
  info.setCommandLine("-q");
  info.setType(KvAgentInfo::WORKFLOW_AGENT);
  info.setAddress("Scan desk", "scan@x");
  info.setSourceType(KvAgentInfo::SHARED_AGENT);
  info.setBmpDir("C:\\PICS");
  info.setBmpFile("scan.bmp");
  KvAgentInfoField* field = new KvAgentInfoField;
  field->setName("Invoice");
  field->setType("doc");
  field->setRealFileName("C:\\DATA\\inv.doc");
  field->setAssignmentStr("inv.doc");
  // A field's history is kept in memory and by copyInfo, but it is not written to the record.
  field->setHistory("not stored");
  info.getFieldArray().Add(field);
}

// An item naming a definition file.
void nameAgent(KvAgentItem& item, const char* label, const char* fileName) {
  // This definition is gone when the function returns, so the item has to keep its own copy of the
  // label and the file name.
  KvAgentInfo info;
  info.setLabel(label);
  info.setFileName(fileName);
  item.setAgentInfo(&info);
}

}  // namespace

using AgentsTest = PeopleTest;

// After the two strings the record holds the start method (2, open and delivery) and the start
// status (1, already run).
TEST_F(AgentsTest, ItemRecord) {
  std::string record = ArchiveBytes()
                           .newClass(0, "KvAgentItem")
                           .version(2)
                           .str("Scanner")
                           .str("scan.agt")
                           .u32(2)
                           .u32(1)
                           .str();
  auto item = loadObject<KvAgentItem>(record);
  EXPECT_EQ(item->getAgentLabel(), "Scanner");
  EXPECT_EQ(item->getAgentFilename(), "scan.agt");
  EXPECT_EQ(item->getStartMethod(), KvAgentItem::START_OPEN_AND_DELIVERY);
  EXPECT_EQ(item->getStartStatus(), 1);
  EXPECT_EQ(item->getAgentType(), KvAgentItem::REMOTE_AGENTS);  // not stored
  EXPECT_EQ(hexOf(storeObject(item.get())), hexOf(record));

  KvAgentItem copy;
  // Copies the start status along with the rest, so a copy of an item that has run counts as run
  // too.
  copy.setAgentItem(*item);
  EXPECT_EQ(storeObject(&copy), record);
  KvAgentItem fresh;
  EXPECT_EQ(fresh.getStartMethod(), KvAgentItem::START_UNKNOWN);
  EXPECT_EQ(fresh.getStartStatus(), 0);
  EXPECT_EQ(fresh.getAgentType(), KvAgentItem::REMOTE_AGENTS);
}

// A version 1 record ends after the two strings. The missing values take the defaults of a new
// item, and reading on for them would run into whatever follows.
TEST_F(AgentsTest, VersionOneItemHasNoStartMethodOrStatus) {
  std::string versionOne =
      ArchiveBytes().newClass(0, "KvAgentItem").version(1).str("Old").str("old.agt").str();
  auto item = loadObject<KvAgentItem>(versionOne);
  EXPECT_EQ(item->getStartMethod(), KvAgentItem::START_UNKNOWN);
  EXPECT_EQ(item->getStartStatus(), 0);
  // Storing always uses the current version: the old item comes out as version 2 with two zeros
  // added.
  EXPECT_EQ(hexOf(storeObject(item.get())),
            hexOf(ArchiveBytes().newClass(0, "KvAgentItem").version(2).str("Old").str("old.agt").u32(0).u32(0).str()));
}

TEST_F(AgentsTest, DefinitionRecord) {
  KvAgentInfo info;
  makeDefinition(info, "scan.agt");
  // The setter adds the closing backslash, so the record below holds the directory in that form.
  EXPECT_EQ(info.getBmpDir(), "C:\\PICS\\");
  std::string expected = ArchiveBytes()
                             .newClass(0, "KvAgentInfo")
                             .version(1)
                             .str("scan.agt")
                             .str("Scanner")
                             .str("scans the invoice")
                             .str("C:\\TOOLS\\SCAN.EXE")
                             .str("-q")
                             .u32(1)
                             // the address: a participant's record in place
                             .version(1)
                             .str("scan@x")
                             .u32(0)
                             .u32(0)
                             .version(2)
                             .str("Scan desk")
                             .str("")
                             .u32(0)
                             .u32(1)
                             .u32(1)
                             .str("C:\\PICS\\")
                             .str("scan.bmp")
                             .u16(1)
                             .newClass(0, "KvAgentInfoField")
                             .version(1)
                             .str("Invoice")
                             .str("doc")
                             .str("C:\\DATA\\inv.doc")
                             .str("inv.doc")
                             .str();
  EXPECT_EQ(hexOf(storeObject(&info)), hexOf(expected));
  auto loaded = loadObject<KvAgentInfo>(expected);
  EXPECT_EQ(loaded->getExecutable(), "C:\\TOOLS\\SCAN.EXE");
  EXPECT_EQ(loaded->getType(), KvAgentInfo::WORKFLOW_AGENT);
  // The source type was set to SHARED_AGENT, the 1 that stands just before the bitmap directory in
  // the record.
  EXPECT_FALSE(loaded->isPersonal());
  EXPECT_EQ(loaded->getAddress().getAuthoredName(), "Scan desk");
  EXPECT_EQ(loaded->getAddress().getEmailAddress(), "scan@x");
  ASSERT_TRUE(loaded->hasFields());
  auto* field = static_cast<KvAgentInfoField*>(loaded->getFieldArray().GetAt(0));
  EXPECT_EQ(field->getAssignmentStr(), "inv.doc");
  EXPECT_EQ(field->getHistory(), "");
}

// Patches numbers inside a stored record, because the usual setters take enum values and so would
// not normally produce these.
TEST_F(AgentsTest, TypesOutOfRangeReadAsZero) {
  KvAgentInfo info;
  std::string record = storeObject(&info);
  // Type sits after the version and five empty strings; the source type
  // after the address record.
  const size_t typeAt = 6 + 11 + 8 + 5;
  // The first offset is 30: 6 bytes of class tag, schema and name length, 11 for the name
  // KvAgentInfo, 8 for the version and one length byte for each of five empty strings. Adding the
  // type and the address record gives 69 for the source type.
  const size_t sourceAt = typeAt + 4 + 8 + 1 + 8 + 8 + 1 + 1 + 4 + 4;
  // Guards the offset computed by hand: a new definition has type 0, so four zero bytes must stand
  // here.
  ASSERT_EQ(record.substr(typeAt, 4), std::string(4, '\0'));
  // The length 4 is given because the text contains zero bytes and would otherwise end after the
  // first byte.
  record.replace(typeAt, 4, std::string("\x05\0\0\0", 4));
  record.replace(sourceAt, 4, std::string("\x03\0\0\0", 4));
  auto loaded = loadObject<KvAgentInfo>(record);
  EXPECT_EQ(loaded->getType(), KvAgentInfo::APPLICATION_AGENT);
  EXPECT_EQ(loaded->getSourceType(), KvAgentInfo::PERSONAL_AGENT);
  // The valid value 1 is read back as it is. This shows that the offset really hits the source
  // type and that the 3 above was turned into 0 on reading.
  record.replace(sourceAt, 4, std::string("\x01\0\0\0", 4));
  EXPECT_EQ(loadObject<KvAgentInfo>(record)->getSourceType(), KvAgentInfo::SHARED_AGENT);
}

TEST_F(AgentsTest, CopiesOfDefinitionsAndFields) {
  KvAgentInfo info;
  makeDefinition(info, "scan.agt");
  KvAgentInfo copy;
  // A field the copy already has must disappear, which the size of 1 below confirms.
  copy.getFieldArray().Add(new KvAgentInfoField);
  copy.copyInfo(&info);
  // A null source changes nothing, so the copy still equals the original afterwards.
  copy.copyInfo(nullptr);
  EXPECT_EQ(storeObject(&copy), storeObject(&info));
  ASSERT_EQ(copy.getFieldArray().GetSize(), 1);
  // The fields are copied as objects of their own, so that each definition can delete its own
  // without touching the other's.
  EXPECT_NE(copy.getFieldArray().GetAt(0), info.getFieldArray().GetAt(0));
  // The history has to be compared directly, since the stored records above do not contain it.
  EXPECT_EQ(static_cast<KvAgentInfoField*>(copy.getFieldArray().GetAt(0))->getHistory(),
            "not stored");
}

class AgentFilesTest : public PeopleTest {
 protected:
  void SetUp() override {
    PeopleTest::SetUp();
    for (const char* dir : {"local", "remote"})
      ASSERT_EQ(mkdir((workDir() + "/" + dir).c_str(), 0755), 0);
    setSetting(KvAgentItem::LOCAL_KEY, workWin("local"));
    // Set with a closing backslash, unlike the local directory, so the tests cover both forms a
    // setting can have.
    setSetting(KvAgentItem::REMOTE_KEY, workWin("remote") + "\\");
  }
  // The directory is relative to the work directory and may also be "." or a subdirectory, for
  // files that an item must not reach.
  void writeDefinition(const std::string& directory, const char* fileName) {
    KvAgentInfo info;
    makeDefinition(info, fileName);
    KvDbFile::saveObject(&info, workWin(directory + "\\" + fileName).c_str());
  }
  // Whether the item is valid, and the definition it reads.
  bool check(KvAgentItem& item, std::string* executable = nullptr) {
    // A local definition that isValid fills in. FALSE asks it not to show messages, so a test can
    // check many bad items without any boxes.
    KvAgentInfo info;
    BOOL valid = item.isValid(FALSE, &info);
    if (executable) *executable = info.getExecutable();
    return valid != 0;
  }
};

TEST_F(AgentFilesTest, AnItemFindsItsDefinitionInItsDirectory) {
  writeDefinition("remote", "scan.agt");
  KvAgentItem item;
  nameAgent(item, "Scanner", "scan.agt");
  std::string executable;
  EXPECT_TRUE(check(item, &executable));
  EXPECT_EQ(executable, "C:\\TOOLS\\SCAN.EXE");
  // The caller gets a new object and has to delete it.
  std::unique_ptr<KvAgentInfo> info(item.getAgentInfo(FALSE));
  EXPECT_EQ(info->getLabel(), "Scanner");
  EXPECT_TRUE(info->hasFields());
  // The local directory does not hold it.
  item.setAgentType(KvAgentItem::LOCAL_AGENTS);
  EXPECT_FALSE(check(item));
  writeDefinition("local", "scan.agt");
  EXPECT_TRUE(check(item));
  EXPECT_EQ(messageBoxes(), "");

  KvAgentItem none;
  // An item that names no agent is valid, so a step without an agent does not count as broken.
  EXPECT_TRUE(none.isValid(TRUE, nullptr));  // no agent named
}

TEST_F(AgentFilesTest, MissingDirectoryOrFileIsShownWhenAsked) {
  KvAgentItem item;
  nameAgent(item, "Scanner", "absent.agt");
  EXPECT_FALSE(item.isValid(FALSE, nullptr));
  EXPECT_EQ(messageBoxes(), "");
  EXPECT_FALSE(item.isValid(TRUE, nullptr));
  EXPECT_NE(messageBoxes().find("Cannot read the agent Scanner."), std::string::npos);

  KvRegData settings;
  // With the setting gone there is no directory to look in, which gets a message different from
  // that of a missing file.
  settings.deleteKey(KvAgentItem::REMOTE_KEY);
  EXPECT_FALSE(item.isValid(TRUE, nullptr));
  EXPECT_NE(messageBoxes().find("The agent directory is not set"), std::string::npos);
  // Even then an object comes back, an empty one, so callers have to look at its content and not
  // for null.
  std::unique_ptr<KvAgentInfo> empty(item.getAgentInfo(FALSE));
  EXPECT_EQ(empty->getExecutable(), "");
}

TEST_F(AgentFilesTest, TheFileNameCannotLeaveTheDirectory) {
  // Definitions beside and above the agent directory, named by a received
  // workflow.
  writeDefinition(".", "outside.agt");
  ASSERT_EQ(mkdir((workDir() + "/remote/sub").c_str(), 0755), 0);
  writeDefinition("remote\\sub", "inner.agt");
  // Covers both kinds of slash, a drive prefix, a device name, wildcards and two dots, which are
  // refused even inside a name such as a..b.agt.
  for (const char* name : {"..\\outside.agt", "../outside.agt", "sub\\inner.agt", "sub/inner.agt",
                           "C:outside.agt", "..", "a..b.agt", "NUL", "*.agt", "sc?n.agt"}) {
    KvAgentItem item;
    nameAgent(item, "Sneaky", name);
    EXPECT_FALSE(check(item)) << name;
  }
  // A wildcard name matched nothing and created nothing.
  writeDefinition("remote", "scan.agt");
  EXPECT_FALSE(exists(workDir() + "/remote/*.agt"));
  EXPECT_FALSE(exists(workDir() + "/remote/sc?n.agt"));
  CString path;
  // A directory with or without its closing backslash gives the same path, with exactly one
  // separator.
  EXPECT_TRUE(KvAgentItem::getAgentPath("C:\\AGENTS", "scan.agt", path));
  EXPECT_EQ(path, "C:\\AGENTS\\scan.agt");
  EXPECT_TRUE(KvAgentItem::getAgentPath("C:\\AGENTS\\", "scan.agt", path));
  EXPECT_EQ(path, "C:\\AGENTS\\scan.agt");
}

TEST_F(AgentFilesTest, UnreadableDefinitionsMakeTheItemInvalid) {
  writeDefinition("remote", "good.agt");
  std::string whole = readFile(workDir() + "/remote/good.agt");
  // A stamp with another minor version, used below to store a definition that is otherwise
  // complete.
  KvArchVersion newer;
  newer.setMinorVersion(1);
  KvAgentInfo definition;
  makeDefinition(definition, "late.agt");
  KvArchVersion stamp;
  TestItem notADefinition("x", 1);
  struct Case {
    const char* what;
    std::string content;
  } cases[] = {
      {"truncated", whole.substr(0, whole.size() - 5)},
      {"another version", storeObject(&newer, &definition)},
      {"another class", storeObject(&stamp, &notADefinition)},
      {"not an archive", "EXE=C:\\TOOLS\\SCAN.EXE\r\n"},
      {"empty", ""},
  };
  for (const Case& c : cases) {
    writeFile(workDir() + "/remote/bad.agt", c.content);
    KvAgentItem item;
    nameAgent(item, "Broken", "bad.agt");
    // A value that check() has to overwrite. The empty string afterwards shows that even a partly
    // read definition hands out no program to run.
    std::string executable = "unset";
    EXPECT_FALSE(check(item, &executable)) << c.what;
    EXPECT_EQ(executable, "") << c.what;  // nothing to run
    // Shown as the agent that cannot be read, like a missing file.
    size_t shown = messageBoxes().size();
    EXPECT_FALSE(item.isValid(TRUE, nullptr)) << c.what;
    EXPECT_NE(messageBoxes().find("Cannot read the agent Broken.", shown), std::string::npos)
        << c.what;
  }
  // A file error adds its own text; a directory in the file's place keeps
  // the reader trying for a while (a faster clock shortens it).
  ASSERT_EQ(mkdir((workDir() + "/remote/dir.agt").c_str(), 0755), 0);
  KvAgentItem item;
  nameAgent(item, "Folder", "dir.agt");
  vlm::setTimeScale(1000);
  EXPECT_FALSE(item.isValid(TRUE, nullptr));
  // Back to normal speed before the checks, so the faster clock covers only the one call that
  // waits.
  vlm::setTimeScale(1);
  std::string boxes = messageBoxes();
  EXPECT_NE(boxes.find("Cannot read the agent Folder. File access is denied"), std::string::npos)
      << boxes;
}
