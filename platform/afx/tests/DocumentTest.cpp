// Documents, the command line, recent files, scroll views and printing in
// process: a save that fails leaves the file as it was, the save prompt's
// three answers, the embedding and automation switches, the recent files
// kept in the profile, logical scroll positions in MM_LOENGLISH, and pages
// printed onto the PDF printer.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <memory>
#include <string>
#include <vector>

#include "afx/afx.h"
#include "testsupport/tempdesktop.h"
#include "user/msgboxlog.h"

namespace {

// A document of one number, whose saving can be made to fail half-way.
class NumberDoc : public CDocument {
  DECLARE_DYNCREATE(NumberDoc)
 public:
  void Serialize(CArchive& ar) override {
    if (ar.IsStoring()) {
      ar << m_nValue;
      if (m_bFailSaving) AfxThrowFileException(CFileException::diskFull);
    } else {
      ar >> m_nValue;
    }
  }
  void DeleteContents() override { m_nValue = 0; }
  int m_nValue = 0;
  BOOL m_bFailSaving = FALSE;
};
IMPLEMENT_DYNCREATE(NumberDoc, CDocument)

class DocumentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("VELMORA_DESKTOP_IDLE_MS", "1000", 1);
    desktop_ = std::make_unique<vlm::test::TempDesktop>();
    ::unsetenv("VELMORA_MSGBOX");
  }
  void TearDown() override {
    ::unsetenv("VELMORA_MSGBOX");
    MSG msg;
    while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
    desktop_.reset();
  }
  std::string file(const std::string& name) const { return files_.path() + "/" + name; }
  static std::vector<std::string> boxes() {
    std::vector<std::string> texts;
    for (const auto& r : vlm::user::readMsgBoxLog()) texts.push_back(r.text);
    return texts;
  }
  std::unique_ptr<vlm::test::TempDesktop> desktop_;
  vlm::test::TempDirectory files_;
};

