// The attachment properties dialog as an author or participant meets it:
// unique default labels, the type shown for a new attachment with and
// without a document store, file references that must be network paths,
// files, documents and labels refused when another row has them, a fixed
// attachment that OK leaves alone, the question when a text does not fit a
// new type, Return in the file edit, and a document copied out to a file
// that another row already carries (refused before anything is written).
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <deque>

#include "KitTestSupport.h"
#include "kernel/desktop.h"
#include "mpr/winnetwk.h"
#include "odma/KvOdmaDocId.h"
#include "odma/KvOdmaMgr.h"
#include "odma/odmastore.h"
#include "user/msgboxlog.h"
#include "vlmui/KvAttachmentListCtrl.h"
#include "vlmui/KvAttachmentPropDialog.h"
#include "xebase/attachments/KvAttachmentProp.h"

using namespace kittest;
namespace fs = std::filesystem;

namespace {

constexpr UINT IDD_LIST_VIEWS = 311;
constexpr int IDC_ATTACHMENTS = 140;
// The dialog shows this text in the file edit when an attachment has no file. It counts as real
// content: OK on an untouched new attachment stores it as the file name.
const char kPlaceholder[] = "Unassigned";

// The dialog with the file dialogs answered from a queue (an empty answer
// cancels); the paths they were asked for are noted.
class TestPropDialog : public KvAttachmentPropDialog {
 public:
  using KvAttachmentPropDialog::KvAttachmentPropDialog;
  std::deque<std::string> m_answers;
  // Takes "open" or "save" for each call, noted before the answer is looked up, so a cancelled
  // call is recorded too.
  std::vector<std::string> m_asked;

 protected:
  // An empty queue cancels just as an empty answer does, but an empty answer is used up, so a
  // script can cancel once and choose a file the next time. On both cancels the path is left
  // untouched.
  BOOL browseForFile(BOOL bOpen, DWORD, CString& path) override {
    m_asked.push_back(bOpen ? "open" : "save");
    if (m_answers.empty()) return FALSE;
    std::string answer = m_answers.front();
    m_answers.pop_front();
    if (answer.empty()) return FALSE;
    path = answer.c_str();
    return TRUE;
  }
};

// The timer callback in run() is a plain function pointer and cannot capture anything, so the
// script and the dialog reach it through these two globals. They hold one run at a time; a run
// started inside a script would overwrite them.
std::function<void(TestPropDialog&)> g_script;
TestPropDialog* g_pRunning = nullptr;

class AttachmentPropTest : public KitTest {
 protected:
  // The attachment list needs a real window, so the host dialog is created first and its list
  // control subclassed before the font and columns are set. The rows put into this list are the
  // "other rows" the properties dialog compares against.
  void SetUp() override {
    KitTest::SetUp();
    ASSERT_TRUE(dialog_.Create(IDD_LIST_VIEWS));
    ASSERT_TRUE(list_.SubclassDlgItem(IDC_ATTACHMENTS, &dialog_));
    list_.setListFont(dialog_.GetFont(), FALSE);
    list_.insertColumns();
  }
  // The store manager is reached through static calls and does not belong to the fixture, so it is
  // dropped here; otherwise a store connected by one test could still be there for the next.
  void TearDown() override {
    KvOdmaMgr::deleteMgr();
    dialog_.DestroyWindow();
    KitTest::TearDown();
  }

