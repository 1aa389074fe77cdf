// CFileDialog in process: the program's child template under the file
// dialog exchanges its controls, hears the selection and the user's
// confirmation (and may refuse it), and the chosen file, or files, come
// back as paths. A script of the user's steps runs inside the dialog's own
// modal loop, one posted message at a time.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "afx/afx.h"
#include "commdlg/dlgs.h"
#include "testsupport/tempdesktop.h"

namespace {

// A CFileDialog subclass writes each callback it gets into m_log, so a test can compare the whole
// order of events once DoModal has returned. OnInitDone posts the first WM_NEXT_STEP; OnNextStep
// runs one entry of m_steps and then posts the next message, so a button press queued by a step is
// handled before the following step begins. The tests fill m_ofn, m_refused and m_steps before
// DoModal, and ask the same object for the chosen paths afterwards. The fixture supplies a
// temporary desktop and a folder with four small files.
constexpr UINT kChildTemplate = 210;
enum { IDC_PREVIEW_ON = 130, IDC_PREVIEW_NAME = 131 };
constexpr UINT WM_NEXT_STEP = WM_APP + 1;

class ScriptedFileDialog : public CFileDialog {
 public:
  using Step = std::function<void(ScriptedFileDialog&)>;
  ScriptedFileDialog(BOOL bOpen, LPCTSTR lpszFileName, DWORD dwFlags, LPCTSTR lpszFilter)
      : CFileDialog(bOpen, "dat", lpszFileName, dwFlags, lpszFilter) {}

  void DoDataExchange(CDataExchange* pDX) override {
    // Without a template the child has no preview check box to exchange with; the second test runs
    // that way.
    if (m_ofn.Flags & OFN_ENABLETEMPLATE) DDX_Check(pDX, IDC_PREVIEW_ON, m_nPreview);
  }
  BOOL OnInitDialog() override {
    CFileDialog::OnInitDialog();
    m_log.push_back("init");
    // The child lies inside the file dialog, so the visible title belongs to the parent.
    GetParent()->SetWindowText("Choose data");
    return TRUE;
  }
  void OnInitDone() override {
    m_log.push_back("init done");
    PostMessage(WM_NEXT_STEP);
  }
  void OnFileNameChange() override {
    m_log.push_back("change " + std::string(GetFileName()));
    if (m_ofn.Flags & OFN_ENABLETEMPLATE) SetDlgItemText(IDC_PREVIEW_NAME, GetPathName());
  }
  BOOL OnFileNameOK() override {
    m_log.push_back("ok " + std::string(GetFileName()));
    // Nonzero refuses the file and keeps the dialog open. With m_refused = {"bad.dat"}, count
    // gives 1 for bad.dat and 0 for b.dat.
    return m_refused.count(std::string(GetFileName())) != 0;
  }
  afx_msg void OnPreviewClicked() { m_log.push_back("preview clicked"); }
  afx_msg LRESULT OnNextStep(WPARAM, LPARAM) {
    // The message posted after the last step finds m_next equal to the size and posts nothing,
    // which ends the chain.
    if (m_next < m_steps.size()) {
      // m_next moves on before the step is called, so a step that pumped messages itself would not
      // be entered twice.
      m_steps[m_next++](*this);
      PostMessage(WM_NEXT_STEP);
    }
    return 0;
  }

  // The user's doings in the file dialog around this child.
  HWND dialog() const { return ::GetParent(m_hWnd); }
  void type(const std::string& text) const { ::SetDlgItemTextA(dialog(), edt1, text.c_str()); }
  // Posted, so the step returns before the dialog acts on the button; a sent IDOK would run
  // OnFileNameOK inside the step.
  void press(int nID) const { ::PostMessageA(dialog(), WM_COMMAND, nID, 0); }
  // LB_SETCURSEL from a program raises no LBN_SELCHANGE, so the notification is sent by hand;
  // without it the dialog would not learn of the selection.
  void select(const std::string& name) const {
    HWND list = ::GetDlgItem(dialog(), lst1);
    LRESULT i = ::SendMessageA(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(name.c_str()));
    ::SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(i), 0);
    ::SendMessageA(dialog(), WM_COMMAND, MAKEWPARAM(lst1, LBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
  }

  int m_nPreview = BST_CHECKED;
  std::set<std::string> m_refused;
  std::vector<Step> m_steps;
  size_t m_next = 0;
  std::vector<std::string> m_log;

  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(ScriptedFileDialog, CFileDialog)
  ON_BN_CLICKED(IDC_PREVIEW_ON, OnPreviewClicked)
  ON_MESSAGE(WM_NEXT_STEP, OnNextStep)
END_MESSAGE_MAP()

class FileDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("VELMORA_DESKTOP_IDLE_MS", "1000", 1);
    desktop_ = std::make_unique<vlm::test::TempDesktop>();
    for (const char* name : {"a.dat", "b.dat", "bad.dat", "notes.txt"}) vlm::test::writeFile(files_.path() + "/" + name, "x");
    // A host path such as /tmp/x becomes Z:\tmp\x, the form the dialog gives back, so results
    // compare as plain strings.
    folder_ = "Z:" + files_.path();
    for (char& c : folder_) c = c == '/' ? '\\' : c;
  }
  void TearDown() override {
    MSG msg;
    // Drops what is still queued on this thread without dispatching it, while the desktop still
    // exists, so the next test starts with an empty queue.
    while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
    desktop_.reset();
  }
  std::string path(const std::string& name) const { return folder_ + "\\" + name; }

