// The module state: resource handle first, then the chain of extension
// libraries; CString::LoadString and AfxMessageBox through it; the
// application's names and profile.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "afx/afx.h"
#include "kernel/winbase.h"
#include "resources/winresrc.h"
#include "testsupport/tempdesktop.h"
#include "user/winuser.h"

namespace {

CString Load(UINT nID) {
  CString s;
  if (!s.LoadString(nID)) return "<none>";
  return s;
}

class ModuleChainTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_hOne = LoadLibraryA((vlm::test::binDir() + "/afxtestlibone.so").c_str());
    m_hTwo = LoadLibraryA((vlm::test::binDir() + "/afxtestlibtwo.so").c_str());
    ASSERT_NE(m_hOne, nullptr);
    ASSERT_NE(m_hTwo, nullptr);
  }
  void TearDown() override {
    // Entries leave the chain before their libraries are freed, since a later lookup would
    // otherwise use a dead handle. For m_one this can be the second call, as the test ends it too.
    AfxTermExtensionModule(m_one);
    AfxTermExtensionModule(m_two);
    AfxSetResourceHandle(nullptr);
    FreeLibrary(m_hOne);
    FreeLibrary(m_hTwo);
  }
  HMODULE m_hOne = nullptr;
  HMODULE m_hTwo = nullptr;
  AFX_EXTENSION_MODULE m_one = {};
  AFX_EXTENSION_MODULE m_two = {};
};

TEST_F(ModuleChainTest, StringsComeFromTheResourceHandleThenTheChain) {
  EXPECT_EQ(AfxGetInstanceHandle(), GetModuleHandleA(nullptr));
  EXPECT_EQ(AfxGetResourceHandle(), AfxGetInstanceHandle());
  EXPECT_EQ(Load(10), "from the program");
  EXPECT_EQ(Load(12), "<none>");  // the libraries are not in the chain yet

  ASSERT_TRUE(AfxInitExtensionModule(m_one, m_hOne));
  ASSERT_TRUE(AfxInitExtensionModule(m_two, m_hTwo));
  // No pointer is kept: the constructor puts the entry into the chain, and AfxTermExtensionModule
  // takes it out.
  new CDynLinkLibrary(m_one);
  new CDynLinkLibrary(m_two);
  new CDynLinkLibrary(m_one);  // twice: harmless
  EXPECT_EQ(Load(11), "also in the program");  // the program's own first
  EXPECT_EQ(Load(12), "only in one");          // then the chain in order
  EXPECT_EQ(Load(13), "only in two");
  EXPECT_EQ(Load(300).GetLength(), 310);  // longer than a first guess of buffer
  EXPECT_EQ(CString(MAKEINTRESOURCE(13)), "only in two");
  // Strings are stored in blocks of 16, and block 1 holds 0 to 15. The program has that block but
  // lacks string 12, so a string lookup must go on past a module that has only the block.
  EXPECT_EQ(AfxFindResourceHandle(MAKEINTRESOURCE(1), RT_STRING), AfxGetResourceHandle());
  // 300 / 16 + 1 is block 19, found in library one.
  EXPECT_EQ(AfxFindResourceHandle(MAKEINTRESOURCE(300 / 16 + 1), RT_STRING), m_hOne);

  AfxTermExtensionModule(m_one);  // both entries of library one leave
  EXPECT_EQ(Load(12), "library two");
  EXPECT_EQ(Load(300), "<none>");

  // A resource handle set by the program replaces its own resources.
  AfxSetResourceHandle(m_hTwo);
  EXPECT_EQ(Load(12), "library two");
  EXPECT_EQ(Load(10), "<none>");
  AfxSetResourceHandle(nullptr);
  EXPECT_EQ(Load(10), "from the program");
}

TEST(MessageBoxes, AnsweredByTheWindowSystemWithTheAppName) {
  vlm::test::TempDesktop desktop;
  // Each line is an answer and a text pattern. The second line answers two boxes, so a line is not
  // used up.
  setenv("VELMORA_MSGBOX", "NO Save the*\nCANCEL *", 1);
  CWinApp app("Afx Test App");
  EXPECT_EQ(AfxGetApp(), &app);
  EXPECT_STREQ(AfxGetAppName(), "Afx Test App");
  EXPECT_EQ(AfxMessageBox(14, MB_YESNO), IDNO);
  EXPECT_EQ(AfxMessageBox("Plain text", MB_OKCANCEL), IDCANCEL);
  CFileException e(CFileException::fileNotFound, 2, "C:\\x.db");
  EXPECT_EQ(e.ReportError(MB_OKCANCEL), IDCANCEL);
  unsetenv("VELMORA_MSGBOX");

  std::ifstream log(desktop.path() + "/msgbox.log");
  std::stringstream text;
  text << log.rdbuf();
  // The %s stays as stored: loading by number fills in nothing.
  EXPECT_NE(text.str().find("Save the %s?"), std::string::npos);
  EXPECT_NE(text.str().find("Afx Test App"), std::string::npos);
  EXPECT_NE(text.str().find("x.db was not found."), std::string::npos);
}

TEST(WinApp, NamesAndProfile) {
  vlm::test::TempDesktop desktop;
  {
    CWinApp app;
    EXPECT_STREQ(app.m_pszExeName, "afx_tests");
    EXPECT_STREQ(app.m_pszAppName, "afx_tests");
    EXPECT_STREQ(app.m_pszProfileName, "afx_tests.INI");

    EXPECT_EQ(app.GetProfileString("Settings", "Name", "fallback"), "fallback");
    EXPECT_EQ(app.GetProfileInt("Settings", "Count", 7), 7u);
    EXPECT_TRUE(app.WriteProfileString("Settings", "Name", "Velmora"));
    EXPECT_TRUE(app.WriteProfileInt("Settings", "Count", 42));
    CString longValue('v', 1000);
    EXPECT_TRUE(app.WriteProfileString("Settings", "Long", longValue));
    EXPECT_EQ(app.GetProfileString("Settings", "Name"), "Velmora");
    EXPECT_EQ(app.GetProfileInt("Settings", "Count", 7), 42u);
    EXPECT_EQ(app.GetProfileString("Settings", "Long"), longValue);

    // A program may name its own profile file.
    free(const_cast<char*>(app.m_pszProfileName));
    // A heap copy, because the application frees this name when it is destroyed.
    app.m_pszProfileName = strdup("OTHER.INI");
    // The earlier value lies in afx_tests.INI, so the default comes back.
    EXPECT_EQ(app.GetProfileString("Settings", "Name", "none"), "none");
  }
  EXPECT_EQ(AfxGetApp(), nullptr);
}

}  // namespace
