// The agent pages of the kit as an author and a participant meet them: the
// agents of the local and remote directories (files from other desktops,
// so a damaged, foreign or locked one is left out), the row picked by what
// it shows in a sorted list, and the designer's agent choice page with its
// start methods, its "no agent" entry and what applying it writes into the
// item.
#include <chrono>

#include "KitTestSupport.h"
#include "kernel/desktop.h"
#include "vlmui/KvAgentsBasePage.h"
#include "vlmui/KvSelectAgentPage.h"
#include "xebase/foundation/KvArchVersion.h"
#include "xebase/foundation/KvDbFile.h"
#include "xebase/model/KvAgentInfo.h"
#include "xebase/model/KvAgentItem.h"
#include "xeglobal/KvRegData.h"

using namespace kittest;

namespace {

constexpr UINT IDD_AGENT_LIST = 313;

// A page of the list base with its own template.
class ListPage : public KvAgentsBasePage {
 public:
  ListPage() : KvAgentsBasePage(IDD_AGENT_LIST) {}
  CListBox& list() { return m_agentList; }
  std::vector<std::string> rows() {
    std::vector<std::string> labels;
    for (int i = 0; i < m_agentList.GetCount(); ++i)
      labels.push_back(static_cast<const char*>(reinterpret_cast<KvAgentInfo*>(m_agentList.GetItemData(i))->getLabel()));
    return labels;
  }
};

class SelectPage : public KvSelectAgentPage {
 public:
  CComboBox& agents() { return m_agentCombo; }
  CComboBox& methods() { return m_startCombo; }
  std::vector<std::string> rows() {
    std::vector<std::string> labels;
    for (int i = 0; i < m_agentCombo.GetCount(); ++i)
      labels.push_back(static_cast<const char*>(reinterpret_cast<KvAgentInfo*>(m_agentCombo.GetItemData(i))->getLabel()));
    return labels;
  }
  int rowLabelled(const char* label) {
    for (int i = 0; i < m_agentCombo.GetCount(); ++i)
      if (reinterpret_cast<KvAgentInfo*>(m_agentCombo.GetItemData(i))->getLabel() == label) return i;
    return -1;
  }
  // The user picks a row of the agent combo or the start-method combo.
  void pick(CComboBox& combo, int row) {
    combo.SetCurSel(row);
    SendMessage(WM_COMMAND, MAKEWPARAM(combo.GetDlgCtrlID(), CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo.m_hWnd));
  }
};

std::string textOf(CWnd& page, int nID) {
  CString text;
  page.GetDlgItemText(nID, text);
  return static_cast<const char*>(text);
}

class AgentPagesTest : public KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    for (const char* dir : {"/local", "/remote"}) ASSERT_EQ(::mkdir((work_.path() + dir).c_str(), 0755), 0);
    // The local directory without a trailing backslash: one is added.
    KvRegData settings;
    settings.setRegItem(KvAgentItem::LOCAL_KEY, win("local").c_str());
    settings.setRegItem(KvAgentItem::REMOTE_KEY, (win("remote") + "\\").c_str());
  }
  std::string win(const std::string& name) const { return vlm::windowsPath(work_.path() + "/" + name); }
  std::string host(const std::string& name) const { return work_.path() + "/" + name; }

  // An agent definition file as the designer saves one.
  void writeAgent(const std::string& file, const char* label, KvAgentInfo::KvAgentType type,
                  const char* program = "C:\\TOOLS\\RUN.EXE") {
    KvAgentInfo info;
    info.setFileName(file.substr(file.find('/') + 1).c_str());
    info.setLabel(label);
    info.setType(type);
    info.setDescription((std::string("does ") + label).c_str());
    info.setExecutable(program);
    KvDbFile::saveObject(&info, win(file).c_str());
  }
  // A stamp and an object archived one after the other.
  void writeArchive(const std::string& file, CObject* pStamp, CObject* pObject) {
    CFile out(host(file).c_str(), CFile::modeCreate | CFile::modeWrite);
    CArchive ar(&out, CArchive::store);
    ar << pStamp << pObject;
    ar.Close();
  }
  void nameAgent(KvAgentItem& item, const char* label, const char* file) {
    KvAgentInfo info;
    info.setLabel(label);
    info.setFileName(file);
    item.setAgentInfo(&info);
  }
  // The page shown in a sheet; the sheet is declared after its pages, so
  // it goes first.
  static void show(TestSheet& sheet, KvBaseTabbedDialogPage& page) {
    sheet.addPage(&page);
    ASSERT_TRUE(sheet.Create(IDD_SHEET));
    ASSERT_NE(page.m_hWnd, nullptr);
  }

  vlm::test::TempDirectory work_;
};

