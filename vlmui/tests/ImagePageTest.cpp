// The image page as an author meets it in a step's, the workflow's or an
// address-book entry's sheet: the node's picture shown with its path, a
// typed path taken on Return (a bare name from the default bitmap
// directory, another letter case taken for the same picture, a missing
// file refused with the text typed before), a picture chosen in the
// chooser, what applying writes into the node, a changed path that names no
// file said so on the page's own tab, and context help.
#include <filesystem>
#include <fstream>
#include <functional>

#include "KitTestSupport.h"
#include "Pictures.h"
#include "canvas/KvUIWflStep.h"
#include "commdlg/dlgs.h"
#include "help/helplog.h"
#include "testsupport/tempdesktop.h"
#include "user/msgboxlog.h"
#include "vlmui/KvStepPropImagePage.h"
#include "vlmui/KvWinApp.h"
#include "xebase/model/KvAuthorControl.h"
#include "xebase/model/KvOrgStepData.h"
#include "xebase/model/KvRoot.h"
#include "xebase/model/KvRuntimeRoot.h"
#include "xebase/model/KvUserStepData.h"
#include "xeglobal/KvRegData.h"

using namespace kittest;
namespace fs = std::filesystem;

namespace {

constexpr UINT IDD_PROPERTY_SHEET = 340;

class Page : public KvStepPropImagePage {
 public:
  CEdit& edit() { return m_path; }
  std::string text() {
    CString t;
    m_path.GetWindowText(t);
    return static_cast<const char*>(t);
  }
  // Typed into the edit, then Return, as the author does.
  void type(const char* path) { m_path.SetWindowText(path); }
  void pressReturn() { m_path.SendMessage(WM_CHAR, '\r', 0); }
  void click(int nID) {
    SendMessage(WM_COMMAND, MAKEWPARAM(nID, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(nID)->m_hWnd));
  }
};

class PalettePage : public KvPalettePropImagePage {};

// What the chooser is to do once its modal loop runs.
std::function<void(HWND)> g_chooserScript;

class ImagePageTest : public KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    KvRegData().setRegItem("Velmora1.0\\Path\\Bmp", "C:\\Velmora\\Bmp");
    for (const char* dir : {"/Velmora/Bmp", "/Pics"}) fs::create_directories(desktop_->driveC() + dir);
    for (const char* file : {"/Velmora/Bmp/other.bmp", "/Velmora/Bmp/user.bmp", "/Pics/Start.bmp"})
      fs::copy_file(vlm::test::sourcePath(VLM_PICTURES_DIR "/picture.bmp"), desktop_->driveC() + file);
    CString name = "Budget", org = "Olga", address = "olga@x";
    m_root.reset(KvAuthorControl().createTaskway(name, KvRoot::OWNER_LOCAL_STORE, org, address, KvRoot::TYPE_NEW));
    m_step = m_root->newUserStepData("Check", KvStepData::ORDINARY_STEP);
    m_node.setStepData(m_step);
    m_origin.setStepData(m_root->getOrgStepData());
    m_seenBoxes = vlm::user::readMsgBoxLog().size();
  }
  void TearDown() override {
    m_node.setStepData(nullptr);
    m_origin.setStepData(nullptr);
    KitTest::TearDown();
  }
  // The node shows the file of the directory (as the canvas made it).
  static void picture(KvUIWflNode& node, const char* directory, const char* file) {
    node.setBitmapDir(directory);
    node.setBitmapFile(file);
  }
  // The page on the sheet's second tab, behind a page of its own; the image
  // tab is brought forward. The sheet goes before its pages.
  template <class P>
  struct Hosted {
    TestPage first{IDD_GENERAL, "general"};
    P page;
    TestSheet sheet;
  };
  template <class P>
  static void open(Hosted<P>& h, KvUIWflNode* pNode, bool showImageTab = true) {
    h.page.setNode(pNode);
    h.sheet.addPage(&h.first);
    h.sheet.addPage(&h.page);
    ASSERT_TRUE(h.sheet.Create(IDD_PROPERTY_SHEET));
    h.sheet.ShowWindow(SW_SHOW);
    if (showImageTab) h.sheet.clickTab(1);
  }
  std::vector<std::string> boxes() {
    auto all = vlm::user::readMsgBoxLog();
    std::vector<std::string> texts;
    for (size_t i = m_seenBoxes; i < all.size(); ++i) texts.push_back(all[i].text);
    m_seenBoxes = all.size();
    return texts;
  }
  // Runs the page's browse button with the script for the chooser (given
  // the system dialog); a chooser the script leaves open is cancelled.
  static void browse(Page& page, std::function<void(HWND)> script) {
    g_chooserScript = std::move(script);
    ::SetTimer(nullptr, 0, 10, [](HWND, UINT, UINT_PTR id, DWORD) {
      ::KillTimer(nullptr, id);
      HWND chooser = ::GetActiveWindow();
      g_chooserScript(chooser);
      if (::IsWindow(chooser) && ::IsWindowVisible(chooser)) ::PostMessageA(chooser, WM_COMMAND, IDCANCEL, 0);
    });
    page.click(IDC_KV_IMAGE_BROWSE);
  }

  CountingApp m_app;
  std::unique_ptr<KvRuntimeRoot> m_root;
  KvUserStepData* m_step = nullptr;
  KvUIWflUserStep m_node;
  KvUIWflOrgStep m_origin;
  size_t m_seenBoxes = 0;
};

