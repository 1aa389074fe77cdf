// The step's responses page and the standard responses: what the author
// sees and moves between the two lists, what OK gives the step, its routes
// and the registry, and the registry list itself (bounded when read, written
// whole in one transaction and only when it changed).
#include <functional>

#include "DialogDriving.h"
#include "KitTestSupport.h"
#include "Pictures.h"
#include "help/helplog.h"
#include "registry/winreg.h"
#include "vlmui/KvStdResponses.h"
#include "vlmui/KvStdResponsesDialog.h"
#include "vlmui/KvStepPropResponsesPage.h"
#include "vlmui/KvTextEntryDialog.h"
#include "xebase/model/KvAuthorControl.h"
#include "xebase/model/KvRuntimeRoot.h"
#include "xebase/model/KvTwayRouteData.h"
#include "xebase/model/KvUserStepData.h"
#include "xeglobal/Errreg.h"
#include "xeglobal/KvRegData.h"

using namespace kittest;
using namespace kitdrive;

namespace {

// Turns an MFC string array into the vector type the tests compare, keeping order and repeats.
Texts texts(const CStringArray& list) {
  Texts all;
  for (INT_PTR i = 0; i < list.GetSize(); ++i) all.push_back(static_cast<const char*>(list[i]));
  return all;
}

// Reads the list afresh from the registry on each call, so a comparison shows what was really
// written and not what a page or dialog still holds.
Texts stored() {
  CStringArray list;
  kvLoadStdResponses(list);
  return texts(list);
}

// Ignores whether anything was written, since saving the list that is already stored returns FALSE
// and is no failure.
void store(const Texts& list) {
  CStringArray array;
  for (const std::string& text : list) array.Add(text.c_str());
  kvSaveStdResponses(array);
}

// The registry's own client, failing its n-th write.
class FailingRegistry : public KvRegData {
 public:
  // Writes are counted from 1, so 0 stands for a client that does not fail.
  explicit FailingRegistry(int failAt) : m_failAt(failAt) {}
  using KvRegData::setRegItem;
  // The count goes up before the comparison and the throw comes before the real write, so the
  // failing item itself is not written. With failAt 2, one write succeeds and the second throws.
  void setRegItem(const char* key, const char* text) override {
    if (++m_writes == m_failAt) throwRegistryError(ERROR_ACCESS_DENIED, __LINE__, __FILE__);
    KvRegData::setRegItem(key, text);
  }
  int m_failAt;
  int m_writes = 0;
};

// A page that counts the document's marks and the standard list's writes,
// and may write through a registry client of the test's.
class TestResponsesPage : public KvStepPropResponsesPage {
 public:
  int m_documentMarks = 0;
  // One entry for each call of storeStandard, true if the list was really written. This tells
  // "asked but unchanged" apart from "not asked at all".
  std::vector<bool> m_writes;
  // Null means the default client. A test that sets it keeps the client alive until the page has
  // finished its OK.
  KvRegData* m_pRegistry = nullptr;

