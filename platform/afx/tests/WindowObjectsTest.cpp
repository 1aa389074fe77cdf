// Fonts, device contexts, buttons and the common controls' wrappers of the
// class library.
#include <gtest/gtest.h>
#include <stdlib.h>

#include "afx/afx.h"
#include "testsupport/tempdesktop.h"

// At 96 pixels to the inch, a height in tenths of a point becomes tenths * 96 / 720, rounded: 80
// gives 10.67 and so 11, 100 gives 13.33 and so 13, 120 gives 16. The result is negative because
// LOGFONT takes a negative height as that of the characters, not the cell. The sign of the request
// does not matter: -80 gives the same as 80.
TEST(AfxFont, PointFontsInTenthsOfAPoint) {
  struct Case {
    int tenths;
    LONG height;
  } cases[] = {{80, -11}, {100, -13}, {120, -16}, {-80, -11}};
  CDC memory;
  ASSERT_TRUE(memory.CreateCompatibleDC(nullptr));
  // The expected heights hold only at this resolution, so it is checked first.
  EXPECT_EQ(memory.GetDeviceCaps(LOGPIXELSY), 96);
  for (const Case& c : cases) {
    // Each size is made once without a device context and once with one; both must come to the
    // same height.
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
    // A second creation fails and leaves the first handle in place, so that handle is not lost
    // without being deleted.
    EXPECT_FALSE(font.CreateFontIndirect(&lf));  // holds one already
    EXPECT_EQ(font.GetSafeHandle(), handle);
  }
  EXPECT_EQ(GetObjectA(handle, 0, nullptr), 0);  // deleted with its wrapper

  CFont kept;
  ASSERT_TRUE(kept.CreateFontIndirect(&lf));
  // After Detach the wrapper holds nothing, so its DeleteObject has nothing to delete, and the
  // font must be deleted by hand.
  HGDIOBJ detached = kept.Detach();
  EXPECT_EQ(kept.GetSafeHandle(), nullptr);
  EXPECT_FALSE(kept.DeleteObject());
  EXPECT_TRUE(DeleteObject(detached));
}

TEST(AfxButton, ACheckBoxInAWindow) {
  ::setenv("VELMORA_DESKTOP_IDLE_MS", "1000", 1);
  // Declared before the window wrappers, so it is destroyed after them.
  vlm::test::TempDesktop desktop;
  CWnd parent;
  RECT rect = {0, 0, 200, 100};
  ASSERT_TRUE(parent.CreateEx(0, "Button", "frame", BS_GROUPBOX, rect, nullptr, 0));
  // Kept outside the block, so that the window can still be asked about once its wrapper is gone.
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
    // The control itself answers with the font's handle, which shows that SetFont reached it.
    EXPECT_EQ(box.SendMessage(WM_GETFONT), reinterpret_cast<LRESULT>(font.GetSafeHandle()));
    box.EnableWindow(FALSE);
    EXPECT_FALSE(box.IsWindowEnabled());
  }
  EXPECT_FALSE(IsWindow(boxWindow));  // destroyed with its wrapper
  EXPECT_TRUE(parent.DestroyWindow());
}

// The common controls' wrappers talk to their controls: what goes in
// comes back out, and what the control refuses is refused.
TEST(AfxCommonControls, WrappersReachTheirControls) {
  ::setenv("VELMORA_DESKTOP_IDLE_MS", "1000", 1);
  // Must outlive the wrappers below; locals are destroyed in the reverse order of their
  // declaration.
  vlm::test::TempDesktop desktop;
  CWnd parent;
  ASSERT_TRUE(parent.CreateEx(0, nullptr, "controls", WS_POPUP, CRect(0, 0, 300, 200), nullptr, 0));
  CRect rect(0, 0, 120, 60);

  CTabCtrl tabs;
  ASSERT_TRUE(tabs.Create(WS_CHILD | WS_VISIBLE, rect, &parent, 1));
  EXPECT_EQ(tabs.InsertItem(0, "First"), 0);
  EXPECT_EQ(tabs.InsertItem(1, "Second"), 1);
  EXPECT_EQ(tabs.GetItemCount(), 2);
  // SetCurSel answers with the tab selected before, here the first one inserted. For an index that
  // does not exist it answers -1 and the selection stays.
  EXPECT_EQ(tabs.SetCurSel(1), 0);
  EXPECT_EQ(tabs.GetCurSel(), 1);
  EXPECT_EQ(tabs.SetCurSel(5), -1);
  EXPECT_EQ(tabs.GetCurSel(), 1);

  CEdit buddy;
  ASSERT_TRUE(buddy.Create(WS_CHILD | WS_VISIBLE, CRect(0, 70, 60, 90), &parent, 2));
  CSpinButtonCtrl spin;
  // UDS_SETBUDDYINT makes the spin button write its position into the buddy's text, and
  // UDS_NOTHOUSANDS keeps the separator out, so the edit control reads "2026" below.
  ASSERT_TRUE(spin.Create(WS_CHILD | WS_VISIBLE | UDS_SETBUDDYINT | UDS_NOTHOUSANDS, CRect(60, 70, 76, 90), &parent, 3));
  spin.SetBuddy(&buddy);
  // The very CEdit object comes back, not just a wrapper for the same window.
  EXPECT_EQ(spin.GetBuddy(), &buddy);
  spin.SetRange(1990, 2030);
  int lower = 0, upper = 0;
  spin.GetRange(lower, upper);
  EXPECT_EQ(lower, 1990);
  EXPECT_EQ(upper, 2030);
  spin.SetPos(2026);
  EXPECT_EQ(spin.GetPos(), 2026);
  CString text;
  buddy.GetWindowText(text);
  EXPECT_EQ(text, "2026");

  CProgressCtrl progress;
  ASSERT_TRUE(progress.Create(WS_CHILD | WS_VISIBLE, CRect(0, 100, 120, 110), &parent, 4));
  progress.SetRange32(0, 50);
  progress.SetStep(20);
  // SetPos, StepIt and OffsetPos each answer with the position before the change: 0, then 5, then
  // 5 + 20 = 25. The last move would reach 125 and stops at the upper limit, 50.
  EXPECT_EQ(progress.SetPos(5), 0);
  EXPECT_EQ(progress.StepIt(), 5);
  EXPECT_EQ(progress.OffsetPos(100), 25);
  EXPECT_EQ(progress.GetPos(), 50);  // kept within the range

  CListCtrl list;
  ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(130, 0, 290, 90), &parent, 5));
  EXPECT_EQ(list.InsertItem(0, "alpha"), 0);
  EXPECT_EQ(list.InsertItem(1, "beta"), 1);
  EXPECT_EQ(list.GetItemCount(), 2);
  // Subitem 0 is the item's own text, so it can be read although no column was inserted.
  EXPECT_EQ(list.GetItemText(1, 0), "beta");

  CTreeCtrl tree;
  ASSERT_TRUE(tree.Create(WS_CHILD | WS_VISIBLE, CRect(130, 100, 290, 190), &parent, 6));
  HTREEITEM root = tree.InsertItem("Workflows");
  // Passing a parent puts the item below it; "Workflows" was given none and so became the root.
  // GetCount counts both levels.
  HTREEITEM child = tree.InsertItem("Approval", root);
  ASSERT_TRUE(root && child);
  EXPECT_EQ(tree.GetCount(), 2u);
  EXPECT_EQ(tree.GetRootItem(), root);
  EXPECT_EQ(tree.GetChildItem(root), child);
  EXPECT_EQ(tree.GetParentItem(child), root);
  EXPECT_EQ(tree.GetItemText(child), "Approval");

  CAnimateCtrl animation;
  ASSERT_TRUE(animation.Create(WS_CHILD | WS_VISIBLE, CRect(0, 120, 60, 180), &parent, 7));
  // A file that cannot be opened makes Open fail; the control itself stays usable as a window
  // until the parent goes.
  EXPECT_FALSE(animation.Open("Z:\\no\\such.avi"));

  EXPECT_TRUE(parent.DestroyWindow());
}