TEST_F(ImagePageTest, TheNodesPictureIsShownAndAnUntouchedPageWritesItBack) {
  struct Case {
    KvUIWflNode* node;
    const char* directory;
    const char* file;
    std::string shown;
    UINT defaultBitmap;
    const char* storedDirectory;
  } cases[] = {
      {&m_node, "C:\\Pics", "Start.bmp", "c:\\pics\\Start.bmp", IDB_KV_DEFAULT_BITMAP, "c:\\pics\\"},
      // The default bitmap directory is kept as none: the bare name shows.
      {&m_origin, "c:\\velmora\\BMP\\", "user.bmp", "user.bmp", IDB_KV_ORIGIN_BITMAP, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    picture(*c.node, c.directory, c.file);
    Hosted<Page> h;
    open(h, c.node);
    ASSERT_NE(h.page.m_hWnd, nullptr);
    EXPECT_EQ(h.page.text(), c.shown);
    EXPECT_EQ(h.page.getPreview().getDefaultBitmapId(), c.defaultBitmap);
    EXPECT_EQ(h.page.getPreview().getFileName(), c.file);
    EXPECT_NE(h.page.getPreview().getBitmap(), nullptr);
    EXPECT_FALSE(h.page.isModified());
    EXPECT_TRUE(h.page.GetExStyle() & WS_EX_CONTEXTHELP);
    // The preview keeps its size, centred where the template places it.
    CRect preview;
    h.page.getPreview().GetWindowRect(&preview);
    EXPECT_EQ(preview.Size(), CSize(41, 41));

    int marks = m_app.m_marks;
    auto* step = static_cast<KvStepData*>(static_cast<KvUIWflStep*>(c.node)->getStepData());
    step->setBmpDir("stale");
    h.sheet.SendMessage(WM_COMMAND, IDOK, 0);
    EXPECT_FALSE(h.sheet.IsWindowVisible());
    EXPECT_EQ(step->getBmpDir(), c.storedDirectory);
    EXPECT_EQ(step->getBmpFile(), c.file);
    EXPECT_EQ(m_app.m_marks, marks + 1);
    EXPECT_TRUE(boxes().empty());
  }
}

TEST_F(ImagePageTest, ReturnTakesTheTypedPath) {
  struct Case {
    const char* start;  // the node's picture: directory, file
    const char* typed;
    std::string shown;  // the edit's text after Return
    const char* directory;
    const char* file;  // the preview's afterwards
    bool modified;     // by taking the path (typing aside)
    std::vector<std::string> boxes;
  } cases[] = {
      // A bare name of the default bitmap directory: its full path shows,
      // and the directory is kept as none.
      {"C:\\Pics", "other.bmp", "C:\\Velmora\\Bmp\\other.bmp", "", "other.bmp", true, {}},
      // The picture already shown, in another letter case: nothing changes;
      // also for a picture of the default directory, kept as none.
      {"C:\\Pics", "C:\\PICS\\start.BMP", "C:\\PICS\\start.BMP", "c:\\pics\\", "Start.bmp", false, {}},
      {"", "C:\\VELMORA\\BMP\\USER.BMP", "C:\\VELMORA\\BMP\\USER.BMP", "", "user.bmp", false, {}},
      {"C:\\Pics", "C:\\Pics\\gone.bmp", "C:\\Pics\\gone.bmp", "c:\\pics\\", "Start.bmp", false,
       {"Bitmap file C:\\Pics\\gone.bmp does not exist."}},
      {"C:\\Pics", "gone.bmp", "gone.bmp", "c:\\pics\\", "Start.bmp", false,
       {"Bitmap file C:\\Velmora\\Bmp\\gone.bmp does not exist."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    if (*c.start != 0)
      picture(m_node, c.start, "Start.bmp");
    else
      picture(m_node, "", "user.bmp");
    Hosted<Page> h;
    open(h, &m_node);
    h.page.type(c.typed);
    EXPECT_TRUE(h.page.isModified());  // typing changes the page
    h.page.setModified(FALSE);
    h.page.pressReturn();
    EXPECT_EQ(h.page.text(), c.shown);
    EXPECT_EQ(h.page.getPreview().getDirectory(), c.directory);
    EXPECT_EQ(h.page.getPreview().getFileName(), c.file);
    EXPECT_EQ(h.page.isModified(), c.modified);
    EXPECT_EQ(boxes(), c.boxes);
    if (!c.boxes.empty()) {
      EXPECT_EQ(::GetFocus(), h.page.edit().m_hWnd);
    }
  }
}

TEST_F(ImagePageTest, AChangedPathNamingNoFileIsSaidSoOnItsOwnTab) {
  picture(m_node, "C:\\Pics", "Start.bmp");
  Hosted<Page> h;
  open(h, &m_node);
  h.page.type("C:\\Pics\\gone.bmp");
  h.sheet.clickTab(0);
  int marks = m_app.m_marks;

  // OK: the image tab comes forward with its message; the sheet stays open
  // and the node keeps its picture.
  h.sheet.SendMessage(WM_COMMAND, IDOK, 0);
  EXPECT_TRUE(h.sheet.IsWindowVisible());
  EXPECT_TRUE(h.sheet.isActiveTab(1));
  EXPECT_TRUE(h.page.IsWindowVisible());
  EXPECT_FALSE(h.first.IsWindowVisible());
  EXPECT_EQ(boxes(), std::vector<std::string>{"Bitmap file C:\\Pics\\gone.bmp does not exist."});
  EXPECT_EQ(::GetFocus(), h.page.edit().m_hWnd);
  EXPECT_TRUE(h.page.isModified());
  EXPECT_EQ(m_step->getBmpFile(), "Start.bmp");
  EXPECT_EQ(m_app.m_marks, marks);

  // A file of that name appears: OK takes it.
  fs::copy_file(vlm::test::sourcePath(VLM_PICTURES_DIR "/picture.bmp"), desktop_->driveC() + "/Pics/gone.bmp");
  h.sheet.SendMessage(WM_COMMAND, IDOK, 0);
  EXPECT_FALSE(h.sheet.IsWindowVisible());
  EXPECT_EQ(m_step->getBmpDir(), "c:\\pics\\");
  EXPECT_EQ(m_step->getBmpFile(), "gone.bmp");
  EXPECT_EQ(m_app.m_marks, marks + 1);
  EXPECT_TRUE(boxes().empty());
}

TEST_F(ImagePageTest, AStepWithoutAPictureClosesWithoutOneAndWithoutAWord) {
  Hosted<Page> h;
  open(h, &m_node, false);
  h.sheet.clickTab(1);
  EXPECT_EQ(h.page.text(), "");
  EXPECT_EQ(h.page.getPreview().getFileName(), "");
  h.sheet.SendMessage(WM_COMMAND, IDOK, 0);
  EXPECT_FALSE(h.sheet.IsWindowVisible());
  EXPECT_EQ(m_step->getBmpFile(), "");
  EXPECT_TRUE(boxes().empty());
}

TEST_F(ImagePageTest, APageNeverShownWritesNothing) {
  picture(m_node, "C:\\Pics", "Start.bmp");
  Hosted<Page> h;
  open(h, &m_node, false);
  m_step->setBmpFile("kept.bmp");
  int marks = m_app.m_marks;
  h.sheet.SendMessage(WM_COMMAND, IDOK, 0);
  EXPECT_FALSE(h.sheet.IsWindowVisible());
  EXPECT_EQ(m_step->getBmpFile(), "kept.bmp");
  EXPECT_EQ(m_app.m_marks, marks);
}

TEST_F(ImagePageTest, TheChooserStartsAtThePictureAndItsChoiceIsTaken) {
  picture(m_node, "C:\\Pics", "Start.bmp");
  Hosted<Page> h;
  open(h, &m_node);
  std::string offered;
  browse(h.page, [&](HWND chooser) {
    char name[MAX_PATH] = "";
    ::GetDlgItemTextA(chooser, edt1, name, sizeof name);
    offered = name;
    ::SetDlgItemTextA(chooser, edt1, "C:\\Velmora\\Bmp\\other.bmp");
    ::SendMessageA(chooser, WM_COMMAND, IDOK, 0);
  });
  EXPECT_EQ(offered, "Start.bmp");
  // A file of the default bitmap directory keeps no directory.
  EXPECT_EQ(h.page.getPreview().getDirectory(), "");
  EXPECT_EQ(h.page.getPreview().getFileName(), "other.bmp");
  EXPECT_EQ(h.page.text(), "other.bmp");
  EXPECT_TRUE(h.page.isModified());
  h.sheet.SendMessage(WM_COMMAND, ID_APPLY_NOW, 0);
  EXPECT_EQ(m_step->getBmpDir(), "");
  EXPECT_EQ(m_step->getBmpFile(), "other.bmp");
  EXPECT_FALSE(h.page.isModified());
  EXPECT_FALSE(h.sheet.applyNowEnabled());

  // Cancelled, the chooser changes nothing.
  browse(h.page, [](HWND chooser) { ::SendMessageA(chooser, WM_COMMAND, IDCANCEL, 0); });
  EXPECT_EQ(h.page.getPreview().getFileName(), "other.bmp");
  EXPECT_FALSE(h.page.isModified());
}

// The help calls a page makes for its Help command, F1 on each control and
// a right click on the browse button, as the help log has them.
template <class P>
std::vector<std::pair<UINT, DWORD>> helpCalls(P& page) {
  size_t seen = vlm::help::readHelpLog().size();
  page.SendMessage(WM_COMMAND, ID_HELP, 0);
  for (int id : {IDC_KV_IMAGE_PATH_LABEL, IDC_KV_IMAGE_PATH, IDC_KV_IMAGE_BROWSE, IDC_KV_IMAGE_PREVIEW_LABEL,
                 IDC_KV_IMAGE_PREVIEW})
    page.GetDlgItem(id)->SendMessage(WM_KEYF1);
  page.GetDlgItem(IDC_KV_IMAGE_BROWSE)->SendMessage(WM_RBUTTONUP);
  std::vector<vlm::help::HelpRecord> log = vlm::help::readHelpLog();
  std::vector<std::pair<UINT, DWORD>> calls;
  for (size_t i = seen; i < log.size(); ++i) calls.push_back({log[i].command, log[i].context.value_or(0)});
  return calls;
}

std::vector<std::pair<UINT, DWORD>> expectedHelp(DWORD b) {
  return {{HELP_CONTEXT, b + 12200},  {HELP_WM_HELP, b + 12544}, {HELP_WM_HELP, b + 12521},
          {HELP_WM_HELP, b + 12515},  {HELP_WM_HELP, b + 12522}, {HELP_WM_HELP, b + 12516},
          {HELP_CONTEXTMENU, b + 12515}};
}

TEST_F(ImagePageTest, HelpNamesTheTopicsOfEachSheetsPage) {
  Hosted<Page> step;
  open(step, &m_node);
  Hosted<PalettePage> palette;
  open(palette, &m_node);
  // The sheet's Help button asks the page: the step's topic for both.
  EXPECT_EQ(step.page.SendMessage(WM_HELPHITTEST), 412200);
  EXPECT_EQ(palette.page.SendMessage(WM_HELPHITTEST), 412200);
  EXPECT_EQ(helpCalls(step.page), expectedHelp(400000));
  EXPECT_EQ(helpCalls(palette.page), expectedHelp(300000));
}

TEST_F(ImagePageTest, ThePageLooksAsDrawn) {
  picture(m_node, "C:\\Pics", "Start.bmp");
  Hosted<Page> h;
  open(h, &m_node);
  ::UpdateWindow(h.sheet.m_hWnd);
  EXPECT_EQ(differencesFromGolden(h.sheet.m_hWnd, "image-page.png"), 0);
}

}  // namespace
