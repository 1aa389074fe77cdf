// The library's classes are system classes of a process that loads it:
// linked, or loaded later by LoadLibrary (the helper program links only
// the window layer); a class of the process's own shadows one of them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UserTestDesktop.h"
#include "comctl/commctrl.h"
#include "testsupport/tempdesktop.h"

namespace {

const std::vector<std::string> kClassNames = {
    WC_TABCONTROL, UPDOWN_CLASS, PROGRESS_CLASS, ANIMATE_CLASS, TOOLBARCLASSNAME,
    STATUSCLASSNAME, WC_LISTVIEW, WC_HEADER,     WC_TREEVIEW,  TOOLTIPS_CLASS,
};

class ClassesTest : public UserTestDesktop {};

TEST_F(ClassesTest, EveryControlIsASystemClassOfTheProcess) {
  InitCommonControls();
  for (const std::string& name : kClassNames) {
    WNDCLASSEXA wc{};
    ASSERT_TRUE(GetClassInfoExA(nullptr, name.c_str(), &wc)) << name;
    EXPECT_TRUE(wc.style & CS_GLOBALCLASS) << name;
    HWND parent = CreateWindowA("Static", "parent", WS_POPUP, 0, 0, 200, 100, nullptr, nullptr, nullptr, nullptr);
    HWND h = CreateWindowExA(0, name.c_str(), "", WS_CHILD | WS_VISIBLE, 0, 0, 100, 30, parent, nullptr, nullptr,
                             nullptr);
    EXPECT_NE(h, nullptr) << name;
    char got[64] = "";
    GetClassNameA(h, got, sizeof got);
    EXPECT_STRCASEEQ(got, name.c_str());
    DestroyWindow(parent);
  }
}

TEST_F(ClassesTest, InitCommonControlsExChecksItsStructure) {
  INITCOMMONCONTROLSEX icc{sizeof icc, ICC_WIN95_CLASSES};
  EXPECT_TRUE(InitCommonControlsEx(&icc));
  icc.dwSize = sizeof icc + 4;
  EXPECT_FALSE(InitCommonControlsEx(&icc));
  EXPECT_FALSE(InitCommonControlsEx(nullptr));
}

LRESULT CALLBACK mine(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_USER + 7) return 77;
  return DefWindowProcA(h, m, w, l);
}

TEST_F(ClassesTest, AClassOfTheProcessShadowsTheSystemOne) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = mine;
  wc.lpszClassName = "sysTABcontrol32";
  ASSERT_TRUE(RegisterClassA(&wc));
  HWND h = CreateWindowA(WC_TABCONTROL, "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(SendMessageA(h, WM_USER + 7, 0, 0), 77);
  DestroyWindow(h);
  EXPECT_TRUE(UnregisterClassA(wc.lpszClassName, nullptr));
  // The system's class is there again.
  WNDCLASSEXA system{};
  ASSERT_TRUE(GetClassInfoExA(nullptr, WC_TABCONTROL, &system));
  EXPECT_NE(system.lpfnWndProc, &mine);
}

TEST_F(ClassesTest, LoadingTheLibraryAddsItsClasses) {
  // The helper links the window layer only: no tab control before the
  // load, a working one after it, and a second load changes nothing.
  auto r = vlm::test::runProgram({binPath("comctl_load_helper")});
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(r.output, "before:0 load:1 after:1 window:1 again:1\n");
}

}  // namespace