  // Runs the dialog modally; the script gets it once it is up, and a
  // dialog the script leaves open is cancelled.
  static int run(TestPropDialog& dlg, std::function<void(TestPropDialog&)> script) {
    // Both globals must be set before the timer is started, since the callback uses them without a
    // check. The timer has no window, so the message loop that DoModal runs is what fires it, and
    // the script therefore meets a dialog that is already up.
    g_script = std::move(script);
    g_pRunning = &dlg;
    ::SetTimer(nullptr, 0, 10, [](HWND, UINT, UINT_PTR id, DWORD) {
      ::KillTimer(nullptr, id);
      // The timer is killed before the script runs: a script may pump messages itself, and a timer
      // still alive could then start the same script a second time.
      g_script(*g_pRunning);
      pump();
      // The script may already have ended the dialog, so the window is tested first. The cancel is
      // posted rather than sent, so it is handled in the message loop after this callback has
      // returned.
      if (g_pRunning->m_hWnd != nullptr && ::IsWindow(g_pRunning->m_hWnd))
        ::PostMessageA(g_pRunning->m_hWnd, WM_COMMAND, IDCANCEL, 0);
    });
    // A dialog that refused OK is still open when the script ends and gets the cancel, so the
    // tests read a refusal as IDCANCEL and an accepted OK as IDOK.
    int result = static_cast<int>(dlg.DoModal());
    g_pRunning = nullptr;
    return result;
  }
  static void setText(TestPropDialog& d, int id, const char* text) { ::SetDlgItemTextA(d.m_hWnd, id, text); }
  static std::string text(TestPropDialog& d, int id) {
    char buffer[512] = "";
    ::GetDlgItemTextA(d.m_hWnd, id, buffer, sizeof buffer);
    return buffer;
  }
  static void press(TestPropDialog& d, int id) {
    ::SendMessageA(d.m_hWnd, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(d.m_hWnd, id)));
  }
  // The user picks a type in the combo.
  static void chooseType(TestPropDialog& d, int type) {
    // CB_SETCURSEL does not notify the parent, so the CBN_SELCHANGE a user's choice would cause is
    // sent by hand. The type constant serves directly as the index of the combo entry.
    HWND combo = ::GetDlgItem(d.m_hWnd, IDC_KV_ATTACH_TYPE);
    ::SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(type), 0);
    ::SendMessageA(d.m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_KV_ATTACH_TYPE, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
  }
  // Gives CB_ERR, which is -1, when nothing is selected. Tests therefore start their variables at
  // -2, a value that can only mean the script never got this far.
  static int comboSelection(TestPropDialog& d) {
    return static_cast<int>(::SendDlgItemMessageA(d.m_hWnd, IDC_KV_ATTACH_TYPE, CB_GETCURSEL, 0, 0));
  }
  static int comboCount(TestPropDialog& d) {
    return static_cast<int>(::SendDlgItemMessageA(d.m_hWnd, IDC_KV_ATTACH_TYPE, CB_GETCOUNT, 0, 0));
  }
  static bool enabled(TestPropDialog& d, int id) { return ::IsWindowEnabled(::GetDlgItem(d.m_hWnd, id)); }
  // The texts of the message boxes shown since the last call.
  std::vector<std::string> boxes() {
    // The log is read whole each time and seenBoxes_ marks where the last call stopped. With two
    // entries logged, the first call returns both; after a third box the next call returns only
    // that one.
    std::vector<std::string> texts;
    auto log = vlm::user::readMsgBoxLog();
    for (size_t i = seenBoxes_; i < log.size(); ++i) texts.push_back(log[i].text);
    seenBoxes_ = log.size();
    return texts;
  }
  static void answerBoxes(const std::string& rules) {
    vlm::test::writeFile(vlm::user::msgBoxPolicyPath(), rules);
  }
  // Label first and file second here, while the KvAttachmentProp constructor takes the file first.
  // The returned pointer is the very row in the list, so a test can edit it and check it
  // afterwards.
  KvAttachmentProp* addRow(const char* label, const char* file, LONG type = KV_ATTACH_FILE) {
    auto* row = new KvAttachmentProp(file, label, type);
    list_.insertItem(row, -1);
    return row;
  }
  // A document store registered as the desktop's provider, connected.
  std::string connectStore(const std::string& selectDoc = "cancel") {
    std::string system = vlm::hostPath("C:\\WINDOWS\\SYSTEM32");
    fs::create_directories(system);
    // A test may connect more than once, and symlink fails when the name already exists, so the
    // link is made only the first time.
    if (!fs::exists(system + "/odma32.so")) {
      EXPECT_EQ(::symlink((vlm::test::binDir() + "/odma32.so").c_str(), (system + "/odma32.so").c_str()), 0);
    }
    fs::create_directories(desktop_->driveC() + "/dms");
    vlm::odma::StoreSettings settings;
    settings.dmsId = "ODMADEMO";
    // The same folder as the one created just above, now in the form programs on the desktop use:
    // driveC() + "/dms" is C:\dms.
    settings.store = "C:\\dms";
    // What the store's document selection answers: "cancel" by default, or the id of a document
    // that is to be picked without a user.
    settings.selectDoc = selectDoc;
    EXPECT_TRUE(vlm::odma::writeStoreSettings(settings));
    EXPECT_TRUE(vlm::odma::setDefaultDms("ODMADEMO"));
    // A manager left from an earlier connect is dropped so that the connect below starts afresh
    // with the settings just written.
    KvOdmaMgr::deleteMgr();
    CString error;
    EXPECT_TRUE(KvOdmaMgr::connect(error, nullptr)) << static_cast<const char*>(error);
    return settings.store;
  }

