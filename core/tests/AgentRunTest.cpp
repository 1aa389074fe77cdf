// Running agents: the auto-run rules of agent items, the command lines of
// agents (values from other desktops stay one argument each), and agent
// package files.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>

#include "ModelTest.h"
#include "kernel/desktop.h"
#include "kernel/faults.h"
#include "xebase/model/KvAgentInfo.h"
#include "xebase/model/KvAgentItem.h"
#include "xebase/foundation/KvDbFile.h"
#include "xebase/attachments/KvFileRecord.h"
#include "xebase/model/KvSnapShot.h"
#include "xebase/foundation/KvDatabaseDir.h"
#include "xebase/model/KvRuntimeRootKey.h"

namespace {

// Agents store their executable as a Windows path, so the host path of the helper program has to
// be converted.
std::string helperWin() {
  return vlm::windowsPath(vlm::test::binDir() + "/../tests/flowcore_testhelper");
}

// The lines a started helper wrote, waiting for the file (up to a minute:
// the machine may be busy).
std::vector<std::string> argumentsWritten(const std::string& hostFile) {
  // 600 rounds of 100 ms make the minute. The helper runs as a process of its own, so its file may
  // appear well after run() has returned.
  for (int i = 0; i < 600 && access(hostFile.c_str(), F_OK) != 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  // If the file never came, the stream does not open and the result is an empty list, which the
  // size checks of the callers then catch.
  std::ifstream in(hostFile);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

}  // namespace

// Gives each test its own agent and database directories and points the settings at them, so that
// items find the definitions made here and unpacked files land in the work directory.
class AgentRunTest : public ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    for (const char* dir : {"agents", "db"}) ASSERT_EQ(mkdir((workDir() + "/" + dir).c_str(), 0755), 0);
    setSetting(KvAgentItem::REMOTE_KEY, workWin("agents"));
    setSetting("Velmora1.0\\Path\\DB", workWin("db"));
    // The directory settings are cached, so a path from an earlier test could otherwise stay in
    // use.
    KvDatabaseDir::resetCachedSettings();
  }
  // A definition in the agent directory starting the helper.
  void define(const char* fileName, KvAgentInfo::KvAgentType type, const std::string& arguments) {
    KvAgentInfo info;
    info.setFileName(fileName);
    info.setExecutable(helperWin().c_str());
    info.setCommandLine(arguments.c_str());
    info.setType(type);
    // Saved in the directory that REMOTE_KEY names, where an item looks by default, and under the
    // file name the item will carry.
    KvDbFile::saveObject(&info, workWin(std::string("agents\\") + fileName).c_str());
  }
  // A host path, because the test opens the file itself.
  std::string outFile(const char* name) { return workDir() + "/" + name; }
};

