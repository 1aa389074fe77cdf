// The progress bar's range, position and step, and its picture in blocks
// and smooth, across and upright.
#include "ComctlFixture.h"

namespace {

class ProgressTest : public ComctlTest {};

TEST_F(ProgressTest, RangePositionAndSteps) {
  HWND top = topWindow();
  HWND p = child(top, "", {10, 10, 210, 30}, 20, 0, 0, PROGRESS_CLASS);
  PBRANGE r{};
  EXPECT_EQ(SendMessageA(p, PBM_GETRANGE, TRUE, reinterpret_cast<LPARAM>(&r)), 0);
  EXPECT_EQ(r.iHigh, 100);
  // Each message answers what it replaced.
  struct Step {
    UINT msg;
    WPARAM w;
    LPARAM l;
    LRESULT answer;
    int pos;
  } steps[] = {
      {PBM_SETPOS, 40, 0, 0, 40},
      {PBM_DELTAPOS, 25, 0, 40, 65},
      {PBM_STEPIT, 0, 0, 65, 75},
      {PBM_SETSTEP, 30, 0, 10, 75},
      {PBM_STEPIT, 0, 0, 75, 5},  // past the high end: from the low end again
      {PBM_SETPOS, 250, 0, 5, 100},  // stops at the ends
      {PBM_DELTAPOS, static_cast<WPARAM>(-500), 0, 100, 0},
      {PBM_SETRANGE, 0, MAKELPARAM(10, 20), MAKELONG(0, 100), 10},  // the position follows into the range
      {PBM_SETRANGE32, 1000, 5000, MAKELONG(10, 20), 1000},
      {PBM_SETPOS, 4000, 0, 1000, 4000},
  };
  for (const Step& s : steps) {
    EXPECT_EQ(SendMessageA(p, s.msg, s.w, s.l), s.answer) << s.msg;
    EXPECT_EQ(SendMessageA(p, PBM_GETPOS, 0, 0), s.pos) << s.msg;
  }
  EXPECT_EQ(SendMessageA(p, PBM_GETRANGE, FALSE, 0), 5000);
}

TEST_F(ProgressTest, TheBarFillsInBlocksOrSmoothly) {
  HWND top = topWindow(RECT{0, 0, 260, 120});
  struct Bar {
    RECT r;
    DWORD style;
    int pos;
  } bars[] = {
      {{10, 10, 210, 28}, 0, 0},
      {{10, 36, 210, 54}, 0, 47},
      {{10, 62, 210, 80}, PBS_SMOOTH, 47},
      {{10, 88, 210, 106}, 0, 100},
      {{220, 10, 240, 106}, PBS_VERTICAL, 60},
  };
  for (const Bar& b : bars) {
    HWND p = child(top, "", b.r, 20, b.style, 0, PROGRESS_CLASS);
    SendMessageA(p, PBM_SETPOS, b.pos, 0);
  }
  EXPECT_EQ(differencesFromGolden(top, "progress.png"), 0);
}

}  // namespace