 protected:
  void documentModified() override { ++m_documentMarks; }
  BOOL storeStandard(const CStringArray& list) override {
    // Entered as false beforehand, so a write that throws still leaves its entry and the count of
    // calls stays right.
    m_writes.push_back(false);
    BOOL written = m_pRegistry ? kvSaveStdResponses(list, *m_pRegistry) : kvSaveStdResponses(list);
    m_writes.back() = written;
    return written;
  }
};

// Gives each test a workflow with two steps, Ann and Bob, and a route from the first to the
// second. The page is shown for Ann, so that route is the one her responses can affect. The
// standard responses live in the registry, and tests set and read them with store() and stored().
class StepResponsesTest : public KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    CString name = "Review", org = "Olga", address = "olga@x";
    root_.reset(KvAuthorControl().createTaskway(name, KvRoot::OWNER_LOCAL_STORE, org, address, KvRoot::TYPE_NEW));
    step_ = root_->newUserStepData("Ann", KvStepData::ORDINARY_STEP);
    KvUserStepData* next = root_->newUserStepData("Bob", KvStepData::ORDINARY_STEP);
    route_ = root_->newKvTwayRouteData("", step_, next);
  }
  void TearDown() override {
    // The workflow is destroyed before the base class takes its environment down, and the step and
    // route pointers are not used after this.
    root_.reset();
    KitTest::TearDown();
  }
  // Replaces the step's list directly in the model, so it is to be called before show(); a page
  // already open would not notice.
  void responses(const Texts& list) {
    CStringArray& own = step_->getProperties().getResponses();
    own.RemoveAll();
    for (const std::string& text : list) own.Add(text.c_str());
  }
  // The step is set before the sheet is created, as the page loads its lists from it at that time.
  // The page's modified flag is not touched here, so a test can check that loading leaves it
  // clear.
  void show(KvBaseTabbedDialog& sheet, TestResponsesPage& page, UINT nIDSheet = IDD_SHEET) {
    page.setUserStep(step_);
    sheet.addPage(&page);
    ASSERT_TRUE(sheet.Create(nIDSheet));
    ASSERT_TRUE(page.isInitialised());
  }
  static Texts stepList(CWnd& page) { return items(::GetDlgItem(page.m_hWnd, IDC_KV_STEP_RESPONSES)); }
  static Texts stdList(CWnd& page) { return items(::GetDlgItem(page.m_hWnd, IDC_KV_STD_RESPONSES)); }
  // The texts of the message boxes shown since the last call.
  Texts boxes() { return boxLog_.shown(); }
  // Each rule is one line with the answer first and then a pattern for the box's text, where *
  // stands for any run of characters. "YES *" therefore answers every question with Yes.
  static void answerBoxes(const std::string& rules) { BoxLog::answer(rules); }

  std::unique_ptr<KvRuntimeRoot> root_;
  KvUserStepData* step_ = nullptr;
  KvTwayRouteData* route_ = nullptr;
  BoxLog boxLog_;
};

TEST_F(StepResponsesTest, TheExactSearchTellsTextsThatDifferOnlyInCaseApart) {
  KvBaseDialog dialog(IDD_FOCUS);
  ASSERT_TRUE(dialog.Create(IDD_FOCUS));
  CListBox list;
  // Created without LBS_SORT, so the indexes are the order of adding: yes 0, Maybe 1, Yes 2, YES
  // 3. A sorted list would change the expected numbers.
  ASSERT_TRUE(list.Create(WS_CHILD | LBS_NOTIFY, CRect(0, 0, 50, 50), &dialog, 200));
  for (const char* text : {"yes", "Maybe", "Yes", "YES"}) list.AddString(text);
  const struct {
    const char* text;
    int index;
  } cases[] = {{"yes", 0}, {"Yes", 2}, {"YES", 3}, {"yEs", -1}, {"maybe", -1}, {"Maybe", 1}, {"No", -1}};
  // The list box's own exact search ignores case and would find "yEs" and "maybe". Both must give
  // -1 here.
  for (const auto& c : cases) EXPECT_EQ(kvFindExactString(list, c.text), c.index) << c.text;
  dialog.DestroyWindow();
}