// With no setting present, opening runs agents and delivery does not. The event also has to fit
// the item's start method: with delivery switched on, START_OPEN_AND_DELIVERY runs on delivery but
// START_OPEN does not. EVENT_RUN_NOW starts even a START_NEITHER item when neither setting is
// present.
TEST_F(AgentRunTest, AutoRunRules) {
  define("run.agt", KvAgentInfo::WORKFLOW_AGENT, "printf 1");
  using M = KvAgentItem::AgentStartMethod;
  struct Case {
    const char* open;      // setting, or null when the key is absent
    const char* delivery;
    M event;
    M method;
    bool runs;
  } cases[] = {
      {nullptr, nullptr, KvAgentItem::EVENT_OPEN, KvAgentItem::START_OPEN, true},
      {nullptr, nullptr, KvAgentItem::EVENT_OPEN, KvAgentItem::START_OPEN_AND_DELIVERY, true},
      {nullptr, nullptr, KvAgentItem::EVENT_OPEN, KvAgentItem::START_NEITHER, false},
      {nullptr, nullptr, KvAgentItem::EVENT_DELIVERY, KvAgentItem::START_OPEN_AND_DELIVERY, false},
      {nullptr, "1", KvAgentItem::EVENT_DELIVERY, KvAgentItem::START_OPEN_AND_DELIVERY, true},
      {nullptr, "1", KvAgentItem::EVENT_DELIVERY, KvAgentItem::START_OPEN, false},
      {"0", "1", KvAgentItem::EVENT_OPEN, KvAgentItem::START_OPEN, false},
      {"0", "0", KvAgentItem::EVENT_RUN_NOW, KvAgentItem::START_UNKNOWN, false},
      {"0", nullptr, KvAgentItem::EVENT_RUN_NOW, KvAgentItem::START_UNKNOWN, false},
      {"x", nullptr, KvAgentItem::EVENT_OPEN, KvAgentItem::START_OPEN, true},  // unreadable: on
      {nullptr, nullptr, KvAgentItem::EVENT_RUN_NOW, KvAgentItem::START_NEITHER, true},
  };
  Flow flow;
  std::unique_ptr<KvRuntimeRoot> instance(flow.root().asRuntimeObject("Olga", "olga@x"));
  for (const Case& c : cases) {
    KvRegData registry;
    // A null in the table means an absent key, so the values of the row before have to go.
    // Otherwise the "x" of the tenth row would still be set in the last one, which expects no
    // setting.
    registry.deleteKey(KvAgentItem::AUTORUN_OPEN_KEY);
    registry.deleteKey(KvAgentItem::AUTORUN_DELIVERY_KEY);
    if (c.open) setSetting(KvAgentItem::AUTORUN_OPEN_KEY, c.open);
    if (c.delivery) setSetting(KvAgentItem::AUTORUN_DELIVERY_KEY, c.delivery);
    // A new item for each row, because an item remembers in its start status that it has run.
    KvAgentItem item;
    KvAgentInfo name;
    name.setFileName("run.agt");
    item.setAgentInfo(&name);
    item.setStartMethod(c.method);
    EXPECT_EQ(item.run(instance.get(), c.event) != 0, c.runs) << c.open << " " << c.delivery;
    // The status follows the outcome: 1 after a start, and still 0 when the rules held the agent
    // back.
    EXPECT_EQ(item.getStartStatus(), c.runs ? 1 : 0);
  }
  // A delivery runs an item once.
  setSetting(KvAgentItem::AUTORUN_DELIVERY_KEY, "1");
  KvAgentItem item;
  KvAgentInfo name;
  name.setFileName("run.agt");
  item.setAgentInfo(&name);
  item.setStartMethod(KvAgentItem::START_OPEN_AND_DELIVERY);
  // The first delivery starts the agent and sets the status, and the second finds it set and
  // returns 0. Opening does not look at the status in this way.
  EXPECT_EQ(item.run(instance.get(), KvAgentItem::EVENT_DELIVERY), 1);
  EXPECT_EQ(item.run(instance.get(), KvAgentItem::EVENT_DELIVERY), 0);
  EXPECT_EQ(item.run(instance.get(), KvAgentItem::EVENT_OPEN), 1);  // opening still runs it
}

TEST_F(AgentRunTest, AStartThatFailsIsReportedAndCountsAsNotRun) {
  // Delivery is off by default. Without this, run() would return 0 because of the rules and never
  // try to start the program.
  setSetting(KvAgentItem::AUTORUN_DELIVERY_KEY, "1");
  KvAgentInfo info;
  info.setFileName("gone.agt");
  // The definition itself is saved and readable, so the failure comes from starting the program
  // and not from reading the agent.
  info.setExecutable("C:\\NOWHERE\\GONE.EXE");
  info.setType(KvAgentInfo::WORKFLOW_AGENT);
  KvDbFile::saveObject(&info, workWin("agents\\gone.agt").c_str());
  KvAgentItem item;
  item.setAgentInfo(&info);
  item.setStartMethod(KvAgentItem::START_OPEN_AND_DELIVERY);
  Flow flow;
  EXPECT_EQ(item.run(&flow.root(), KvAgentItem::EVENT_DELIVERY), 0);
  EXPECT_EQ(item.getStartStatus(), 0);  // the next delivery tries again
  // The log writes a backslash as two.
  EXPECT_NE(messageBoxes().find("Failed to run agent: \"C:\\\\NOWHERE\\\\GONE.EXE\""),
            std::string::npos)
      << messageBoxes();
}