  KvBaseDialog dialog_{IDD_LIST_VIEWS};
  KvAttachmentListCtrl list_;
  size_t seenBoxes_ = 0;
};

// The label is given by setAttachment, so no dialog has to be run. With Attach1, Attach3 and
// Attach2 taken in that order the result is Attach4, so the order of the rows does not matter; a
// row named attach1 does not block Attach1.
TEST_F(AttachmentPropTest, ANewAttachmentTakesTheFirstFreeDefaultLabel) {
  struct Case {
    std::vector<const char*> taken;
    const char* label;
  } const cases[] = {
      {{}, "Attach1"},
      {{"Attach1"}, "Attach2"},
      {{"Attach1", "Attach3", "Attach2"}, "Attach4"},
      {{"Attach2", "attach1"}, "Attach1"},  // compared byte for byte
  };
  for (const Case& c : cases) {
    list_.removeAll();
    for (const char* label : c.taken) addRow(label, (std::string("C:\\") + label + ".txt").c_str());
    KvAttachmentProp attachment;
    TestPropDialog dlg(TRUE);
    dlg.setAttachment(&list_, &attachment);
    EXPECT_EQ(std::string(attachment.getLabel()), c.label);
  }
}

TEST_F(AttachmentPropTest, ANewAttachmentShowsTheFileTypeWithoutAStoreAndTheDocumentTypeWithOne) {
  // The case without a store must come first, because connectStore stays in force until TearDown.
  for (bool store : {false, true}) {
    if (store) connectStore();
    KvAttachmentProp attachment;
    TestPropDialog dlg(TRUE);
    dlg.setAttachment(&list_, &attachment);
    std::string caption;
    int shown = -2, items = 0;
    EXPECT_EQ(run(dlg,
                  [&](TestPropDialog& d) {
                    char title[64] = "";
                    ::GetWindowTextA(d.m_hWnd, title, sizeof title);
                    caption = title;
                    shown = comboSelection(d);
                    items = comboCount(d);
                    EXPECT_EQ(text(d, IDC_KV_ATTACH_FILE), kPlaceholder);
                    press(d, IDOK);
                  }),
              IDOK);
    EXPECT_EQ(caption, "New Attachment");
    EXPECT_EQ(shown, store ? KV_ATTACH_ODMA : KV_ATTACH_FILE) << store;
    EXPECT_EQ(items, store ? 5 : 3);
    // The combo showed a type, but OK alone does not take it over: the attachment keeps
    // KV_ATTACH_NONE until the user chooses something.
    EXPECT_EQ(attachment.getAttachType(), KV_ATTACH_NONE) << "nothing chosen yet";
    EXPECT_EQ(std::string(attachment.getAttchFileName()), kPlaceholder);
    // Attach1 in both rounds, since the attachment is never added to the list and so takes no
    // label from the next one.
    EXPECT_EQ(std::string(attachment.getLabel()), "Attach1");
  }
}