TEST_F(StepResponsesTest, TheStoredListIsReadBoundedAndWrittenOnlyWhenItChanged) {
  // No key: no standard responses; the first write makes the key even for
  // an empty list, and writes nothing the second time.
  EXPECT_TRUE(stored().empty());
  CStringArray none;
  EXPECT_TRUE(kvSaveStdResponses(none));
  EXPECT_TRUE(KvRegData().existRegItem(kvStdResponsesKey()));
  EXPECT_FALSE(kvSaveStdResponses(none));

  store({"Approve", "Reject", "approve"});
  EXPECT_EQ(stored(), (Texts{"Approve", "Reject", "approve"}));
  CStringArray same;
  for (const char* text : {"Approve", "Reject", "approve"}) same.Add(text);
  EXPECT_FALSE(kvSaveStdResponses(same));
  // Takes out "Reject". The list gets shorter, so its old last entry in the registry has to go as
  // well as the texts moving up.
  same.RemoveAt(1);
  EXPECT_TRUE(kvSaveStdResponses(same));
  EXPECT_EQ(stored(), (Texts{"Approve", "approve"}));
  EXPECT_EQ(KvRegData().getSubKeyCnt(kvStdResponsesKey()), 2) << "no numbered key of the longer list is left";

  // What another program put there: an over-long text and an empty one are
  // left out, a missing number is skipped, and the count of sub-keys ends
  // the reading.
  KvRegData registry;
  CString key = kvStdResponsesKey();
  // The stored list takes numbers 0 and 1, so these entries follow it. With 2, 3, 4 and 6 there
  // are six sub-keys and the reader tries 0 to 5: 2 is too long, 3 is empty, 4 is just within the
  // limit, 5 is missing, and 6 is not reached.
  registry.setRegItem(key + "\\2", std::string(kKvMaxStdResponseLength + 1, 'x').c_str());
  registry.setRegItem(key + "\\3", "");
  registry.setRegItem(key + "\\4", std::string(kKvMaxStdResponseLength, 'y').c_str());
  registry.setRegItem(key + "\\6", "Beyond");
  EXPECT_EQ(stored(), (Texts{"Approve", "approve", std::string(kKvMaxStdResponseLength, 'y')}));

  // The writer leaves out what its reader would: the list read back is the
  // list written.
  CStringArray odd;
  // Three texts of which one can be stored, followed by as many good ones as the list may hold.
  // That is one good text too many, so the limit on the count is tested together with the limits
  // on the text.
  for (const std::string& text : {std::string("Approve"), std::string(), std::string(kKvMaxStdResponseLength + 1, 'x')})
    odd.Add(text.c_str());
  for (int i = 0; i < kKvMaxStdResponses; ++i) odd.Add(("Answer " + std::to_string(i)).c_str());
  EXPECT_TRUE(kvSaveStdResponses(odd));
  Texts back = stored();
  ASSERT_EQ(back.size(), static_cast<size_t>(kKvMaxStdResponses));
  EXPECT_EQ(back.front(), "Approve");
  // "Approve" takes the first place, which leaves the maximum less one for the answers. They are
  // numbered from 0, so the last one kept ends in the maximum less two.
  EXPECT_EQ(back.back(), "Answer " + std::to_string(kKvMaxStdResponses - 2));
  // The given list still has the unusable texts in it. The comparison has to be made after leaving
  // them out, or the same list would be written again on every save.
  EXPECT_FALSE(kvSaveStdResponses(odd)) << "unchanged as the reader sees it";
}

// The failing writes fall at the start, at the first text and in the middle of the new list, so
// the stored list would show any partial write.
TEST_F(StepResponsesTest, ARegistryFailureMidwayLeavesTheStoredListAsItWas) {
  store({"Approve", "Reject"});
  CStringArray longer;
  for (const char* text : {"One", "Two", "Three", "Four"}) longer.Add(text);
  // The key itself, the first response, the third response.
  for (int failAt : {1, 2, 4}) {
    FailingRegistry registry(failAt);
    bool thrown = false;
    try {
      kvSaveStdResponses(longer, registry);
    } catch (CException* e) {
      thrown = true;
      // An MFC exception caught by pointer is freed with its own Delete, which also copes with one
      // that was not made on the heap.
      e->Delete();
    }
    EXPECT_TRUE(thrown) << failAt;
    EXPECT_EQ(stored(), (Texts{"Approve", "Reject"})) << failAt;
  }
  // The same client without a failure stores the same list, so the exceptions above came from the
  // chosen write and not from the list or the class.
  FailingRegistry healthy(0);
  EXPECT_TRUE(kvSaveStdResponses(longer, healthy));
  EXPECT_EQ(stored(), (Texts{"One", "Two", "Three", "Four"}));
}