TEST_F(DocumentTest, ASaveThatFailsLeavesTheFileAsItWas) {
  NumberDoc doc;
  doc.m_bAutoDelete = FALSE;
  std::string path = file("number.dat");
  doc.m_nValue = 7;
  ASSERT_TRUE(doc.OnSaveDocument(path.c_str()));
  std::string saved = vlm::test::readFile(path);
  EXPECT_EQ(saved, std::string("\x07\0\0\0", 4));

  doc.m_nValue = 8;
  doc.SetModifiedFlag();
  doc.m_bFailSaving = TRUE;
  EXPECT_FALSE(doc.OnSaveDocument(path.c_str()));
  EXPECT_EQ(vlm::test::readFile(path), saved);
  EXPECT_TRUE(doc.IsModified());
  ASSERT_FALSE(boxes().empty());
  EXPECT_EQ(boxes().back(), "Failed to save document.");
  // Nothing of the failed save is left beside the file.
  int files = 0;
  WIN32_FIND_DATAA found;
  HANDLE h = FindFirstFileA((files_.path() + "/*").c_str(), &found);
  for (BOOL more = h != INVALID_HANDLE_VALUE; more; more = FindNextFileA(h, &found))
    files += !(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
  if (h != INVALID_HANDLE_VALUE) FindClose(h);
  EXPECT_EQ(files, 1);

  // Opened again: the contents that were saved, unmodified.
  doc.m_nValue = 99;
  ASSERT_TRUE(doc.OnOpenDocument(path.c_str()));
  EXPECT_EQ(doc.m_nValue, 7);
  EXPECT_FALSE(doc.IsModified());
  // A file that is not there: its own message, the contents left alone.
  doc.m_nValue = 5;
  EXPECT_FALSE(doc.OnOpenDocument(file("missing.dat").c_str()));
  EXPECT_EQ(doc.m_nValue, 5);
  EXPECT_NE(boxes().back().find("Cannot find this file."), std::string::npos) << boxes().back();
}

TEST_F(DocumentTest, TheSavePromptsAnswersDecide) {
  struct Case {
    const char* answer;
    BOOL closes;
    bool written;
  } cases[] = {{"YES", TRUE, true}, {"NO", TRUE, false}, {"CANCEL", FALSE, false}};
  for (const Case& c : cases) {
    std::string path = file(std::string(c.answer) + ".dat");
    NumberDoc doc;
    doc.m_bAutoDelete = FALSE;
    doc.SetPathName(path.c_str(), FALSE);
    doc.m_nValue = 3;
    EXPECT_TRUE(doc.SaveModified());  // nothing changed: nothing asked
    doc.SetModifiedFlag();
    ::setenv("VELMORA_MSGBOX", (std::string(c.answer) + " Save changes to *").c_str(), 1);
    EXPECT_EQ(doc.SaveModified(), c.closes) << c.answer;
    EXPECT_EQ(boxes().back(), "Save changes to " + std::string(c.answer) + ".dat?");
    EXPECT_EQ(!vlm::test::readFile(path).empty(), c.written) << c.answer;
  }
}

TEST_F(DocumentTest, TheCommandLineSaysWhatToOpenAndWhoStartedTheProgram) {
  CWinApp app("Test");
  struct Case {
    const char* line;
    int command;
    const char* file;
    BOOL embedded, automated;
  } cases[] = {
      {"", CCommandLineInfo::FileNew, "", FALSE, FALSE},
      {"C:\\work\\flow.wfl", CCommandLineInfo::FileOpen, "C:\\work\\flow.wfl", FALSE, FALSE},
      {"\"C:\\my work\\flow.wfl\"", CCommandLineInfo::FileOpen, "C:\\my work\\flow.wfl", FALSE, FALSE},
      {"/Embedding", CCommandLineInfo::FileNothing, "", TRUE, FALSE},
      {"-Automation", CCommandLineInfo::FileNothing, "", FALSE, TRUE},
      {"/automation", CCommandLineInfo::FileNothing, "", FALSE, TRUE},
      {"/Embedding x.wfl", CCommandLineInfo::FileOpen, "x.wfl", TRUE, FALSE},
      {"/p x.wfl", CCommandLineInfo::FilePrint, "x.wfl", FALSE, FALSE},
      {"/unknown", CCommandLineInfo::FileNew, "", FALSE, FALSE},
  };
  for (const Case& c : cases) {
    free(app.m_lpCmdLine);
    app.m_lpCmdLine = strdup(c.line);
    CCommandLineInfo info;
    app.ParseCommandLine(info);
    EXPECT_EQ(static_cast<int>(info.m_nShellCommand), c.command) << c.line;
    EXPECT_EQ(std::string(info.m_strFileName), c.file) << c.line;
    EXPECT_EQ(info.m_bRunEmbedded, c.embedded) << c.line;
    EXPECT_EQ(info.m_bRunAutomated, c.automated) << c.line;
  }
}

TEST_F(DocumentTest, RecentFilesAreKeptNewestFirstInTheProfile) {
  {
    CWinApp app("Test");
    app.LoadStdProfileSettings(3);
    ASSERT_NE(app.m_pRecentFileList, nullptr);
    for (const char* path : {"C:\\a.wfl", "C:\\b.wfl", "C:\\A.WFL", "C:\\c.wfl", "C:\\d.wfl"})
      app.AddToRecentFileList(path);
    CRecentFileList& list = *app.m_pRecentFileList;
    ASSERT_EQ(list.GetSize(), 3);
    EXPECT_EQ(std::string(list[0]), "C:\\d.wfl");
    EXPECT_EQ(std::string(list[1]), "C:\\c.wfl");
    EXPECT_EQ(std::string(list[2]), "C:\\A.WFL");
    app.ExitInstance();
  }
  CWinApp again("Test");
  again.LoadStdProfileSettings(4);
  ASSERT_EQ(again.m_pRecentFileList->GetSize(), 3);
  EXPECT_EQ(std::string((*again.m_pRecentFileList)[0]), "C:\\d.wfl");
  EXPECT_EQ(std::string(again.GetProfileString("Recent File List", "File3")), "C:\\A.WFL");
}

// A view of a letter page in hundredths of an inch.
class PageView : public CScrollView {
 public:
  void OnDraw(CDC* pDC) override {
    drawnPages.push_back(pDC->IsPrinting() ? 1 : 0);
    pDC->Rectangle(10, -10, 100, -100);
  }
  BOOL OnPreparePrinting(CPrintInfo* pInfo) override {
    pInfo->SetMaxPage(2);
    pInfo->m_strOutput = output.c_str();
    return DoPreparePrinting(pInfo);
  }
  void OnPrint(CDC* pDC, CPrintInfo* pInfo) override {
    printed.push_back(static_cast<int>(pInfo->m_nCurPage));
    drawRect = pInfo->m_rectDraw;
    CScrollView::OnPrint(pDC, pInfo);
  }
  std::vector<int> drawnPages, printed;
  std::string output;
  CRect drawRect;
};

TEST_F(DocumentTest, AScrollViewScrollsInLogicalUnitsAndPrintsItsPages) {
  CWnd parent;
  ASSERT_TRUE(parent.CreateEx(0, nullptr, "parent", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 200), nullptr, 0));
  auto* view = new PageView;  // deletes itself with its window
  ASSERT_TRUE(view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 200), &parent, AFX_IDW_PANE_FIRST));
  view->SetScrollSizes(MM_LOENGLISH, CSize(850, 1100));
  int mode;
  SIZE total, page, line;
  view->GetDeviceScrollSizes(mode, total, page, line);
  EXPECT_EQ(mode, MM_LOENGLISH);
  EXPECT_EQ(total.cx, 816);  // 8.5 inches at 96 pixels an inch
  EXPECT_EQ(total.cy, 1056);
  EXPECT_EQ(view->GetScrollPosition(), CPoint(0, 0));
  view->ScrollToPosition(CPoint(100, -200));
  EXPECT_EQ(view->GetDeviceScrollPosition(), CPoint(96, 192));
  EXPECT_EQ(view->GetScrollPosition(), CPoint(100, -200));
  // A line down, then past the end: the position stops at the last page.
  view->OnScroll(MAKEWORD(0xFF, SB_LINEDOWN), 0);
  EXPECT_GT(view->GetDeviceScrollPosition().y, 192);
  view->OnScroll(MAKEWORD(0xFF, SB_BOTTOM), 0);
  CRect client;
  view->GetClientRect(&client);
  EXPECT_EQ(view->GetDeviceScrollPosition().y, 1056 - client.Height());
  view->UpdateWindow();

  view->output = file("page.pdf");
  CPrintInfo info;
  info.m_bDirect = TRUE;  // the default printer, without the dialog
  EXPECT_TRUE(view->PrintDocument(&info));
  EXPECT_EQ(view->printed, (std::vector<int>{1, 2}));
  // The page in logical units: a letter page less the printer's margins,
  // y downwards negative.
  EXPECT_GT(view->drawRect.right, 700);
  EXPECT_LT(view->drawRect.bottom, -900);
  std::string pdf = vlm::test::readFile(view->output);
  ASSERT_GT(pdf.size(), 4u);
  EXPECT_EQ(pdf.substr(0, 4), "%PDF");
  parent.DestroyWindow();
}

}  // namespace
