// The kit's report lists in a dialog, as a page fills them and the user
// sees them: attachments with their icons and the selection rules of
// insert, select and delete, columns that widen for long texts and never
// shrink, the history list's users, an agent's fields, and the problems of
// a workflow's check in their order with their severities and pictures. The
// selection stays highlighted when another control has the focus.
#include <functional>

#include "KitTestSupport.h"
#include "Pictures.h"
#include "vlmui/KvAgentParamListCtrl.h"
#include "vlmui/KvAttachmentListCtrl.h"
#include "vlmui/KvValidationListCtrl.h"
#include "xebase/attachments/KvAttachmentHistory.h"
#include "xebase/attachments/KvAttachmentProp.h"
#include "xebase/attachments/KvAttachmentRecord.h"
#include "xebase/model/KvAgentInfo.h"
#include "xebase/model/KvAgentInfoField.h"
#include "xebase/model/KvUserStepData.h"
#include "xebase/model/KvValidation.h"

using namespace kittest;

namespace {

// SetUp creates the dialog from this template and subclasses one list on each of the first four
// ids below. IDC_EDIT is the control that takes the focus away from the lists in the last test.
constexpr UINT IDD_LIST_VIEWS = 311;
constexpr int IDC_ATTACHMENTS = 140, IDC_HISTORY = 141, IDC_PROBLEMS = 142, IDC_FIELDS = 143, IDC_EDIT = 144;

// The label comes first here, while the constructor takes the file first. Each caller hands the
// new object straight to a list or keeps the pointer only until it does, and none deletes it.
KvAttachmentProp* attachment(const char* label, const char* file) {
  return new KvAttachmentProp(file, label, KV_ATTACH_NONE);
}

class ListViewsTest : public KitTest {
 protected:
  // The base class has to run first because it makes the desktop the dialog is created on. A
  // failed ASSERT_TRUE leaves SetUp at once, so no later line works on a list without a window.
  void SetUp() override {
    KitTest::SetUp();
    ASSERT_TRUE(dialog_.Create(IDD_LIST_VIEWS));
    ASSERT_TRUE(attachments_.SubclassDlgItem(IDC_ATTACHMENTS, &dialog_));
    ASSERT_TRUE(history_.SubclassDlgItem(IDC_HISTORY, &dialog_));
    ASSERT_TRUE(problems_.SubclassDlgItem(IDC_PROBLEMS, &dialog_));
    ASSERT_TRUE(fields_.SubclassDlgItem(IDC_FIELDS, &dialog_));
    // The four lists are of different classes, so a bare braced list of their addresses would have
    // no common type to deduce; naming CWnd* converts them all.
    for (CWnd* list : std::initializer_list<CWnd*>{&attachments_, &history_, &problems_, &fields_})
      list->SetFont(dialog_.GetFont());
    attachments_.setListFont(dialog_.GetFont(), FALSE);
    history_.setListFont(dialog_.GetFont(), FALSE);
    problems_.setListFont(dialog_.GetFont(), FALSE);
    fields_.setListFont(dialog_.GetFont(), FALSE);
    // Only these two lists are asked for their columns here. The tests read two columns from
    // fields_ and three from problems_ after just setAgent or fill.
    attachments_.insertColumns();
    history_.insertColumns();
  }
  // The window goes while the desktop still exists, since the base class dispatches the remaining
  // messages and then drops the desktop.
  void TearDown() override {
    dialog_.DestroyWindow();
    KitTest::TearDown();
  }
  // Reads the state of each row in the control itself, not the list's own getSelection, so a test
  // can compare the two. Rows 0 and 2 selected would give "0,2"; no selection gives an empty
  // string.
  static std::string selected(CListCtrl& list) {
    std::string all;
    for (int i = 0; i < list.GetItemCount(); ++i)
      if (list.GetItemState(i, LVIS_SELECTED)) all += (all.empty() ? "" : ",") + std::to_string(i);
    return all;
  }
  // Cells are joined by " | " and rows by a newline, with none after the last row. An empty cell
  // keeps its separator, which is why a workflow finding, having no step name, is expected as " |
  // Error | ...".
  static std::string rows(CListCtrl& list, int columns) {
    std::string all;
    for (int i = 0; i < list.GetItemCount(); ++i) {
      all += i ? "\n" : "";
      for (int c = 0; c < columns; ++c) all += (c ? " | " : "") + std::string(list.GetItemText(i, c));
    }
    return all;
  }
  // -1 tells a list without an image list from one whose image list is empty, which gives 0.
  static int imageCount(CListCtrl& list) {
    auto images = reinterpret_cast<HIMAGELIST>(list.SendMessage(LVM_GETIMAGELIST, LVSIL_SMALL));
    return images != nullptr ? ::ImageList_GetImageCount(images) : -1;
  }
  // A validation of a workflow of two or more steps whose own checks pass.
  static void passWorkflow(KvValidation& validation) {
    // This is the state every problem case starts from, so a case undoes only what it is about: a
    // monitor count of 0 brings the monitor warning, and FALSE here brings the error that two
    // steps are needed.
    validation.setMultipleSteps(TRUE);
    KvWorkflowValidation& w = validation.getWorkflowValidation();
    w.setSubjectPresent(TRUE);
    w.setReportUserCount(1);
    w.setMonitorCount(1);
  }
  // All the listed setters share one signature, which lets the loop call them through a member
  // pointer. With every check passed, each one a case sets back to FALSE accounts for one expected
  // row. The callers give the record to addStepValidation and do not delete it.
  static KvStepValidation* passingStep(KvStepData* step) {
    auto* record = new KvStepValidation;
    record->setCheckedObject(step);
    for (auto set : {&KvStepValidation::setDeadlineValid, &KvStepValidation::setAlarmValid,
                     &KvStepValidation::setConnected, &KvStepValidation::setInstructionsPresent,
                     &KvStepValidation::setResponsesRoutable, &KvStepValidation::setParticipantsPresent})
      (record->*set)(TRUE);
    return record;
  }

