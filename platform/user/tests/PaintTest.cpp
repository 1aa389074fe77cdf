// Painting: update regions and WM_PAINT from the queue (parents first),
// erasing with the class's brush, painting at once, children invalidated
// with a parent that does not clip them, clipping of children and
// siblings in the picture, scrolling, and a golden picture of a framed
// window.
#include "Pictures.h"
#include "WmFixture.h"

namespace {

constexpr COLORREF kBlue = RGB(0, 0, 200), kRed = RGB(200, 0, 0), kGreen = RGB(0, 160, 0), kYellow = RGB(240, 240, 0);

std::string rect(const RECT& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," + std::to_string(r.bottom);
}

// The image's pixel as a COLORREF (images hold 0x00RRGGBB).
COLORREF at(const std::shared_ptr<vlm::gdi::Image>& image, int x, int y) {
  uint32_t p = image->pixel(x, y);
  return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
}

class PaintTest : public WmTest {
 protected:
  // Each window paints itself in its colour (windows without one leave it
  // to DefWindowProc); paints and erases are noted.
  void paintInColours(Notes& notes, std::map<HWND, COLORREF> colours) {
    handler() = [&notes, colours](HWND h, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
      if (m == WM_ERASEBKGND) notes.add("erase " + name(h));
      if (m != WM_PAINT) return std::nullopt;
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(h, &ps);
      notes.add("paint " + name(h) + " " + rect(ps.rcPaint) + (ps.fErase ? " fErase" : ""));
      auto c = colours.find(h);
      if (c != colours.end()) {
        HBRUSH b = CreateSolidBrush(c->second);
        RECT all;
        GetClientRect(h, &all);
        FillRect(dc, &all, b);
        DeleteObject(b);
      }
      EndPaint(h, &ps);
      return 0;
    };
  }
};

TEST_F(PaintTest, UpdateRegionsBecomePaintsParentsFirst) {
  HWND t = top("t", {0, 0, 200, 100});
  HWND a = child(t, "a", {10, 10, 60, 40});
  Notes notes;
  paintInColours(notes, {});
  pump();
  notes.take();
  InvalidateRect(a, nullptr, FALSE);
  RECT part{100, 50, 120, 70};
  InvalidateRect(t, &part, FALSE);
  RECT more{110, 60, 130, 80};
  InvalidateRect(t, &more, FALSE);
  RECT box;
  EXPECT_TRUE(GetUpdateRect(t, &box, FALSE));
  EXPECT_EQ(rect(box), "100,50,130,80");
  pump();
  EXPECT_EQ(notes.take(), "paint t 100,50,130,80 paint a 0,0,50,30");
  EXPECT_FALSE(GetUpdateRect(t, &box, FALSE));
  // Erasing is asked for, and done by the class's brush.
  InvalidateRect(a, nullptr, TRUE);
  pump();
  EXPECT_EQ(notes.take(), "erase a paint a 0,0,50,30");
  // A validated area is not painted; an update now is painted before the
  // call returns.
  InvalidateRect(a, nullptr, FALSE);
  ValidateRect(a, nullptr);
  RedrawWindow(t, &part, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  EXPECT_EQ(notes.take(), "paint t 100,50,120,70");
  pump();
  EXPECT_EQ(notes.take(), "");
}

TEST_F(PaintTest, AParentThatDoesNotClipItsChildrenTakesThemAlong) {
  HWND open = top("open", {0, 0, 100, 100});
  HWND inOpen = child(open, "in-open", {10, 10, 30, 30});
  HWND clipping = top("clipping", {0, 0, 100, 100}, WS_POPUP | WS_CLIPCHILDREN);
  HWND inClipping = child(clipping, "in-clipping", {10, 10, 30, 30});
  Notes notes;
  paintInColours(notes, {});
  pump();
  notes.take();
  InvalidateRect(open, nullptr, FALSE);
  InvalidateRect(clipping, nullptr, FALSE);
  pump();
  std::string painted = notes.take();
  EXPECT_NE(painted.find("paint in-open"), std::string::npos) << painted;
  EXPECT_EQ(painted.find("paint in-clipping"), std::string::npos) << painted;
  // Hiding a child: what it covered is painted again.
  ShowWindow(inOpen, SW_HIDE);
  pump();
  EXPECT_EQ(notes.take(), "erase open paint open 10,10,30,30");
  (void)inClipping;
}

TEST_F(PaintTest, ChildrenAndSiblingsAreClippedAsTheirStylesSay) {
  Notes notes;
  HWND clipping = top("clipping", {0, 0, 100, 60}, WS_POPUP | WS_CLIPCHILDREN);
  HWND open = top("open", {0, 0, 100, 60});
  HWND c1 = child(clipping, "c1", {10, 10, 40, 40});
  HWND c2 = child(open, "c2", {10, 10, 40, 40});
  HWND upper = child(open, "upper", {50, 10, 80, 40});
  HWND lower = child(open, "lower", {60, 20, 90, 50}, 0, WS_CLIPSIBLINGS);
  paintInColours(notes, {{clipping, kRed}, {open, kRed}, {c1, kBlue}, {c2, kBlue}, {upper, kGreen}, {lower, kYellow}});
  for (HWND p : {clipping, open}) RedrawWindow(p, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
  pump();
  auto before = pictureOf(open);
  ASSERT_TRUE(before);
  EXPECT_EQ(at(before, 20, 20), kBlue);
  EXPECT_EQ(at(before, 5, 5), kRed);
  // The lower sibling clips what lies above it; the upper one does not.
  EXPECT_EQ(at(before, 70, 30), kGreen);
  RedrawWindow(upper, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  EXPECT_EQ(at(pictureOf(open), 65, 25), kGreen);
  // The parents paint again alone: one clips its children, one does not.
  for (HWND p : {clipping, open}) RedrawWindow(p, nullptr, nullptr, RDW_INVALIDATE | RDW_NOCHILDREN | RDW_UPDATENOW);
  EXPECT_EQ(at(pictureOf(clipping), 20, 20), kBlue);
  EXPECT_EQ(at(pictureOf(open), 20, 20), kRed);
}

TEST_F(PaintTest, ScrollingMovesThePixelsAndInvalidatesWhatItUncovers) {
  HWND w = top("w", {0, 0, 100, 40});
  handler() = [](HWND h, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (m != WM_PAINT) return std::nullopt;
    // Black on the left half of the client area, white on the right.
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(h, &ps);
    RECT left{0, 0, 50, 40}, right{50, 0, 100, 40};
    FillRect(dc, &left, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    FillRect(dc, &right, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    EndPaint(h, &ps);
    return 0;
  };
  InvalidateRect(w, nullptr, TRUE);
  pump();
  handler() = nullptr;
  RECT uncovered{};
  ScrollWindowEx(w, -10, 0, nullptr, nullptr, nullptr, &uncovered, SW_INVALIDATE);
  EXPECT_EQ(rect(uncovered), "90,0,100,40");
  RECT update;
  EXPECT_TRUE(GetUpdateRect(w, &update, FALSE));
  EXPECT_EQ(rect(update), "90,0,100,40");
  ValidateRect(w, nullptr);
  auto picture = pictureOf(w);
  EXPECT_EQ(at(picture, 35, 20), RGB(0, 0, 0));
  EXPECT_EQ(at(picture, 45, 20), RGB(255, 255, 255)) << "moved left by 10";
}

TEST_F(PaintTest, AFramedWindowLooksAsItsGoldenPicture) {
  HWND w = make("Golden", WS_OVERLAPPEDWINDOW | WS_VSCROLL, {20, 20, 260, 180});
  SCROLLINFO si{sizeof si, SIF_ALL, 0, 99, 25, 30, 0};
  SetScrollInfo(w, SB_VERT, &si, FALSE);
  HWND ok = CreateWindowA("Button", "OK", WS_CHILD | WS_VISIBLE | BS_DEFPUSHBUTTON, 10, 10, 75, 23, w,
                          reinterpret_cast<HMENU>(1), nullptr, nullptr);
  HWND well = child(w, "well", {100, 10, 200, 90}, 2, 0, WS_EX_CLIENTEDGE);
  ShowWindow(w, SW_SHOW);
  pump();
  EXPECT_EQ(differencesFromGolden(w, "framed_window.png"), 0);
  (void)ok;
  (void)well;
}

// A window larger than the screen (past what Cairo can make, or merely
// enormous) is shown and pictured as far as a screen shows it: its
// top-left part, the screen's size, painted as usual.
TEST_F(PaintTest, AWindowLargerThanTheScreenIsPicturedAsFarAsAScreenShowsIt) {
  Notes notes;
  const int screenX = GetSystemMetrics(SM_CXSCREEN), screenY = GetSystemMetrics(SM_CYSCREEN);
  struct Case {
    int cx, cy, pictureX, pictureY;
  };
  for (Case c : {Case{40000, 100, screenX, 100}, Case{100, 40000, 100, screenY}, Case{20000, 20000, screenX, screenY}}) {
    SCOPED_TRACE(std::to_string(c.cx) + " x " + std::to_string(c.cy));
    HWND w = CreateWindowA("WmTestWindow", "huge", WS_POPUP, 0, 0, c.cx, c.cy, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(w);
    made_.push_back(w);
    paintInColours(notes, {{w, kBlue}});
    ShowWindow(w, SW_SHOW);
    UpdateWindow(w);
    auto picture = pictureOf(w);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width(), c.pictureX);
    EXPECT_EQ(picture->height(), c.pictureY);
    EXPECT_EQ(at(picture, c.pictureX - 1, c.pictureY - 1), kBlue);
    DestroyWindow(w);
  }
}

// Dialog templates far larger than any screen become dialogs pictured as
// far as a screen shows them, by the picture tool, in bounded memory.
TEST_F(PaintTest, HugeDialogTemplatesArePicturedInBoundedMemory) {
  vlm::test::TempDirectory out;
  for (const char* id : {"210", "211", "212"}) {
    SCOPED_TRACE(id);
    std::string png = out.path() + "/" + id + ".png";
    auto r = vlm::test::runProgram({"/bin/sh", "-c", "ulimit -v 1000000 && exec \"$0\" \"$@\"", binPath("vlmdialog"),
                                    binPath("usertestdialogs.so"), id, png},
                                   std::chrono::seconds(30));
    EXPECT_EQ(r.exitCode, 0) << r.output;
    auto picture = vlm::gdi::Image::readPng(png);
    ASSERT_TRUE(picture);
    EXPECT_LE(picture->width(), GetSystemMetrics(SM_CXSCREEN));
    EXPECT_LE(picture->height(), GetSystemMetrics(SM_CYSCREEN));
  }
}

}  // namespace
