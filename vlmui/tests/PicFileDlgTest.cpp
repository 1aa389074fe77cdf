// The bitmap file chooser as the author meets it: the initial file shown
// at once, a bitmap of another folder previewed when it is selected, a text
// file named .bmp (or a file that is not there) refused with the kit's
// message while the dialog stays open, the preview turned off, and the
// designer's variant made by name, with its help topics.
#include <filesystem>
#include <fstream>
#include <functional>

#include "KitTestSupport.h"
#include "Pictures.h"
#include "commdlg/dlgs.h"
#include "testsupport/tempdesktop.h"
#include "user/msgboxlog.h"
#include "vlmui/KvContextHelp.h"
#include "vlmui/KvPicFileDlg.h"
#include "xeglobal/KvRegData.h"

using namespace kittest;
namespace fs = std::filesystem;

namespace {

std::function<void(KvPicFileDlg&)> g_script;
KvPicFileDlg* g_pRunning = nullptr;

class PicFileDlgTest : public KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    KvRegData().setRegItem("Velmora1.0\\Path\\Bmp", "C:\\Velmora\\Bmp");
    fs::create_directories(desktop_->driveC() + "/Velmora/Bmp");
    fs::create_directories(desktop_->driveC() + "/Pics");
    fs::create_directories(desktop_->driveC() + "/More");
    fs::copy_file(vlm::test::sourcePath(VLM_PICTURES_DIR "/picture.bmp"), desktop_->driveC() + "/Pics/start.bmp");
    fs::copy_file(vlm::test::sourcePath(VLM_PICTURES_DIR "/picture.bmp"), desktop_->driveC() + "/More/other.bmp");
    std::ofstream(desktop_->driveC() + "/More/notes.bmp") << "not a bitmap at all";
  }
  // Runs the chooser modally with the script (given the chooser once its
  // dialog is up); a chooser the script leaves open is cancelled.
  static int run(KvPicFileDlg& dlg, std::function<void(KvPicFileDlg&)> script) {
    g_script = std::move(script);
    g_pRunning = &dlg;
    ::SetTimer(nullptr, 0, 10, [](HWND, UINT, UINT_PTR id, DWORD) {
      ::KillTimer(nullptr, id);
      g_script(*g_pRunning);
      if (g_pRunning->m_hWnd != nullptr && ::IsWindowVisible(::GetParent(g_pRunning->m_hWnd)))
        ::PostMessageA(::GetParent(g_pRunning->m_hWnd), WM_COMMAND, IDCANCEL, 0);
    });
    int result = static_cast<int>(dlg.DoModal());
    g_pRunning = nullptr;
    return result;
  }
  static HWND fileDialog(KvPicFileDlg& dlg) { return ::GetParent(dlg.m_hWnd); }
  // Typed into the name box and confirmed, as the user does.
  static void typeAndConfirm(KvPicFileDlg& dlg, const char* text) {
    ::SetDlgItemTextA(fileDialog(dlg), edt1, text);
    ::SendMessageA(fileDialog(dlg), WM_COMMAND, IDOK, 0);
  }
  // The file picked in the dialog's list of the folder's entries.
  static void select(KvPicFileDlg& dlg, const char* name) {
    HWND list = ::GetDlgItem(fileDialog(dlg), lst1);
    int at = static_cast<int>(::SendMessageA(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                             reinterpret_cast<LPARAM>(name)));
    ASSERT_GE(at, 0) << name;
    ::SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(at), 0);
    ::SendMessageA(fileDialog(dlg), WM_COMMAND, MAKEWPARAM(lst1, LBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
  }
  static std::vector<std::string> boxes() {
    std::vector<std::string> texts;
    for (const auto& r : vlm::user::readMsgBoxLog()) texts.push_back(r.text);
    return texts;
  }
};

TEST_F(PicFileDlgTest, ABitmapOfAnotherFolderIsPreviewedAndConfirmed) {
  KvPicFileDlg dlg("start.bmp", "C:\\Pics", OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY);
  EXPECT_EQ(run(dlg,
                [](KvPicFileDlg& d) {
                  char title[64] = "";
                  ::GetWindowTextA(fileDialog(d), title, sizeof title);
                  EXPECT_STREQ(title, "Choose a Picture");
                  EXPECT_EQ(d.getPreview().getFileName(), "start.bmp");
                  EXPECT_NE(d.getPreview().getBitmap(), nullptr);
                  EXPECT_TRUE(d.isPreviewOn());
                  EXPECT_EQ(::IsDlgButtonChecked(d.m_hWnd, IDC_KV_PIC_SHOW), BST_CHECKED);

                  typeAndConfirm(d, "C:\\More");  // opens the folder
                  select(d, "other.bmp");
                  EXPECT_EQ(d.getFolder(), "C:\\More\\");
                  EXPECT_EQ(d.getPreview().getDirectory(), "c:\\more\\");
                  EXPECT_EQ(d.getPreview().getFileName(), "other.bmp");
                  ::UpdateWindow(fileDialog(d));
                  EXPECT_EQ(differencesFromGolden(fileDialog(d), "picfile-preview.png"), 0);
                  // Typed without its extension, the name is the bitmap's.
                  typeAndConfirm(d, "other");
                }),
            IDOK);
  EXPECT_EQ(dlg.GetPathName(), "C:\\More\\other.bmp");
  EXPECT_TRUE(boxes().empty());
}