// A bitmap button takes its four pictures from its text, the size of the
// first, and draws the one of its state, when its dialog asks it to.
class CountingBitmapButton : public CBitmapButton {
 public:
  // Counts the call and passes it on, so the picture is still drawn by the base class.
  void DrawItem(LPDRAWITEMSTRUCT lpDIS) override {
    m_nDrawn++;
    CBitmapButton::DrawItem(lpDIS);
  }
  int m_nDrawn = 0;
};

TEST(AfxBitmapButton, PicturesNamedByItsTextForEachState) {
  ::setenv("VELMORA_DESKTOP_IDLE_MS", "1000", 1);
  vlm::test::TempDesktop desktop;
  constexpr UINT kButton = 120;
  CDialog dialog;
  ASSERT_TRUE(dialog.Create(203));
  CountingBitmapButton button;
  // AutoLoad attaches the wrapper to the control the dialog already has under this number, so the
  // dialog must be created first.
  ASSERT_TRUE(button.AutoLoad(kButton, &dialog));
  CRect rect;
  button.GetWindowRect(&rect);
  EXPECT_EQ(rect.Size(), CSize(12, 8));
  dialog.ShowWindow(SW_SHOW);
  // RDW_UPDATENOW paints before the call returns, so the count can be checked without running a
  // message loop, and RDW_ALLCHILDREN takes in the button.
  dialog.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  EXPECT_GT(button.m_nDrawn, 0);  // the dialog's WM_DRAWITEM came back to it

  struct Case {
    UINT state;
    COLORREF colour;
  } cases[] = {{0, RGB(255, 0, 0)},
               {ODS_SELECTED, RGB(0, 255, 0)},
               {ODS_FOCUS, RGB(0, 0, 255)},
               {ODS_DISABLED, RGB(128, 128, 128)}};
  // A colour canvas, made like the dialog's screen (one made like a new
  // memory context would be monochrome).
  CClientDC screen(&dialog);
  CDC memory;
  ASSERT_TRUE(memory.CreateCompatibleDC(&screen));
  CBitmap canvas;
  ASSERT_TRUE(canvas.CreateCompatibleBitmap(&screen, 12, 8));
  CBitmap* pOld = memory.SelectObject(&canvas);
  for (const Case& c : cases) {
    // DrawItem is called directly with a made-up state, so no focus, mouse press or disabling is
    // needed to reach each picture.
    DRAWITEMSTRUCT dis{};
    dis.CtlType = ODT_BUTTON;
    dis.CtlID = kButton;
    dis.itemAction = ODA_DRAWENTIRE;
    dis.itemState = c.state;
    dis.hwndItem = button.m_hWnd;
    dis.hDC = memory.m_hDC;
    dis.rcItem = CRect(0, 0, 12, 8);
    button.DrawItem(&dis);
    // The point lies well inside the 12 by 8 picture, and its colour tells which of the four was
    // drawn.
    EXPECT_EQ(memory.GetPixel(5, 4), c.colour) << "state " << c.state;
  }
  // A bitmap cannot be deleted while it is selected into a context. canvas is destroyed before
  // memory, so the old bitmap has to go back first.
  memory.SelectObject(pOld);
  dialog.DestroyWindow();
}