// Follows one page through selecting, typing, removing and two OKs. Each part starts from the
// lists the one before left behind, so a change to an early step shifts the expected lists further
// down.
TEST_F(StepResponsesTest, ThePageMovesResponsesBetweenTheStandardAndTheStepList) {
  store({"Approve", "Reject", "Later", "Escalate"});
  responses({"Approve", "Own words"});
  // The route carries both of the step's responses, so that after OK one can be seen to stay and
  // the other to go.
  route_->getResponses().Add("Approve");
  route_->getResponses().Add("Own words");
  TestResponsesPage page;
  StepSheet sheet;
  show(sheet, page, StepSheet::IDD);

  // A step response that is standard shows only in the step list.
  EXPECT_EQ(stepList(page), (Texts{"Approve", "Own words"}));
  EXPECT_EQ(stdList(page), (Texts{"Reject", "Later", "Escalate"}));
  EXPECT_FALSE(enabled(page, IDC_KV_RESPONSE_ADD_SELECTED));
  EXPECT_FALSE(enabled(page, IDC_KV_RESPONSE_REMOVE));
  EXPECT_FALSE(enabled(page, IDC_KV_RESPONSE_ADD_TYPED));
  EXPECT_FALSE(page.isModified());

  // Two standard responses taken at once; a selection in one list clears
  // the other's.
  select(page, IDC_KV_STEP_RESPONSES, {"Own words"});
  select(page, IDC_KV_STD_RESPONSES, {"Reject", "Escalate"});
  EXPECT_EQ(::SendDlgItemMessageA(page.m_hWnd, IDC_KV_STEP_RESPONSES, LB_GETSELCOUNT, 0, 0), 0);
  EXPECT_TRUE(enabled(page, IDC_KV_RESPONSE_ADD_SELECTED));
  EXPECT_FALSE(enabled(page, IDC_KV_RESPONSE_REMOVE));
  press(page, IDC_KV_RESPONSE_ADD_SELECTED);
  // The selected ones are added from the bottom of the standard list up: Escalate, then Reject.
  // The ones already there keep their places.
  EXPECT_EQ(stepList(page), (Texts{"Approve", "Own words", "Escalate", "Reject"}));
  EXPECT_EQ(stdList(page), (Texts{"Later"}));
  EXPECT_TRUE(page.isModified());
  select(page, IDC_KV_STEP_RESPONSES, {"Escalate"});
  type(page, IDC_KV_RESPONSE_EDIT, "Ask again");
  EXPECT_EQ(differencesFromGolden(sheet.m_hWnd, "step-responses.png"), 0);
  ::SetDlgItemTextA(page.m_hWnd, IDC_KV_RESPONSE_EDIT, "");

  // Typed: a standard text moves out of the standard list; a text of the
  // step list is refused; the same text in another case is another
  // response; Return adds as the button does.
  type(page, IDC_KV_RESPONSE_EDIT, "Later");
  EXPECT_TRUE(enabled(page, IDC_KV_RESPONSE_ADD_TYPED));
  press(page, IDC_KV_RESPONSE_ADD_TYPED);
  type(page, IDC_KV_RESPONSE_EDIT, "Approve");
  press(page, IDC_KV_RESPONSE_ADD_TYPED);
  // The texts are identical, case included, so this one is refused, while "approve" below is
  // accepted as a new response.
  EXPECT_EQ(boxes(), Texts{"The response 'Approve' is already in the list."});
  type(page, IDC_KV_RESPONSE_EDIT, "approve\r");
  EXPECT_EQ(stepList(page), (Texts{"Approve", "Own words", "Escalate", "Reject", "Later", "approve"}));
  EXPECT_TRUE(stdList(page).empty());
  EXPECT_EQ(page.GetDlgItem(IDC_KV_RESPONSE_EDIT)->GetWindowTextLength(), 0);
  type(page, IDC_KV_RESPONSE_EDIT, "\r");
  EXPECT_EQ(page.GetDlgItem(IDC_KV_RESPONSE_EDIT)->GetWindowTextLength(), 0) << "a bare Return empties the edit";
  EXPECT_EQ(stepList(page).size(), 6u);

  // Removed: a taken standard response goes back; a typed one is offered
  // to the standard list (No drops it, Yes keeps it there).
  answerBoxes("NO *'Own words'*\nYES *'approve'*\n");
  select(page, IDC_KV_STEP_RESPONSES, {"Reject", "Own words", "approve"});
  press(page, IDC_KV_RESPONSE_REMOVE);
  // The questions come from the bottom of the step list up: "approve" is at index 5 and "Own
  // words" at 1. Reject at 3 goes back between them, which is why the standard list then reads
  // "approve", "Reject".
  EXPECT_EQ(boxes(), (Texts{"The response 'approve' is not a standard response. Do you want to add it to the "
                            "standard responses?",
                            "The response 'Own words' is not a standard response. Do you want to add it to the "
                            "standard responses?"}));
  EXPECT_EQ(stepList(page), (Texts{"Approve", "Escalate", "Later"}));
  EXPECT_EQ(stdList(page), (Texts{"approve", "Reject"}));
  EXPECT_EQ(texts(step_->getProperties().getResponses()), (Texts{"Approve", "Own words"})) << "not before OK";

  // OK: the step's list, the route keeps what the step still offers, the
  // standard list with the taken ones, the page reloaded.
  page.OnOK();
  EXPECT_EQ(texts(step_->getProperties().getResponses()), (Texts{"Approve", "Escalate", "Later"}));
  // "Own words" is no longer offered by the step, so the route loses it. "Approve" is still there
  // and stays.
  EXPECT_EQ(texts(route_->getResponses()), Texts{"Approve"});
  // What is left in the standard list comes first, then the standard responses the step has taken,
  // in the step's order. Without that second part, taking a response for one step would remove it
  // from the registry for all of them.
  EXPECT_EQ(stored(), (Texts{"approve", "Reject", "Approve", "Escalate", "Later"}));
  EXPECT_EQ(stdList(page), (Texts{"approve", "Reject"}));
  EXPECT_EQ(stepList(page), (Texts{"Approve", "Escalate", "Later"}));
  EXPECT_EQ(page.m_documentMarks, 1);
  EXPECT_FALSE(page.isModified());

  // OK again without a change: neither the document nor the registry is
  // written.
  page.OnOK();
  EXPECT_EQ(page.m_documentMarks, 1);
  // The second OK does ask to store the list, but it matches the registry and nothing is written.
  EXPECT_EQ(page.m_writes, (std::vector<bool>{true, false}));
}