  // Declared before the lists, the dialog object is constructed before them and destroyed after
  // them.
  KvBaseDialog dialog_{IDD_LIST_VIEWS};
  KvAttachmentListCtrl attachments_;
  KvAttachmentHistoryListCtrl history_;
  KvValidationListCtrl problems_;
  KvAgentParamListCtrl fields_;
};

TEST_F(ListViewsTest, AttachmentRowsFollowInsertSelectAndDelete) {
  attachments_.selectItem(0);
  EXPECT_EQ(attachments_.getSelection(), -1) << "an empty list selects nothing";
  EXPECT_EQ(attachments_.getSelectedItem(), nullptr);

  // An index of -1 appends and 0 inserts before the first row, so Intro, though inserted last, is
  // expected on top.
  attachments_.insertItem(attachment("Report", "C:\\docs\\report.txt"), -1);
  attachments_.insertItem(attachment("Sheet", "C:\\docs\\sheet.csv"), -1);
  attachments_.insertItem(attachment("Intro", "C:\\docs\\intro.txt"), 0);
  EXPECT_EQ(rows(attachments_, 2),
            "Intro | C:\\docs\\intro.txt\nReport | C:\\docs\\report.txt\nSheet | C:\\docs\\sheet.csv");
  EXPECT_EQ(attachments_.getItem(0)->getLabel(), "Intro");
  EXPECT_EQ(attachments_.getItem(3), nullptr);
  EXPECT_EQ(attachments_.getItem(-1), nullptr);
  // Each row has an icon, also after a row was inserted before others: the
  // attachment's, or the kit's default one stored back into the attachment.
  EXPECT_EQ(imageCount(attachments_), 3);
  for (int row = 0; row < 3; ++row) EXPECT_NE(*attachments_.getItem(row)->getAttachIcon(), nullptr);

  // An index outside the list is brought to the nearest row: of three rows, 10 selects row 2 and
  // -5 selects row 0. The last case leaves row 1, Report, selected for the deletions that follow.
  struct {
    int asked;
    int selected;
  } const cases[] = {{10, 2}, {-5, 0}, {1, 1}};
  for (const auto& c : cases) {
    attachments_.selectItem(c.asked);
    EXPECT_EQ(attachments_.getSelection(), c.selected) << "selecting " << c.asked;
    EXPECT_EQ(selected(attachments_), std::to_string(c.selected)) << "selecting " << c.asked;
  }

  attachments_.deleteItem(7);
  EXPECT_EQ(attachments_.getCount(), 3) << "a row outside the list is ignored";
  // With Intro gone, Report moves from row 1 to row 0 and has to be the selected item there, both
  // in the control and in getSelectedItem.
  attachments_.deleteItem(0);
  EXPECT_EQ(rows(attachments_, 1), "Report\nSheet");
  EXPECT_EQ(selected(attachments_), "0") << "the row before the first is the new first";
  EXPECT_EQ(attachments_.getSelectedItem()->getLabel(), "Report");

  attachments_.removeAll();
  EXPECT_EQ(attachments_.GetItemCount(), 0);
  EXPECT_EQ(attachments_.getCount(), 0);
  EXPECT_EQ(attachments_.getSelection(), -1);
}

TEST_F(ListViewsTest, LongTextsWidenTheirColumnsAndShortOnesNeverShrinkThem) {
  // The widths insertColumns gave in SetUp are the lower bound: a one-letter row must leave them
  // as they are.
  int labelWidth = attachments_.GetColumnWidth(0), fileWidth = attachments_.GetColumnWidth(1);
  attachments_.insertItem(attachment("A", "a"), -1);
  EXPECT_EQ(attachments_.GetColumnWidth(0), labelWidth);
  EXPECT_EQ(attachments_.GetColumnWidth(1), fileWidth);

  CString longLabel("A label far wider than a third of the list's width");
  CString longFile("C:\\a\\very\\deep\\directory\\tree\\holding\\the\\attached\\file.txt");
  attachments_.insertItem(attachment(longLabel, longFile), -1);
  int wideLabel = attachments_.GetColumnWidth(0), wideFile = attachments_.GetColumnWidth(1);
  // Both columns get the text's width plus 20, and the label column, where a report list draws the
  // small icon, one character height more. A label 300 wide with a character height of 13 would
  // need 300 + 13 + 20 = 333.
  EXPECT_EQ(wideLabel, attachments_.getTextExtent(longLabel).cx + attachments_.getCharHeight() + 20);
  EXPECT_EQ(wideFile, attachments_.getTextExtent(longFile).cx + 20);

  attachments_.insertItem(attachment("B", "b"), -1);
  EXPECT_EQ(attachments_.GetColumnWidth(0), wideLabel);
  EXPECT_EQ(attachments_.GetColumnWidth(1), wideFile);
}

TEST_F(ListViewsTest, HistoryRowsShowTheStoredFileAndWhoChangedIt) {
  KvAttachmentProp* changed = attachment("Report", "report.txt");
  changed->getHistoryArray().addHistory(new KvAttachmentHistory("Ann", Added, 0));
  changed->getHistoryArray().addHistory(new KvAttachmentHistory("Ben", Changed, 1));
  history_.insertItem(changed, -1);
  // This attachment has no history, so its third column is compared with whatever getHistoryUsers
  // gives for an empty one.
  history_.insertItem(attachment("Notes", "notes.txt"), -1);
  EXPECT_EQ(history_.GetItemText(0, 0), "Report");
  EXPECT_EQ(history_.GetItemText(0, 1), "report.txt");
  EXPECT_EQ(history_.GetItemText(0, 2), changed->getHistoryUsers());
  EXPECT_NE(history_.GetItemText(0, 2).Find("Ben"), -1);
  EXPECT_EQ(history_.GetItemText(1, 2), history_.getItem(1)->getHistoryUsers());
  // Inserting a row also selects it, so after two appended rows only the second is selected.
  EXPECT_EQ(selected(history_), "1");
}

TEST_F(ListViewsTest, AgentFieldsAreShownWithTheFirstSelected) {
  KvAgentInfo agent;
  for (const char* name : {"Invoice", "Order"}) {
    auto* field = new KvAgentInfoField;
    field->setName(name);
    field->setType(CString(name) + ".doc");
    agent.getFieldArray().Add(field);
  }
  // Setting an agent fills the rows and selects the first. Further down, index 9 is brought to the
  // last row, 1, and a null agent empties the list.
  fields_.setAgent(&agent);
  EXPECT_EQ(rows(fields_, 2), "Invoice | Invoice.doc\nOrder | Order.doc");
  EXPECT_EQ(selected(fields_), "0");
  fields_.selectItem(9);
  EXPECT_EQ(selected(fields_), "1");
  fields_.setAgent(nullptr);
  EXPECT_EQ(fields_.GetItemCount(), 0);
}

TEST_F(ListViewsTest, ProblemsListTheWorkflowFindingsThenEachStepsInOrder) {
  // The cases' lambdas capture these two steps by reference, so they are declared ahead of the
  // table and shared by all its cases.
  KvUserStepData first, second;
  first.setName("Approve");
  second.setName("Pay");
  struct Case {
    const char* name;
    // A std::function is needed because some of the lambdas capture the steps, which a plain
    // function pointer could not hold.
    std::function<void(KvValidation&)> make;
    const char* rows;
    // What loadProblems should return: TRUE once at least one finding is an error, FALSE for
    // warnings alone or no findings.
    BOOL errors;
  };
  const Case cases[] = {
      {"clean", [](KvValidation&) {}, "", FALSE},
      {"workflow findings",
       [](KvValidation& v) {
         KvWorkflowValidation& w = v.getWorkflowValidation();
         w.setSubjectPresent(FALSE);
         w.setMonitorCount(0);
         // A name in this array brings the unknown-users error, even though the report user count
         // is still the 1 set by passWorkflow.
         w.getReportUsers().Add("nobody");
       },
       " | Error | The workflow has no subject.\n"
       " | Warning | The workflow has no monitors.\n"
       " | Error | Some report users are unknown.",
       TRUE},
      {"warnings only",
       [&](KvValidation& v) {
         KvStepValidation* s = passingStep(&first);
         s->setInstructionsPresent(FALSE);
         s->setResponsesRoutable(FALSE);
         v.addStepValidation(s);
         // One entry is enough for the warning, even a null one. Though added after the step's
         // record, its row comes first, as workflow findings precede those of the steps.
         v.getWorkflowValidation().getUnassignedAttachments().Add(nullptr);
       },
       " | Warning | Some attachments are not assigned.\n"
       "Approve | Warning | The step has no subject.\n"
       "Approve | Warning | Some responses select no route.",
       FALSE},
      {"step findings in the steps' order",
       [&](KvValidation& v) {
         // The second step is added first on purpose: its rows must lead, which shows that the
         // order is that of addStepValidation.
         KvStepValidation* s = passingStep(&second);
         s->setConnected(FALSE);
         s->getUnresolvedUsers().Add("zed");
         v.addStepValidation(s);
         s = passingStep(&first);
         s->setDeadlineValid(FALSE);
         s->setParticipantsPresent(FALSE);
         v.addStepValidation(s);
       },
       "Pay | Error | The step is not connected.\n"
       "Pay | Error | Some users are unknown.\n"
       "Approve | Error | The deadline is not valid.\n"
       "Approve | Error | The step has no participants.",
       TRUE},
      {"a single step",
       [&](KvValidation& v) {
         v.setMultipleSteps(FALSE);
         v.getWorkflowValidation().setMonitorCount(0);
         KvStepValidation* s = passingStep(&first);
         // For a single step the missing connection gives no row of its own; the workflow's error
         // about two steps stands in its place.
         s->setConnected(FALSE);
         v.addStepValidation(s);
       },
       " | Warning | The workflow has no monitors.\n"
       " | Error | The workflow needs two steps or more.",
       TRUE},
  };
  for (const Case& c : cases) {
    KvValidation validation;
    passWorkflow(validation);
    c.make(validation);
    // The same list serves every case, so each load has to replace the problems of the one before.
    // The rows are read only after fill, whose argument is the row to select.
    EXPECT_EQ(problems_.loadProblems(validation), c.errors) << c.name;
    problems_.fill(0);
    EXPECT_EQ(rows(problems_, 3), c.rows) << c.name;
    EXPECT_EQ(imageCount(problems_), problems_.getProblemCount()) << c.name;
    EXPECT_EQ(selected(problems_), problems_.getProblemCount() > 0 ? "0" : "") << c.name;
    // Takes out the null entry of the "warnings only" case before the validation is destroyed at
    // the end of the pass.
    validation.getWorkflowValidation().getUnassignedAttachments().RemoveAll();
  }
}

TEST_F(ListViewsTest, TheListsKeepTheirSelectionWithoutTheFocus) {
  attachments_.insertItem(attachment("Report", "C:\\docs\\report.txt"), -1);
  attachments_.insertItem(attachment("Sheet", "C:\\docs\\sheet.csv"), -1);
  KvAttachmentProp* changed = attachment("Report", "report.txt");
  changed->getHistoryArray().addHistory(new KvAttachmentHistory("Ann", Added, 0));
  history_.insertItem(changed, -1);
  KvAgentInfo agent;
  auto* field = new KvAgentInfoField;
  field->setName("Invoice");
  field->setType("doc");
  agent.getFieldArray().Add(field);
  fields_.setAgent(&agent);

  // One step with a picture file that is not there, one with none: both
  // show the kit's problem picture.
  KvUserStepData first, second;
  first.setName("Approve");
  first.setBmpDir("C:\\nowhere");
  first.setBmpFile("missing.bmp");
  second.setName("Pay");
  KvValidation validation;
  passWorkflow(validation);
  KvStepValidation* s = passingStep(&first);
  s->setConnected(FALSE);
  validation.addStepValidation(s);
  s = passingStep(&second);
  s->setInstructionsPresent(FALSE);
  validation.addStepValidation(s);
  // The two steps give one finding each, so the rows are 0 and 1, and fill(1) selects the second.
  problems_.showProblems(validation);
  problems_.fill(1);

  // Moving the focus to the edit and dispatching what was posted comes before the checks, so they
  // see the lists as they are without the focus.
  dialog_.GetDlgItem(IDC_EDIT)->SetFocus();
  pump();
  EXPECT_EQ(selected(attachments_), "1");
  EXPECT_EQ(selected(problems_), "1");
  // Every row with its picture: the attachments' icon, and the kit's
  // problem picture stretched into a square as tall as the font.
  dialog_.UpdateWindow();
  // The item state stays set even in a list that hides its highlight when unfocused, so only the
  // picture proves that the selected rows are still drawn as selected.
  EXPECT_EQ(differencesFromGolden(dialog_.m_hWnd, "report-lists.png"), 0);
}

}  // namespace