TEST_F(AttachmentPropTest, AFileReferenceMustBeANetworkPathAndAMappedDriveBecomesOne) {
  ASSERT_EQ(WNetAddConnectionA("\\\\SERVER\\DOCS", nullptr, "X:"), DWORD(NO_ERROR));
  KvAttachmentProp attachment;
  TestPropDialog dlg(TRUE);
  dlg.setAttachment(&list_, &attachment);
  // The first browse gets the local path and is refused; the second gets the mapped one, where X:
  // stands for \\SERVER\DOCS, so X:\plans\plan.txt becomes \\SERVER\DOCS\plans\plan.txt.
  dlg.m_answers = {"C:\\local\\plan.txt", "X:\\plans\\plan.txt"};
  std::string afterLocal, afterMapped;
  bool openAfterTyped = false;
  EXPECT_EQ(run(dlg,
                [&](TestPropDialog& d) {
                  chooseType(d, KV_ATTACH_FILEREF);
                  press(d, IDC_KV_ATTACH_BROWSE);
                  afterLocal = text(d, IDC_KV_ATTACH_FILE);
                  // Typed, then confirmed: refused and the dialog stays.
                  setText(d, IDC_KV_ATTACH_FILE, "C:\\local\\plan.txt");
                  press(d, IDOK);
                  openAfterTyped = ::IsWindow(d.m_hWnd);
                  press(d, IDC_KV_ATTACH_BROWSE);
                  afterMapped = text(d, IDC_KV_ATTACH_FILE);
                  press(d, IDOK);
                }),
            IDOK);
  EXPECT_EQ(afterLocal, kPlaceholder) << "the copy keeps what it had";
  EXPECT_TRUE(openAfterTyped);
  EXPECT_EQ(afterMapped, "\\\\SERVER\\DOCS\\plans\\plan.txt");
  std::string refusal = "A file reference must name a file on a network share (\\\\server\\share\\...).";
  // The rule is checked in two places, so there are two boxes: one from the browse button and one
  // from OK on the typed path.
  EXPECT_EQ(boxes(), (std::vector<std::string>{refusal, refusal}));
  EXPECT_EQ(attachment.getAttachType(), KV_ATTACH_FILEREF);
  EXPECT_EQ(std::string(attachment.getAttchFileName()), "\\\\SERVER\\DOCS\\plans\\plan.txt");
}

TEST_F(AttachmentPropTest, LabelsFilesAndDocumentsOfOtherRowsAreRefusedAndTheDialogStays) {
  addRow("Budget", "C:\\docs\\budget.xls");
  addRow("Contract", "::ODMA\\ODMADEMO\\7", KV_ATTACH_ODMA);
  // The row being edited is itself in the list. Keeping its own label is accepted in the last
  // case, so a row is not compared with itself.
  KvAttachmentProp* own = addRow("Own", "C:\\docs\\own.txt");
  struct Case {
    const char* label;
    int type;
    const char* file;
    const char* box;
  } const cases[] = {
      {"", KV_ATTACH_FILE, "C:\\docs\\own.txt", "Please enter a name for the attachment."},
      {"Budget", KV_ATTACH_FILE, "C:\\docs\\own.txt", "Another attachment already has this name. Please choose another one."},
      {"Own", KV_ATTACH_FILE, "c:\\DOCS\\budget.xls", "This file or document is already attached."},
      {"Own", KV_ATTACH_URL, "http://example.invalid/", nullptr},  // accepted
  };
  // The accepted case has to stay last: it turns the shared row into a URL, while the refused
  // cases expect its file still to be own.txt. Budget's file is found although its case differs,
  // unlike the default labels.
  for (const Case& c : cases) {
    TestPropDialog dlg(FALSE);
    dlg.setAttachment(&list_, own);
    std::string labelAfter;
    int result = run(dlg, [&](TestPropDialog& d) {
      setText(d, IDC_KV_ATTACH_NAME, c.label);
      // The type is chosen before the file text is set, because a change of type can clear that
      // text.
      chooseType(d, c.type);
      setText(d, IDC_KV_ATTACH_FILE, c.file);
      press(d, IDOK);
      if (::IsWindow(d.m_hWnd)) labelAfter = text(d, IDC_KV_ATTACH_NAME);
    });
    std::vector<std::string> shown = boxes();
    if (c.box) {
      EXPECT_EQ(result, IDCANCEL) << c.file;
      EXPECT_EQ(shown, std::vector<std::string>{c.box});
      EXPECT_EQ(std::string(own->getAttchFileName()), "C:\\docs\\own.txt");
      // After an empty or duplicate label the dialog puts the old one back. The duplicate file
      // case typed "Own" itself, so its label would prove nothing.
      if (*c.label == '\0' || std::string(c.label) == "Budget") {
        EXPECT_EQ(labelAfter, "Own");
      }
    } else {
      EXPECT_EQ(result, IDOK);
      EXPECT_TRUE(shown.empty());
      EXPECT_EQ(own->getAttachType(), KV_ATTACH_URL);
      EXPECT_EQ(std::string(own->getAttchFileName()), c.file);
    }
  }
}