TEST_F(StepResponsesTest, CancelLeavesTheStepAndTheRegistryAndARouteCanBePrunedByTheDesigner) {
  store({"Approve", "Reject"});
  responses({"Approve"});
  route_->getResponses().Add("Approve");
  // The cancelled pass comes first because it has to leave the step and the registry as they were.
  // The second pass starts from the same data.
  for (bool cancel : {true, false}) {
    SCOPED_TRACE(cancel);
    TestResponsesPage page;
    std::vector<KvTwayRouteData*> pruned;
    // A pruner set by the caller is told of the route, and this one just notes it. The vector is
    // captured by reference, so it is declared before the sheet and outlives its use.
    page.setRoutePruner([&](KvTwayRouteData& route) { pruned.push_back(&route); });
    TestSheet sheet;
    show(sheet, page);
    select(page, IDC_KV_STD_RESPONSES, {"Reject"});
    press(page, IDC_KV_RESPONSE_ADD_SELECTED);
    if (cancel) {
      page.OnCancel();
      EXPECT_FALSE(page.isModified());
      EXPECT_EQ(texts(step_->getProperties().getResponses()), Texts{"Approve"});
      EXPECT_EQ(stored(), (Texts{"Approve", "Reject"}));
      EXPECT_TRUE(pruned.empty());
    } else {
      page.OnOK();
      EXPECT_EQ(texts(step_->getProperties().getResponses()), (Texts{"Approve", "Reject"}));
      EXPECT_EQ(pruned, std::vector<KvTwayRouteData*>{route_});
      // Reject was taken by the step, but it is still a standard response. The list put together
      // on OK is Approve, Reject again, the same as before.
      EXPECT_EQ(stored(), (Texts{"Approve", "Reject"}));
    }
  }
}

TEST_F(StepResponsesTest, AFailedRegistryWriteIsToldAndTheStepStillTakesItsResponses) {
  store({"Approve"});
  TestResponsesPage page;
  TestSheet sheet;
  show(sheet, page);
  select(page, IDC_KV_STD_RESPONSES, {"Approve"});
  press(page, IDC_KV_RESPONSE_ADD_SELECTED);
  // A typed response made standard and taken again: the list to store
  // gains it.
  type(page, IDC_KV_RESPONSE_EDIT, "Fresh\r");
  answerBoxes("YES *\n");
  select(page, IDC_KV_STEP_RESPONSES, {"Fresh"});
  press(page, IDC_KV_RESPONSE_REMOVE);
  select(page, IDC_KV_STD_RESPONSES, {"Fresh"});
  press(page, IDC_KV_RESPONSE_ADD_SELECTED);
  boxes();
  // The first write makes the key and the second would store the first response, so the failure
  // comes when the write has already begun.
  FailingRegistry registry(2);
  page.m_pRegistry = &registry;
  page.OnOK();
  EXPECT_EQ(texts(step_->getProperties().getResponses()), (Texts{"Approve", "Fresh"}));
  EXPECT_EQ(stored(), Texts{"Approve"});
  Texts told = boxes();
  ASSERT_EQ(told.size(), 1u);
  EXPECT_NE(told[0].find("6009"), std::string::npos) << told[0];  // access denied
  // The step has taken its responses, so the page counts as saved although the registry kept its
  // old list.
  EXPECT_FALSE(page.isModified());
}