TEST_F(AgentRunTest, KeysAndFilesStayOneArgumentEach) {
  // A workflow agent gets the instance key last; a quote or blank in the
  // key (the sender's name comes from another desktop) stays inside it.
  std::string out = outFile("key.txt");
  KvAgentInfo agent;
  agent.setExecutable(helperWin().c_str());
  // The helper takes the word args and an output file, then writes the arguments that follow them,
  // one to a line.
  agent.setCommandLine(("args " + out).c_str());
  agent.setType(KvAgentInfo::WORKFLOW_AGENT);
  Flow flow;
  std::unique_ptr<KvRuntimeRoot> instance(flow.root().asRuntimeObject("Olga", "olga@x"));
  // Holds the characters that are hard to quote on a Windows command line: blanks, quotes and a
  // backslash at the end, which would escape a closing quote placed right after it.
  instance->getDatabaseKey()->setName("Ann \"the boss\" Lee\\");
  CString key;
  instance->getKeyString(key);
  ASSERT_EQ(agent.run(instance.get()), 1);
  std::vector<std::string> arguments = argumentsWritten(out);
  ASSERT_EQ(arguments.size(), 1u);
  EXPECT_EQ(arguments[0], static_cast<const char*>(key));

  // Without an instance: the fields' files, blanks and all.
  out = outFile("files.txt");
  agent.setCommandLine(("args " + out).c_str());
  for (const char* file : {"C:\\My Docs\\a b.doc", "plain.txt", ""}) {
    auto* field = new KvAgentInfoField;
    field->setRealFileName(file);
    agent.getFieldArray().Add(field);
  }
  // Still a workflow agent, but with no instance there is no key to pass, so the files of its
  // fields take that place.
  ASSERT_EQ(agent.run(), 1);
  arguments = argumentsWritten(out);
  // Three fields but two arguments: the field with an empty file name is left out and does not
  // become an empty argument.
  ASSERT_EQ(arguments.size(), 2u);
  EXPECT_EQ(arguments[0], "C:\\My Docs\\a b.doc");
  EXPECT_EQ(arguments[1], "plain.txt");

  // An application agent without fields: its own arguments only.
  out = outFile("app.txt");
  // No type is set, since a new definition is an application agent. A new object is also needed
  // because the one above already has fields.
  KvAgentInfo application;
  application.setExecutable(helperWin().c_str());
  application.setCommandLine(("args " + out).c_str());
  ASSERT_EQ(application.run(instance.get()), 1);
  EXPECT_TRUE(argumentsWritten(out).empty());
  KvAgentInfo launcher;
  launcher.setType(KvAgentInfo::LAUNCHER_AGENT);
  // A launcher agent with no executable reports 0, not started.
  EXPECT_EQ(launcher.run(instance.get()), 0);
}

TEST_F(AgentRunTest, PackagesCarryTheFieldFiles) {
  writeFile(workDir() + "/inv.doc", "invoice bytes");
  KvAgentInfo info;
  info.setFileName("pack.agt");
  info.setLabel("Packed");
  // The file to read when packing, and the name it travels under. The third row names a target two
  // directories up, as a package from elsewhere could.
  struct Field {
    const char* real;
    const char* packed;
  } fields[] = {
      {"inv.doc", "inv.doc"},
      {"missing.doc", "missing.doc"},
      {"inv.doc", "..\\..\\escape.doc"},
  };
  for (const Field& f : fields) {
    auto* field = new KvAgentInfoField;
    field->setRealFileName(workWin(f.real).c_str());
    field->setAssignmentStr(f.packed);
    info.getFieldArray().Add(field);
  }
  CString package;
  ASSERT_EQ(info.pack(package, workWin().c_str()), 1);
  // The caller gets the path of the new package, created in the given directory with a name that
  // starts with AGT.
  EXPECT_EQ(package.Find(workWin("AGT").c_str()), 0);

  // Unpacked twice: the second copy of inv.doc gets a name of its own.
  for (int round = 0; round < 2; ++round) {
    // Unpacking writes the field files into the database directory and sets each field to the path
    // its file got there.
    std::unique_ptr<KvAgentInfo> unpacked(KvAgentInfo::createObject(package));
    ASSERT_TRUE(unpacked);
    EXPECT_EQ(unpacked->getLabel(), "Packed");
    auto real = [&](int i) {
      return std::string(static_cast<const char*>(
          static_cast<KvAgentInfoField*>(unpacked->getFieldArray()[i])->getRealFileName()));
    };
    if (round == 0) {
      EXPECT_EQ(real(0), workWin("db\\inv.doc"));
      EXPECT_EQ(real(2), workWin("db\\escape.doc"));  // never outside the directory
    } else {
      // The first round left inv.doc in place. The second has to choose another name that still
      // starts with inv, so that the earlier file is not overwritten.
      EXPECT_NE(real(0), workWin("db\\inv.doc"));
      EXPECT_EQ(real(0).find(workWin("db\\inv")), 0u);
    }
    EXPECT_EQ(real(1), "");  // missing when packed: length 0
    // Checked in both rounds, so the renamed copy has to hold the full content too.
    EXPECT_EQ(readFile(vlm::hostPath(real(0))), "invoice bytes");
  }

  // A package cut short inside a file's bytes is refused.
  std::string bytes = readFile(vlm::hostPath(static_cast<const char*>(package)));
  // The third field is packed last, with the 13 bytes of "invoice bytes". Cutting 3 leaves 10,
  // fewer than the stored length says.
  writeFile(vlm::hostPath(static_cast<const char*>(package)), bytes.substr(0, bytes.size() - 3));
  EXPECT_EQ(KvAgentInfo::createObject(package), nullptr);
  EXPECT_EQ(KvAgentInfo::createObject(workWin("nothing.pkg").c_str()), nullptr);
  // A package that cannot be made is reported.
  CString nowhere;
  EXPECT_EQ(info.pack(nowhere, workWin("no such directory").c_str()), 0);
}

