// The kit's owner-drawn lists in a dialog, as a page fills and the user
// sees them: the sort orders, the item height, the horizontal extent that
// only grows, the icons beside agents, users and roles (none for an agent
// of another type or the "no agent" entry), the response marker that
// follows the selection until a response is chosen, and the spin button's
// callback after its own step.
#include "KitTestSupport.h"
#include "Pictures.h"
#include "vlmui/KvOwnerDrawLists.h"
#include "vlmui/KvSpinButton.h"
#include "xebase/model/KvAgentInfo.h"
#include "xebase/model/KvEMailUserInfo.h"
#include "xebase/model/KvRoleInfo.h"

using namespace kittest;

namespace {

constexpr UINT IDD_LISTS = 310;
constexpr int IDC_STRINGS = 130, IDC_USERS = 131, IDC_AGENTS = 132, IDC_AGENT_COMBO = 133, IDC_RESPONSES = 134,
              IDC_SPIN = 135, IDC_SPIN_EDIT = 136;
constexpr UINT IDI_RESPONSE = 120;

std::unique_ptr<KvAgentInfo> agent(const char* label, int type, const char* program = "run.exe") {
  auto a = std::make_unique<KvAgentInfo>();
  a->setLabel(label);
  a->setType(static_cast<KvAgentInfo::KvAgentType>(type));
  a->setExecutable(program);
  return a;
}

class OwnerDrawListsTest : public KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    ASSERT_TRUE(dialog_.Create(IDD_LISTS));
    ASSERT_TRUE(strings_.SubclassDlgItem(IDC_STRINGS, &dialog_));
    ASSERT_TRUE(users_.SubclassDlgItem(IDC_USERS, &dialog_));
    ASSERT_TRUE(agents_.SubclassDlgItem(IDC_AGENTS, &dialog_));
    ASSERT_TRUE(agentCombo_.SubclassDlgItem(IDC_AGENT_COMBO, &dialog_));
    ASSERT_TRUE(responses_.SubclassDlgItem(IDC_RESPONSES, &dialog_));
    ASSERT_TRUE(spin_.SubclassDlgItem(IDC_SPIN, &dialog_));
  }
  void TearDown() override {
    dialog_.DestroyWindow();
    KitTest::TearDown();
  }
  template <class List>
  static std::vector<CString> shown(List& list) {
    std::vector<CString> texts;
    for (int i = 0; i < list.GetCount(); ++i) texts.push_back(textOf(list, list.GetItemData(i)));
    return texts;
  }
  static CString textOf(KvUserRoleListBox&, DWORD_PTR data) {
    return KvUserRoleListBox::getDisplayName(reinterpret_cast<CObject*>(data));
  }
  static CString textOf(KvStringListBox&, DWORD_PTR data) { return *reinterpret_cast<CString*>(data); }
  static CString textOf(KvAgentListBox&, DWORD_PTR data) { return reinterpret_cast<KvAgentInfo*>(data)->getLabel(); }
  static CString textOf(KvAgentComboBox&, DWORD_PTR data) { return reinterpret_cast<KvAgentInfo*>(data)->getLabel(); }
  static void click(CWnd& wnd, CPoint at, UINT keys = 0) {
    wnd.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON | keys, MAKELPARAM(at.x, at.y));
    wnd.SendMessage(WM_LBUTTONUP, keys, MAKELPARAM(at.x, at.y));
  }
  static void clickRow(CListBox& list, int row) {
    CRect r;
    list.GetItemRect(row, &r);
    click(list, r.CenterPoint());
  }
  static int extentOf(CWnd& list) { return static_cast<int>(list.SendMessage(LB_GETHORIZONTALEXTENT)); }
  int averageCharWidth(CWnd& list) {
    CClientDC dc(&list);
    CFont* pOld = dc.SelectObject(list.GetFont());
    TEXTMETRIC tm{};
    dc.GetTextMetrics(&tm);
    dc.SelectObject(pOld);
    return tm.tmAveCharWidth;
  }

  KvBaseDialog dialog_{IDD_LISTS};
  KvStringListBox strings_;
  KvUserRoleListBox users_;
  KvAgentListBox agents_;
  KvAgentComboBox agentCombo_;
  KvResponseListBox responses_;
  KvSpinButton spin_;
};

