// Fonts, device contexts and buttons of the class library.
#include <gtest/gtest.h>
#include <stdlib.h>

#include "afx/afx.h"
#include "testsupport/tempdesktop.h"

TEST(AfxFont, PointFontsInTenthsOfAPoint) {
  struct Case {
    int tenths;
    LONG height;
  } cases[] = {{80, -11}, {100, -13}, {120, -16}, {-80, -11}};
  CDC memory;
  ASSERT_TRUE(memory.CreateCompatibleDC(nullptr));
  EXPECT_EQ(memory.GetDeviceCaps(LOGPIXELSY), 96);
  for (const Case& c : cases) {
    for (CDC* dc : {static_cast<CDC*>(nullptr), &memory}) {
      CFont font;
      ASSERT_TRUE(font.CreatePointFont(c.tenths, "MS Sans Serif", dc));
      LOGFONTA lf{};
      ASSERT_EQ(font.GetLogFont(&lf), static_cast<int>(sizeof(lf)));
      EXPECT_EQ(lf.lfHeight, c.height) << c.tenths;
      EXPECT_STREQ(lf.lfFaceName, "MS Sans Serif");
      EXPECT_EQ(lf.lfCharSet, DEFAULT_CHARSET);
    }
  }
}

TEST(AfxFont, TheWrapperOwnsItsHandle) {
  LOGFONTA lf{};
  lf.lfHeight = -11;
  HGDIOBJ handle = nullptr;
  {
    CFont font;
    ASSERT_TRUE(font.CreateFontIndirect(&lf));
    handle = font.GetSafeHandle();
    EXPECT_FALSE(font.CreateFontIndirect(&lf));  // holds one already
    EXPECT_EQ(font.GetSafeHandle(), handle);
  }
  EXPECT_EQ(GetObjectA(handle, 0, nullptr), 0);  // deleted with its wrapper

  CFont kept;
  ASSERT_TRUE(kept.CreateFontIndirect(&lf));
  HGDIOBJ detached = kept.Detach();
  EXPECT_EQ(kept.GetSafeHandle(), nullptr);
  EXPECT_FALSE(kept.DeleteObject());
  EXPECT_TRUE(DeleteObject(detached));
}

TEST(AfxButton, ACheckBoxInAWindow) {
  ::setenv("VELMORA_DESKTOP_IDLE_MS", "1000", 1);
  vlm::test::TempDesktop desktop;
  CWnd parent;
  RECT rect = {0, 0, 200, 100};
  ASSERT_TRUE(parent.CreateEx(0, "Button", "frame", BS_GROUPBOX, rect, nullptr, 0));
  HWND boxWindow = nullptr;
  {
    CButton box;
    ASSERT_TRUE(box.Create("box", WS_CHILD | BS_AUTOCHECKBOX, rect, &parent, 7));
    boxWindow = box.GetSafeHwnd();
    EXPECT_EQ(GetParent(boxWindow), parent.GetSafeHwnd());
    EXPECT_EQ(box.GetDlgCtrlID(), 7);
    EXPECT_EQ(box.GetCheck(), BST_UNCHECKED);
    box.SetCheck(BST_CHECKED);
    EXPECT_EQ(box.GetCheck(), BST_CHECKED);
    CFont font;
    ASSERT_TRUE(font.CreatePointFont(80, "MS Sans Serif"));
    box.SetFont(&font);
    EXPECT_EQ(box.SendMessage(WM_GETFONT), reinterpret_cast<LRESULT>(font.GetSafeHandle()));
    box.EnableWindow(FALSE);
    EXPECT_FALSE(box.IsWindowEnabled());
  }
  EXPECT_FALSE(IsWindow(boxWindow));  // destroyed with its wrapper
  EXPECT_TRUE(parent.DestroyWindow());
}