TEST_F(AgentRunTest, APackageCutShortLeavesNothing) {
  // A directory for the package alone, so that being empty means that no part of it was left. The
  // packed file lies outside.
  ASSERT_EQ(mkdir((workDir() + "/out").c_str(), 0755), 0);
  writeFile(workDir() + "/inv.doc", "invoice bytes");
  KvAgentInfo info;
  info.setLabel("Packed");
  auto* field = new KvAgentInfoField;
  field->setRealFileName(workWin("inv.doc").c_str());
  info.getFieldArray().Add(field);
  // The disk fills up while the definition, a length or a file's bytes are
  // written.
  for (int write = 1; write <= 3; ++write) {
    // Each round lets a different write to the package fail, first the first, then the second,
    // then the third.
    ASSERT_TRUE(vlm::setFaultPlan("write:" + std::to_string(write) + ":112:/out/AGT"));
    // Filled beforehand, so that the empty string checked below shows that pack() cleared it and
    // did not merely leave it alone.
    CString package = "left over";
    EXPECT_EQ(info.pack(package, workWin("out").c_str()), 0) << write;
    // Makes sure the planned write was really reached; pack() could also have returned 0 for
    // another reason.
    EXPECT_TRUE(vlm::faultStruck()) << write;
    // The plan is cleared before the checks so that it cannot strike in later file operations.
    vlm::setFaultPlan("");
    EXPECT_EQ(package, "") << write;
    EXPECT_TRUE(std::filesystem::is_empty(workDir() + "/out")) << write;
  }
  CString package;
  // The same definition packs once no fault is planned, so the failures above came from the fault
  // alone.
  EXPECT_EQ(info.pack(package, workWin("out").c_str()), 1);
  EXPECT_FALSE(std::filesystem::is_empty(workDir() + "/out"));
}

TEST_F(AgentRunTest, AnApplicationAgentGetsTheFilesItsFieldsName) {
  std::unique_ptr<KvRuntimeRoot> instance = atAnn();
  // One path has blanks and quotes and the other ends in a backslash, so both need care when the
  // command line is put together.
  for (auto [label, path] : {std::pair{"Invoice", "C:\\In Box\\inv \"1\".doc"},
                             std::pair{"Order", "C:\\orders\\"}}) {
    auto* record = new KvFileRecord(path, "app");
    record->setLabel(label);
    // The agent looks for its files among the attachments of the instance's current snapshot.
    instance->getCurSnapShot()->getAttachments().Add(record);
  }
  std::string out = outFile("app.txt");
  KvAgentInfo agent;
  agent.setExecutable(helperWin().c_str());
  agent.setCommandLine(("args " + out).c_str());
  for (const char* name : {"Invoice", "Order"}) {
    auto* field = new KvAgentInfoField;
    // Only a name and no file: the path has to come from the attachment whose label equals the
    // field's name, and the arguments follow the order of the fields.
    field->setName(name);
    agent.getFieldArray().Add(field);
  }
  ASSERT_EQ(agent.run(instance.get()), 1);
  std::vector<std::string> arguments = argumentsWritten(out);
  ASSERT_EQ(arguments.size(), 2u);
  EXPECT_EQ(arguments[0], "C:\\In Box\\inv \"1\".doc");
  EXPECT_EQ(arguments[1], "C:\\orders\\");

  // A field without its attachment: the agent does not start.
  auto* missing = new KvAgentInfoField;
  missing->setName("Receipt");
  agent.getFieldArray().Add(missing);
  // The two fields that do have attachments do not help. One missing file stops the start, and the
  // message names the field.
  EXPECT_EQ(agent.run(instance.get()), 0);
  EXPECT_NE(messageBoxes().find("Missing attachment - Receipt."), std::string::npos);
}

TEST_F(AgentRunTest, ALongAgentNameFromAnotherDesktopIsCutInItsMessage) {
  KvAgentInfo named;
  // The label goes into the message text, and 400 characters are more than the message takes.
  named.setLabel(std::string(400, 'x').c_str());
  // No such definition exists, which makes isValid show the message that carries the label.
  named.setFileName("absent.agt");
  KvAgentItem item;
  item.setAgentInfo(&named);
  EXPECT_FALSE(item.isValid(TRUE, nullptr));
  std::string boxes = messageBoxes();
  size_t at = boxes.find("Cannot read the agent x");
  ASSERT_NE(at, std::string::npos) << boxes;
  EXPECT_EQ(boxes.find(std::string(400, 'x')), std::string::npos);  // cut, not overrun
}