TEST_F(AgentPagesTest, DirectoriesListTheirReadableAgentFilesInLabelOrder) {
  writeAgent("remote/agt00001.shr", "Zeta", KvAgentInfo::WORKFLOW_AGENT);
  writeAgent("remote/agt00002.shr", "Alpha", KvAgentInfo::APPLICATION_AGENT);
  writeAgent("remote/agt00003.shr", "Mid", KvAgentInfo::LAUNCHER_AGENT);
  writeAgent("local/agt00004.loc", "Mine", KvAgentInfo::APPLICATION_AGENT);
  // Files the pattern does not find, and files that cannot be read.
  writeAgent("remote/agt00005.loc", "Local name", KvAgentInfo::APPLICATION_AGENT);
  writeAgent("remote/other.shr", "Other name", KvAgentInfo::APPLICATION_AGENT);
  std::string whole = vlm::test::readFile(host("remote/agt00001.shr"));
  vlm::test::writeFile(host("remote/agt00006.shr"), whole.substr(0, whole.size() - 6));
  vlm::test::writeFile(host("remote/agt00007.shr"), "EXE=C:\\EVIL.EXE\r\n");
  KvArchVersion newer;
  newer.setMinorVersion(1);
  KvAgentInfo later;
  later.setLabel("Later");
  writeArchive("remote/agt00008.shr", &newer, &later);
  KvArchVersion stamp;
  KvAgentItem notAnAgent;
  writeArchive("remote/agt00009.shr", &stamp, &notAnAgent);
  writeAgent("remote/agt00010.shr", "Locked", KvAgentInfo::APPLICATION_AGENT);
  ASSERT_EQ(::mkdir(host("remote/agt00011.shr").c_str(), 0755), 0);
  // Another desktop holds one file for longer than the reader waits; the
  // faster clock shortens the waiting, which still happens.
  CFile holder(host("remote/agt00010.shr").c_str(), CFile::modeRead | CFile::shareExclusive);

  ListPage page;
  page.setAgentItem(nullptr, nullptr);
  TestSheet sheet;
  show(sheet, page);
  vlm::setTimeScale(1000);
  auto started = std::chrono::steady_clock::now();
  page.showRemoteAgents();
  auto waited = std::chrono::steady_clock::now() - started;
  vlm::setTimeScale(1);
  EXPECT_GE(waited, std::chrono::milliseconds(100));
  EXPECT_EQ(page.rows(), (std::vector<std::string>{"Alpha", "Mid", "Zeta"}));
  EXPECT_EQ(page.getAgentCount(), 3);
  EXPECT_EQ(page.list().GetCurSel(), 0);
  for (int row = 0; row < page.list().GetCount(); ++row) {
    // Each row picks the agent it shows, whatever order the files came in.
    page.list().SetCurSel(row);
    ASSERT_NE(page.getSelectedAgent(), nullptr);
    EXPECT_EQ(std::string(page.getSelectedAgent()->getLabel()), page.rows()[row]);
    EXPECT_EQ(page.getSelectedAgent()->getSourceType(), KvAgentInfo::SHARED_AGENT);
  }
  holder.Close();

  page.setKind(KV_LOCAL_AGENTS);
  page.fillList();
  EXPECT_EQ(page.rows(), std::vector<std::string>{"Mine"});
  EXPECT_EQ(page.getSelectedAgent()->getSourceType(), KvAgentInfo::PERSONAL_AGENT);

  // No directory setting lists nothing.
  KvRegData().setRegItem(KvAgentItem::LOCAL_KEY, "");
  page.fillList();
  EXPECT_TRUE(page.rows().empty());
  EXPECT_EQ(page.getSelectedAgent(), nullptr);
}

TEST_F(AgentPagesTest, TheItemsOwnAgentIsListedOnlyWhenItsFileReads) {
  writeAgent("remote/agt00001.shr", "Scanner", KvAgentInfo::WORKFLOW_AGENT);
  struct Case {
    const char* file;
    std::vector<std::string> rows;
  } cases[] = {{"agt00001.shr", {"Scanner"}}, {"agt09999.shr", {}}, {"", {}}};
  for (const Case& c : cases) {
    KvAgentItem item;
    nameAgent(item, "Scanner", c.file);
    ListPage page;
    page.setAgentItem(&item, nullptr);
    TestSheet sheet;
    show(sheet, page);
    page.fillList();
    EXPECT_EQ(page.rows(), c.rows) << c.file;
  }
}