  std::unique_ptr<vlm::test::TempDesktop> desktop_;
  vlm::test::TempDirectory files_;
  std::string folder_;
};

TEST_F(FileDialogTest, TheChildTemplateHearsTheDialogAndMayRefuseAFile) {
  ScriptedFileDialog dlg(TRUE, path("a.dat").c_str(), OFN_HIDEREADONLY | OFN_FILEMUSTEXIST,
                         "Data Files (*.dat)|*.dat|All Files (*.*)|*.*||");
  dlg.m_ofn.Flags |= OFN_ENABLETEMPLATE;
  dlg.m_ofn.lpTemplateName = MAKEINTRESOURCE(kChildTemplate);
  dlg.m_refused = {"bad.dat"};
  std::string title, folderSeen, previewName;
  int listed = -1;
  UINT checked = 0;
  dlg.m_steps = {
      [&](ScriptedFileDialog& d) {
        // The child's exchange ran and its title stuck; the filter's first
        // type shows only the data files; the folder is the initial file's.
        char text[128] = "";
        ::GetWindowTextA(d.dialog(), text, sizeof text);
        title = text;
        checked = d.IsDlgButtonChecked(IDC_PREVIEW_ON);
        listed = static_cast<int>(::SendDlgItemMessageA(d.dialog(), lst1, LB_GETCOUNT, 0, 0));
        folderSeen = d.GetFolderPath();
        // select sends its messages, so OnFileNameChange has already filled IDC_PREVIEW_NAME when
        // it is read below.
        d.select("b.dat");
        char name[MAX_PATH] = "";
        ::GetDlgItemTextA(d.m_hWnd, IDC_PREVIEW_NAME, name, sizeof name);
        previewName = name;
      },
      [](ScriptedFileDialog& d) {
        d.SendDlgItemMessage(IDC_PREVIEW_ON, BM_CLICK);
        d.type("bad");  // the default extension makes it bad.dat
        d.press(IDOK);
      },
      [](ScriptedFileDialog& d) {
        // Refused: the dialog is still there.
        if (::IsWindow(d.dialog())) d.m_log.push_back("still open");
        d.type("b.dat");
        d.press(IDOK);
      },
  };
  ASSERT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(title, "Choose data");
  EXPECT_EQ(checked, static_cast<UINT>(BST_CHECKED));
  EXPECT_EQ(listed, 3);  // a.dat, b.dat, bad.dat
  EXPECT_EQ(folderSeen, folder_);
  EXPECT_EQ(previewName, path("b.dat"));
  // The one "change" entry comes from select; the two typed names reach the log only when they are
  // confirmed.
  EXPECT_EQ(dlg.m_log, (std::vector<std::string>{"init", "init done", "change b.dat", "preview clicked", "ok bad.dat",
                                                 "still open", "ok b.dat"}));
  EXPECT_EQ(std::string(dlg.GetPathName()), path("b.dat"));
  EXPECT_EQ(std::string(dlg.GetFileName()), "b.dat");
  EXPECT_EQ(std::string(dlg.GetFileExt()), "dat");
  EXPECT_EQ(std::string(dlg.GetFileTitle()), "b");
  EXPECT_EQ(dlg.m_hWnd, nullptr);  // the child went with the dialog
}

TEST_F(FileDialogTest, SeveralFilesOneFileOrNone) {
  const struct {
    const char* typed;
    int button;
    INT_PTR result;
    std::vector<std::string> chosen;
  } cases[] = {
      {"\"a.dat\" \"notes.txt\"", IDOK, IDOK, {"a.dat", "notes.txt"}},
      {"notes.txt", IDOK, IDOK, {"notes.txt"}},
      {"a.dat", IDCANCEL, IDCANCEL, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    ScriptedFileDialog dlg(TRUE, nullptr, OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST, nullptr);
    // The structure holds only the pointer, so the string must outlive DoModal; folder_ belongs to
    // the fixture and does.
    dlg.m_ofn.lpstrInitialDir = folder_.c_str();
    dlg.m_steps = {[&](ScriptedFileDialog& d) {
      d.type(c.typed);
      d.press(c.button);
    }};
    ASSERT_EQ(dlg.DoModal(), c.result);
    if (c.result != IDOK) {
      // Cancelling is no error: the extended code is nonzero only when the dialog itself failed.
      EXPECT_EQ(CommDlgExtendedError(), 0u);
      continue;
    }
    std::vector<std::string> chosen;
    // GetNextPathName moves pos on and sets it to null after the last file, so the loop has no
    // step of its own.
    for (POSITION pos = dlg.GetStartPosition(); pos != nullptr;) chosen.push_back(std::string(dlg.GetNextPathName(pos)));
    std::vector<std::string> expected;
    for (const auto& name : c.chosen) expected.push_back(path(name));
    EXPECT_EQ(chosen, expected);
    // With several files chosen this is the first of them. expected has an entry here, since the
    // cancelled row has already left the loop.
    EXPECT_EQ(std::string(dlg.GetPathName()), expected.front());
  }
}

}  // namespace