TEST_F(AttachmentPropTest, AFixedAttachmentIsOnlyViewedAndOkChangesNothing) {
  KvAttachmentProp* fixed = addRow("Fixed", "C:\\docs\\fixed.txt");
  fixed->setState(KvAttachmentRecord::READ_ONLY);
  TestPropDialog dlg(FALSE);
  dlg.setAttachment(&list_, fixed);
  EXPECT_EQ(run(dlg,
                [&](TestPropDialog& d) {
                  EXPECT_FALSE(enabled(d, IDC_KV_ATTACH_TYPE));
                  EXPECT_FALSE(enabled(d, IDC_KV_ATTACH_BROWSE));
                  EXPECT_TRUE(::GetWindowLongA(::GetDlgItem(d.m_hWnd, IDC_KV_ATTACH_NAME), GWL_STYLE) & ES_READONLY);
                  EXPECT_TRUE(::GetWindowLongA(::GetDlgItem(d.m_hWnd, IDC_KV_ATTACH_FILE), GWL_STYLE) & ES_READONLY);
                  // press sends the command straight to the dialog, and the run still ends with
                  // IDCANCEL, so a caller never sees a fixed attachment as edited.
                  press(d, IDOK);
                }),
            IDCANCEL);
  EXPECT_EQ(std::string(fixed->getAttchFileName()), "C:\\docs\\fixed.txt");
  EXPECT_EQ(fixed->getRec(), nullptr);
}

TEST_F(AttachmentPropTest, ATextThatDoesNotFitTheNewTypeIsClearedOnlyWhenTheUserAgrees) {
  KvAttachmentProp* document = addRow("Contract", "::ODMA\\ODMADEMO\\7", KV_ATTACH_ODMA);
  document->setOdmaDocId(KvOdmaDocId("::ODMA\\ODMADEMO\\7", 0, ""));
  const std::string question = "The file does not fit the chosen type. Clear it and change the type?";
  for (const char* answer : {"NO", "YES"}) {
    // One rule is the answer, a space and the text of the box, with a star for the rest of it.
    answerBoxes(std::string(answer) + " The file does not fit*\n");
    TestPropDialog dlg(FALSE);
    dlg.setAttachment(&list_, document);
    int after = -2;
    std::string fileAfter;
    // The result is ignored: each round ends by cancel, so the row is still a document when the
    // next answer is tried.
    run(dlg, [&](TestPropDialog& d) {
      EXPECT_EQ(comboCount(d), 5) << "a document's types are offered without a store";
      setText(d, IDC_KV_ATTACH_FILE, "::ODMA\\ODMADEMO\\7");
      chooseType(d, KV_ATTACH_FILE);
      after = comboSelection(d);
      fileAfter = text(d, IDC_KV_ATTACH_FILE);
    });
    EXPECT_EQ(boxes(), std::vector<std::string>{question}) << answer;
    if (std::string(answer) == "NO") {
      EXPECT_EQ(after, KV_ATTACH_ODMA);
      EXPECT_EQ(fileAfter, "::ODMA\\ODMADEMO\\7");
    } else {
      EXPECT_EQ(after, KV_ATTACH_FILE);
      // Cleared means back to the placeholder, not an empty edit.
      EXPECT_EQ(fileAfter, kPlaceholder);
    }
  }
}