TEST_F(OwnerDrawListsTest, ItemsAreSortedByTheirTextsAndUsersBeforeRoles) {
  CString b("b"), upperA("A"), lowerA("a");
  for (CString* s : {&b, &upperA, &lowerA}) strings_.addItem(s);
  EXPECT_EQ(shown(strings_), (std::vector<CString>{"A", "a", "b"}));

  KvWFRoleInfo alpha("Alpha", KvWFRoleInfo::SYSTEM_ROLE), beta("beta", KvWFRoleInfo::PERSONAL_ROLE);
  KvEMailUserInfo zed("Zed", "zed@x", 0), bob("Bob", "bob@x", 0);
  users_.addItem(&alpha);
  users_.addItem(&zed);
  users_.addItem(&beta);
  users_.addItem(&bob);
  EXPECT_EQ(shown(users_), (std::vector<CString>{"Bob", "Zed", "Alpha", "beta"}));
  // Inserting puts the object where it is asked to, sorted or not.
  KvEMailUserInfo amy("Amy", "amy@x", 0);
  EXPECT_EQ(users_.insertItem(3, &amy), 3);
  EXPECT_EQ(shown(users_)[3], "Amy");

  auto late = agent("late", 0), early = agent("Early", 1), mid = agent("middle", 2);
  for (KvAgentInfo* a : {late.get(), early.get(), mid.get()}) {
    agents_.addItem(a);
    agentCombo_.addItem(a);
  }
  EXPECT_EQ(shown(agents_), (std::vector<CString>{"Early", "late", "middle"}));
  EXPECT_EQ(shown(agentCombo_), (std::vector<CString>{"Early", "late", "middle"}));

  // Every item is 19 pixels high, though the dialog made the lists first.
  EXPECT_EQ(strings_.GetItemHeight(0), 19);
  EXPECT_EQ(users_.GetItemHeight(0), 19);
  EXPECT_EQ(agentCombo_.GetItemHeight(0), 19);
}

TEST_F(OwnerDrawListsTest, ALongerTextWidensTheScrollRangeAndAShorterOneNeverNarrowsIt) {
  const int avg = averageCharWidth(strings_);
  ASSERT_GT(avg, 0);
  CString shortText("ab"), longText("a rather longer response text"), middle("a middle one");
  strings_.addItem(&shortText);
  strings_.UpdateWindow();
  EXPECT_EQ(extentOf(strings_), (2 + 3) * avg);
  strings_.addItem(&longText);
  strings_.UpdateWindow();
  const int widest = (longText.GetLength() + 3) * avg;
  EXPECT_EQ(extentOf(strings_), widest);
  strings_.addItem(&middle);
  strings_.Invalidate();
  strings_.UpdateWindow();
  EXPECT_EQ(extentOf(strings_), widest);

  // Agents count the icon and the item height; one without an icon counts
  // it as 1 pixel, users and roles as 19.
  auto odd = agent("Odd type agent", 7);
  agents_.addItem(odd.get());
  agents_.UpdateWindow();
  EXPECT_EQ(agents_.getTypeBitmap(odd.get()), nullptr);
  EXPECT_EQ(extentOf(agents_), (14 + 3) * avg + 1 + 5 + 19);
  auto typed = agent("Workflow agent with a long label", 1);
  agents_.addItem(typed.get());
  agents_.Invalidate();
  agents_.UpdateWindow();
  ASSERT_NE(agents_.getTypeBitmap(typed.get()), nullptr);
  EXPECT_EQ(extentOf(agents_), (32 + 3) * avg + 16 + 5 + 19);
}