TEST_F(StepResponsesTest, ThePagesHelpNamesItsTopics) {
  TestResponsesPage page;
  TestSheet sheet;
  show(sheet, page);
  EXPECT_EQ(page.SendMessage(WM_HELPHITTEST), 412208);
  press(page, ID_HELP);
  for (int id : {IDC_KV_STD_RESPONSES, IDC_KV_RESPONSE_EDIT, 12548}) {
    CWnd* pControl = page.GetDlgItem(id);
    HELPINFO info{sizeof(HELPINFO), HELPINFO_WINDOW, id, pControl->m_hWnd, 0, {0, 0}};
    page.SendMessage(WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
  }
  page.SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(page.GetDlgItem(IDC_KV_RESPONSE_ADD_TYPED)->m_hWnd), 0);
  std::vector<vlm::help::HelpRecord> log = vlm::help::readHelpLog();
  std::vector<std::pair<UINT, DWORD>> asked;
  // Each request is reduced to its command and topic; one recorded without a topic becomes 0, so
  // it would show up in the comparison instead of being skipped.
  for (const auto& record : log) asked.emplace_back(record.command, record.context.value_or(0));
  EXPECT_EQ(asked, (std::vector<std::pair<UINT, DWORD>>{{HELP_CONTEXT, 412208},
                                                       {HELP_WM_HELP, 412506},
                                                       {HELP_WM_HELP, 412528},
                                                       {HELP_WM_HELP, 412548},
                                                       {HELP_CONTEXTMENU, 412529}}));
}

// The standard responses dialog with the entry dialog's answer given.
class TestStdDialog : public KvStdResponsesDialog {
 public:
  // The text the entry dialog would give back. Left empty, it stands for a cancelled entry, and
  // the dialog under test must then leave its item alone.
  std::string m_edited;

 protected:
  // Answers in place of the real entry dialog, so no second modal loop runs inside the one the
  // test is driving.
  BOOL editText(CString& text) override {
    if (m_edited.empty()) return FALSE;
    text = m_edited.c_str();
    return TRUE;
  }
};

// Both passes make the same edits and differ only in the closing button, so the stored list shows
// what OK adds and what Cancel holds back.
TEST_F(StepResponsesTest, TheStandardResponsesDialogEditsTheStoredListAndOkStoresIt) {
  for (int end : {IDOK, IDCANCEL}) {
    SCOPED_TRACE(end);
    store({"Approve", "Reject", "Later", "Escalate"});
    TestStdDialog dlg;
    dlg.m_edited = "Reject soon";
    Texts shown;
    EXPECT_EQ(runModal(dlg,
                       [&](CDialog& d) {
                         HWND list = ::GetDlgItem(d.m_hWnd, IDC_KV_STD_LIST);
                         EXPECT_EQ(::SendMessageA(list, LB_GETSEL, 0, 0), 1) << "the first item selected";
                         EXPECT_TRUE(d.GetExStyle() & WS_EX_CONTEXTHELP);
                         EXPECT_FALSE(enabled(d, IDC_KV_STD_ADD));
                         type(d, IDC_KV_STD_EDIT, "Approve\r");
                         type(d, IDC_KV_STD_EDIT, "approve");
                         EXPECT_TRUE(enabled(d, IDC_KV_STD_ADD));
                         press(d, IDC_KV_STD_ADD);
                         select(d, IDC_KV_STD_LIST, {"Reject"});
                         press(d, IDC_KV_STD_CHANGE);
                         // Read before the button is pressed, as the list box goes away with the
                         // dialog.
                         shown = items(list);
                         press(d, end);
                       }),
              end);
    EXPECT_EQ(shown, (Texts{"Approve", "Reject soon", "Later", "Escalate", "approve"}));
    EXPECT_EQ(boxes(), Texts{"The response 'Approve' is already in the list."});
    // The expected list has "Reject soon" in Reject's old place and the added "approve" at the
    // end. After Cancel it is the list that was stored at the start of the pass.
    EXPECT_EQ(stored(), end == IDOK ? shown : (Texts{"Approve", "Reject", "Later", "Escalate"}));
  }
}