TEST_F(PicFileDlgTest, AFileThatIsNoReadableBitmapCannotBeConfirmed) {
  KvPicFileDlg dlg("", "C:\\More", OFN_HIDEREADONLY);
  EXPECT_EQ(run(dlg,
                [](KvPicFileDlg& d) {
                  // With the preview off, a selection leaves the picture
                  // as it was; confirming still checks the file.
                  ::SendDlgItemMessageA(d.m_hWnd, IDC_KV_PIC_SHOW, BM_CLICK, 0, 0);
                  EXPECT_FALSE(d.isPreviewOn());
                  select(d, "notes.bmp");
                  EXPECT_EQ(d.getPreview().getFileName(), "");
                  // A name that is not there would show the default picture.
                  for (const char* name : {"missing.bmp", "notes.bmp"}) {
                    typeAndConfirm(d, name);
                    EXPECT_TRUE(::IsWindowVisible(fileDialog(d))) << name;
                  }
                  EXPECT_EQ(d.getPreview().getBitmap(), nullptr);
                  // Turned on again, it shows the selection.
                  select(d, "other.bmp");
                  EXPECT_EQ(d.getPreview().getFileName(), "notes.bmp");
                  ::SendDlgItemMessageA(d.m_hWnd, IDC_KV_PIC_SHOW, BM_CLICK, 0, 0);
                  EXPECT_EQ(d.getPreview().getFileName(), "other.bmp");
                  ::SendMessageA(fileDialog(d), WM_COMMAND, IDCANCEL, 0);
                }),
            IDCANCEL);
  EXPECT_EQ(boxes(), (std::vector<std::string>{"Please choose a valid bitmap file",
                                               "Please choose a valid bitmap file"}));
}

class Recorder : public KvHelpEngine {
 public:
  Recorder() { m_pOld = kvSetHelpEngine(this); }
  ~Recorder() override { kvSetHelpEngine(m_pOld); }
  BOOL winHelp(HWND hWnd, LPCSTR, UINT uCommand, ULONG_PTR dwData) override {
    m_contexts.push_back(kvHelpContextOf(reinterpret_cast<const DWORD*>(dwData), ::GetDlgCtrlID(hWnd)));
    (void)uCommand;
    return TRUE;
  }
  std::vector<DWORD> m_contexts;
  KvHelpEngine* m_pOld;
};

TEST_F(PicFileDlgTest, TheDesignersChooserIsMadeByNameAndNamesItsTopics) {
  std::unique_ptr<CObject> made(RUNTIME_CLASS(KvDfPicFileDlg)->CreateObject());
  auto* dlg = dynamic_cast<KvDfPicFileDlg*>(made.get());
  ASSERT_NE(dlg, nullptr);
  EXPECT_EQ(dlg->m_ofn.Flags & (OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_ENABLETEMPLATE),
            static_cast<DWORD>(OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_ENABLETEMPLATE));
  EXPECT_STREQ(dlg->m_ofn.lpstrDefExt, "bmp");
  Recorder recorder;
  run(*dlg, [](KvPicFileDlg& d) {
    EXPECT_EQ(d.SendMessage(WM_HELPHITTEST), 1781210);
    for (int id : {IDC_KV_PIC_PREVIEW, IDC_KV_PIC_SHOW}) {
      HWND item = ::GetDlgItem(d.m_hWnd, id);
      HELPINFO info{sizeof(HELPINFO), HELPINFO_WINDOW, id, item, 0, {0, 0}};
      d.SendMessage(WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
    }
    HELPINFO menu{sizeof(HELPINFO), HELPINFO_MENUITEM, 0, nullptr, 0, {0, 0}};
    d.SendMessage(WM_HELP, 0, reinterpret_cast<LPARAM>(&menu));
    d.SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(::GetDlgItem(d.m_hWnd, IDC_KV_PIC_SHOW)), 0);
  });
  EXPECT_EQ(recorder.m_contexts, (std::vector<DWORD>{1781464, 1781465, 1781465}));
}

}  // namespace