TEST_F(OwnerDrawListsTest, EachItemShowsItsOwnIcon) {
  // The entry that stands for no agent has no icon; a program makes it a
  // real agent again.
  auto none = agent("(No agent)", 0, ""), named = agent("(No agent)", 0), app = agent("Mailer", 0),
       flow = agent("Router", 1), launcher = agent("Starter", 2), odd = agent("Other", 9);
  EXPECT_EQ(agentCombo_.getTypeBitmap(none.get()), nullptr);
  EXPECT_NE(agentCombo_.getTypeBitmap(named.get()), nullptr);
  for (KvAgentInfo* a : {none.get(), app.get(), flow.get(), launcher.get(), odd.get()}) {
    agentCombo_.addItem(a);
    agents_.addItem(a);
  }
  agentCombo_.SetCurSel(1);

  // A role list mixing types makes its role bitmap again between items.
  KvWFRoleInfo personal("Clerks", KvWFRoleInfo::PERSONAL_ROLE), shared("Managers", KvWFRoleInfo::SHARED_ROLE),
      system("Originator", KvWFRoleInfo::SYSTEM_ROLE), personal2("Drivers", KvWFRoleInfo::PERSONAL_ROLE);
  KvEMailUserInfo ann("Ann", "ann@x", 0);
  for (CObject* o : std::initializer_list<CObject*>{&personal, &shared, &system, &personal2, &ann}) users_.addItem(o);
  users_.SetCurSel(0);

  CString first("Approve"), second("Reject"), third("Ask again");
  for (CString* s : {&first, &second, &third}) responses_.addItem(s);
  {
    CClientDC dc(&responses_);
    responses_.setIcon(&dc, IDI_RESPONSE);
  }
  ASSERT_NE(responses_.getIconBitmap(), nullptr);
  CString a("alpha"), b("beta");
  strings_.addItem(&a);
  strings_.addItem(&b);
  strings_.SetCurSel(1);
  dialog_.UpdateWindow();
  EXPECT_EQ(differencesFromGolden(dialog_.m_hWnd, "lists-icons.png"), 0);
}

TEST_F(OwnerDrawListsTest, TheMarkedResponseKeepsItsIconWhileTheSelectionMoves) {
  CString first("Approve"), second("Reject"), third("Ask again");
  for (CString* s : {&first, &second, &third}) responses_.addItem(s);
  CClientDC dc(&responses_);
  responses_.setIcon(&dc, IDI_RESPONSE);

  // Before an answer the icon follows the user's selection.
  clickRow(responses_, 1);
  dialog_.UpdateWindow();
  EXPECT_EQ(differencesFromGolden(responses_.m_hWnd, "responses-following.png"), 0);

  // Chosen with its mark, it stays on the response while the user moves on.
  EXPECT_EQ(responses_.selectResponse("Ask again", TRUE), 2);
  EXPECT_EQ(responses_.getMarked(), 2);
  clickRow(responses_, 0);
  EXPECT_EQ(responses_.GetCurSel(), 0);
  dialog_.UpdateWindow();
  EXPECT_EQ(differencesFromGolden(responses_.m_hWnd, "responses-marked.png"), 0);

  // Texts compare exactly; without the mark no response is marked.
  EXPECT_EQ(responses_.selectResponse("ask again", TRUE), -1);
  EXPECT_EQ(responses_.getMarked(), -1);
  EXPECT_EQ(responses_.selectResponse("Reject", FALSE), 1);
  EXPECT_EQ(responses_.getMarked(), -1);
  responses_.setIcon(&dc, 0);
  EXPECT_EQ(responses_.getIconBitmap(), nullptr);
}

std::vector<int> g_spinPositions;

void spinPressed(DWORD_PTR data) {
  auto* spin = reinterpret_cast<KvSpinButton*>(data);
  g_spinPositions.push_back(spin->GetPos());
}

TEST_F(OwnerDrawListsTest, EachPressOnTheSpinButtonCallsBackAfterItsStep) {
  g_spinPositions.clear();
  spin_.SetRange(0, 10);
  spin_.SetPos(3);
  CRect r;
  spin_.GetClientRect(&r);
  CPoint up(r.CenterPoint().x, r.top + 2), down(r.CenterPoint().x, r.bottom - 2);

  // No data set: the control steps and nobody is called.
  spin_.setCallback(spinPressed, 0);
  click(spin_, up);
  EXPECT_EQ(spin_.GetPos(), 4);
  EXPECT_TRUE(g_spinPositions.empty());

  spin_.setCallback(spinPressed, reinterpret_cast<DWORD_PTR>(&spin_));
  click(spin_, up);
  click(spin_, down);
  click(spin_, down);
  EXPECT_EQ(g_spinPositions, (std::vector<int>{5, 4, 3}));
  EXPECT_EQ(dialog_.GetDlgItemInt(IDC_SPIN_EDIT), 3u);
}

}  // namespace