TEST_F(StepResponsesTest, RemovingStandardResponsesSelectsTheNextOrTheFirst) {
  const struct {
    Texts list;
    Texts removed;
    Texts left;
    int selected;  // -1: nothing selected
  } cases[] = {
      {{"A", "B", "C"}, {"B"}, {"A", "C"}, 1},     // the item at the removed place
      {{"A", "B", "C"}, {"C"}, {"A", "B"}, 0},     // the last: the first
      {{"A", "B", "C"}, {"A", "C"}, {"B"}, 0},     // several: the first
      {{"A"}, {"A"}, {}, -1},                      // none left
  };
  for (const auto& c : cases) {
    store(c.list);
    TestStdDialog dlg;
    Texts left;
    // A value no case expects, so a script that did not run cannot pass for "nothing selected".
    int selected = -2;
    bool removeEnabled = true;
    runModal(dlg, [&](CDialog& d) {
      select(d, IDC_KV_STD_LIST, c.removed);
      press(d, IDC_KV_STD_REMOVE);
      HWND list = ::GetDlgItem(d.m_hWnd, IDC_KV_STD_LIST);
      left = items(list);
      int first = -1;
      // Asks for one index at most. The call returns how many it copied, so with nothing selected
      // it returns 0 and the result is -1.
      selected = ::SendMessageA(list, LB_GETSELITEMS, 1, reinterpret_cast<LPARAM>(&first)) == 1 ? first : -1;
      removeEnabled = enabled(d, IDC_KV_STD_REMOVE);
    });
    EXPECT_EQ(left, c.left);
    EXPECT_EQ(selected, c.selected);
    // The button must follow the selection: it stays enabled while an item remains to be selected
    // and is disabled once the list is empty.
    EXPECT_EQ(removeEnabled, c.selected >= 0);
  }
}

TEST_F(StepResponsesTest, TheEntryDialogGivesTheTextBackOnlyOnOk) {
  for (int end : {IDOK, IDCANCEL}) {
    CString text = "Approve";
    // The dialog works on the caller's string: OK puts the new text into that variable and Cancel
    // leaves it alone. The string therefore has to outlive the dialog.
    KvTextEntryDialog dlg(text);
    std::string shown;
    runModal(dlg, [&](CDialog& d) {
      char typed[64] = "";
      ::GetDlgItemTextA(d.m_hWnd, IDC_KV_TEXT_ENTRY_EDIT, typed, sizeof typed);
      shown = typed;
      // The whole text is selected: typing replaces it.
      type(d, IDC_KV_TEXT_ENTRY_EDIT, "Agree");
      ::SendMessageA(d.m_hWnd, WM_COMMAND, end, 0);
    });
    EXPECT_EQ(shown, "Approve");
    EXPECT_EQ(std::string(text), end == IDOK ? "Agree" : "Approve");
  }
}

TEST_F(StepResponsesTest, TheDialogsHelpNamesTheirTopics) {
  CString text = "x";
  KvTextEntryDialog entry(text);
  TestStdDialog standard;
  const struct {
    CDialog* pDialog;
    int control;
    DWORD dialogTopic, controlTopic;
  } cases[] = {{&entry, IDC_KV_TEXT_ENTRY_EDIT, 1062220, 1062528}, {&standard, IDC_KV_STD_CHANGE, 1012219, 1012603}};
  for (const auto& c : cases) {
    runModal(*c.pDialog, [&](CDialog& d) {
      ::SendMessageA(d.m_hWnd, WM_COMMAND, ID_HELP, 0);
      CWnd* pControl = d.GetDlgItem(c.control);
      HELPINFO info{sizeof(HELPINFO), HELPINFO_WINDOW, c.control, pControl->m_hWnd, 0, {0, 0}};
      d.SendMessage(WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
    });
  }
  std::vector<std::pair<UINT, DWORD>> asked;
  // The log is read once, after both dialogs have closed, so the expected list has the entry
  // dialog's two requests first and the standard dialog's two after them.
  for (const auto& record : vlm::help::readHelpLog()) asked.emplace_back(record.command, record.context.value_or(0));
  EXPECT_EQ(asked, (std::vector<std::pair<UINT, DWORD>>{
                       {HELP_CONTEXT, 1062220}, {HELP_WM_HELP, 1062528}, {HELP_CONTEXT, 1012219}, {HELP_WM_HELP, 1012603}}));
}

}  // namespace