TEST_F(AttachmentPropTest, ReturnInTheFileEditDoesNotCloseTheDialog) {
  KvAttachmentProp attachment;
  TestPropDialog dlg(TRUE);
  dlg.setAttachment(&list_, &attachment);
  bool stillOpen = false;
  EXPECT_EQ(run(dlg,
                [&](TestPropDialog& d) {
                  HWND edit = ::GetDlgItem(d.m_hWnd, IDC_KV_ATTACH_FILE);
                  ::SetFocus(edit);
                  ::PostMessageA(edit, WM_KEYDOWN, VK_RETURN, 0);
                  ::PostMessageA(edit, WM_CHAR, VK_RETURN, 0);
                  MSG msg;
                  // The script runs inside the timer callback, so the posted keys are pumped here
                  // in the order a modal loop uses: PreTranslateMessage first, then
                  // IsDialogMessage, and dispatch only for what neither took.
                  while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
                    if (!d.PreTranslateMessage(&msg) && !::IsDialogMessageA(d.m_hWnd, &msg)) {
                      ::TranslateMessage(&msg);
                      ::DispatchMessageA(&msg);
                    }
                  }
                  // Must be read before the script returns, as run() then cancels the dialog. The
                  // IDCANCEL result alone would not show whether Return had closed it.
                  stillOpen = ::IsWindow(d.m_hWnd);
                }),
            IDCANCEL);
  EXPECT_TRUE(stillOpen);
}

TEST_F(AttachmentPropTest, ADocumentCopiedOutIsNeverWrittenOverAFileAnotherRowCarries) {
  std::string store = connectStore();
  KvOdmaDocId source;
  fs::create_directories(desktop_->driveC() + "/docs");
  vlm::test::writeFile(desktop_->driveC() + "/docs/source.txt", "the document");
  ASSERT_EQ(KvOdmaDocId::copyFromFileSystem("C:\\docs\\source.txt", source, ""), 0);
  // The first connect was needed to put source.txt into the store and learn its id. This one
  // connects again with that id as the selection, so the browse below picks the document without a
  // user.
  connectStore(static_cast<const char*>(source.getOdmDocIdStr()));
  vlm::test::writeFile(desktop_->driveC() + "/docs/taken.txt", "keep me");
  addRow("Taken", "C:\\docs\\taken.txt");

  KvAttachmentProp attachment;
  TestPropDialog dlg(TRUE);
  dlg.setAttachment(&list_, &attachment);
  dlg.m_answers = {"C:\\docs\\taken.txt", "C:\\docs\\copy.txt"};
  std::string afterTaken, afterFree;
  EXPECT_EQ(run(dlg,
                [&](TestPropDialog& d) {
                  chooseType(d, KvAttachmentPropDialog::TYPE_ODMA_COPY);
                  press(d, IDC_KV_ATTACH_BROWSE);
                  afterTaken = text(d, IDC_KV_ATTACH_FILE);
                  // The refusal leaves the copy type chosen, so the same button can be pressed
                  // again, now with the free name copy.txt.
                  press(d, IDC_KV_ATTACH_BROWSE);
                  afterFree = text(d, IDC_KV_ATTACH_FILE);
                  // Once the copy is written the attachment is an ordinary file, and the combo
                  // moves from the copy type to the file type by itself.
                  EXPECT_EQ(comboSelection(d), KV_ATTACH_FILE);
                  press(d, IDOK);
                }),
            IDOK);
  EXPECT_EQ(boxes(), std::vector<std::string>{"This file or document is already attached."});
  // The old content shows that the duplicate check came before the copy; a check made afterwards
  // would show the same box over a lost file.
  EXPECT_EQ(vlm::test::readFile(desktop_->driveC() + "/docs/taken.txt"), "keep me");
  EXPECT_EQ(afterTaken, kPlaceholder);
  EXPECT_EQ(afterFree, "C:\\docs\\copy.txt");
  EXPECT_EQ(vlm::test::readFile(desktop_->driveC() + "/docs/copy.txt"), "the document");
  EXPECT_EQ(attachment.getAttachType(), KV_ATTACH_FILE);
  EXPECT_EQ(std::string(attachment.getAttchFileName()), "C:\\docs\\copy.txt");
  (void)store;
}

}  // namespace