TEST_F(AgentPagesTest, ChoosingAnAgentAndItsStartMethod) {
  writeAgent("remote/agt00001.shr", "Workflow helper", KvAgentInfo::WORKFLOW_AGENT);
  writeAgent("remote/agt00002.shr", "Converter", KvAgentInfo::APPLICATION_AGENT, "C:\\TOOLS\\CONV.EXE");
  KvAgentItem item;
  nameAgent(item, "Workflow helper", "agt00001.shr");
  item.setStartMethod(KvAgentItem::START_OPEN_AND_DELIVERY);
  SelectPage page;
  page.setAgentItem(&item);
  TestSheet sheet;
  show(sheet, page);

  // The "no agent" entry, then the directory's agents by label; the item's
  // agent chosen with its start method.
  EXPECT_EQ(page.rows(), (std::vector<std::string>{"(No agent)", "Converter", "Workflow helper"}));
  EXPECT_EQ(page.agents().GetCurSel(), page.rowLabelled("Workflow helper"));
  EXPECT_EQ(std::string(page.getSelected()->getLabel()), "Workflow helper");
  EXPECT_EQ(page.methods().GetCount(), 3);
  EXPECT_EQ(page.methods().GetCurSel(), 2);
  EXPECT_EQ(textOf(page, IDC_KV_AGENT_DESCRIPTION), "does Workflow helper");
  EXPECT_FALSE(page.isModified());
  EXPECT_TRUE(page.GetExStyle() & WS_EX_CONTEXTHELP);

  // A start method goes into the item at once and marks the page.
  page.pick(page.methods(), 1);
  EXPECT_EQ(item.getStartMethod(), KvAgentItem::START_OPEN);
  EXPECT_TRUE(page.isModified());

  // An application agent has only the first start method, and the item's
  // becomes 0; the agent reaches the item when the page is applied.
  page.pick(page.agents(), page.rowLabelled("Converter"));
  EXPECT_EQ(std::string(page.getSelected()->getLabel()), "Converter");
  EXPECT_EQ(page.methods().GetCount(), 1);
  EXPECT_EQ(item.getStartMethod(), KvAgentItem::START_UNKNOWN);
  EXPECT_EQ(textOf(page, IDC_KV_AGENT_PROGRAM), "C:\\TOOLS\\CONV.EXE");
  EXPECT_EQ(item.getAgentFilename(), "agt00001.shr");
  page.OnOK();
  EXPECT_EQ(item.getAgentLabel(), "Converter");
  EXPECT_EQ(item.getAgentFilename(), "agt00002.shr");
  EXPECT_FALSE(page.isModified());

  // The "no agent" entry applied clears the item's agent.
  page.pick(page.agents(), page.rowLabelled("(No agent)"));
  EXPECT_TRUE(page.isNoAgent(page.getSelected()));
  EXPECT_EQ(textOf(page, IDC_KV_AGENT_PROGRAM), "");
  page.OnOK();
  EXPECT_EQ(item.getAgentLabel(), "");
  EXPECT_EQ(item.getAgentFilename(), "");
}

TEST_F(AgentPagesTest, AnEmptyRemoteDirectoryOffersNothingAndApplyingClearsTheAgent) {
  writeAgent("local/agt00001.loc", "Mine", KvAgentInfo::APPLICATION_AGENT);
  KvAgentItem item;
  nameAgent(item, "Gone", "agt00042.shr");
  SelectPage page;
  page.setAgentItem(&item);
  TestSheet sheet;
  show(sheet, page);
  EXPECT_TRUE(page.rows().empty());
  EXPECT_EQ(page.agents().GetCurSel(), -1);
  EXPECT_EQ(page.getSelected(), nullptr);
  EXPECT_EQ(page.methods().GetCount(), 1);
  EXPECT_EQ(textOf(page, IDC_KV_AGENT_DESCRIPTION), "");
  page.OnOK();
  EXPECT_EQ(item.getAgentLabel(), "");
  EXPECT_EQ(item.getAgentFilename(), "");
}

TEST_F(AgentPagesTest, TheTwoChoicePagesAnswerTheirOwnHelpTopics) {
  SelectPage designer;
  KvSelectStepAgentPage step;
  designer.setAgentItem(nullptr);
  step.setAgentItem(nullptr);
  TestSheet sheet;
  sheet.addPage(&designer);
  sheet.addPage(&step);
  ASSERT_TRUE(sheet.Create(IDD_SHEET));
  sheet.clickTab(1);
  EXPECT_EQ(designer.SendMessage(WM_HELPHITTEST), 312213);
  EXPECT_EQ(step.SendMessage(WM_HELPHITTEST), 412213);
}

}  // namespace
