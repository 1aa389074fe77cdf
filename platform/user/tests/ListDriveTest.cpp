// vlmctl select picks entries of another process's list and combo boxes as
// a user would (scrolled to and clicked; a combo dropped first), and the
// owner of the lists hears of it in order before vlmctl returns; a golden
// picture of the helper's owner-drawn list.
#include <sstream>

#include "CrossProcessFixture.h"
#include "Pictures.h"
#include "user/vlmdrive.h"

namespace {

struct Lists {
  HWND top = nullptr, log = nullptr, sorted = nullptr, multi = nullptr, drawn = nullptr, combo = nullptr,
       drawnCombo = nullptr;
};

class ListDriveTest : public CrossProcessTest {
 protected:
  Lists start() {
    helpers_.push_back(std::make_unique<vlm::test::ChildProcess>(
        std::vector<std::string>{binPath("list_test_helper"), "Lists"}));
    std::string line;
    Lists l;
    if (!helpers_.back()->readLine(line) || line.rfind("HWND ", 0) != 0) return l;
    std::istringstream in(line.substr(5));
    unsigned long h[7] = {};
    for (auto& v : h) in >> v;
    HWND* out[] = {&l.top, &l.log, &l.sorted, &l.multi, &l.drawn, &l.combo, &l.drawnCombo};
    for (int i = 0; i < 7; ++i) *out[i] = VLM_ULONG_TO_HWND(h[i]);
    return l;
  }
  int select(std::vector<std::string> args) {
    args.insert(args.begin(), {binPath("vlmctl"), "select"});
    return vlm::test::runProgram(args).exitCode;
  }
  static std::string id(HWND h) { return std::to_string(VLM_HWND_TO_ULONG(h)); }
  // What the helper noted since the last call, and a fresh log.
  std::string events(const Lists& l) {
    std::string log = titleOf(l.log);
    SendMessageA(l.top, WM_USER + 11, 0, 0);
    return log;
  }
  static LRESULT send(HWND h, UINT m, WPARAM w = 0, LPARAM lp = 0) { return SendMessageA(h, m, w, lp); }
};

TEST_F(ListDriveTest, SelectPicksListEntriesAsAUserWould) {
  Lists l = start();
  ASSERT_TRUE(l.top && l.sorted && l.multi);
  events(l);
  // By its text (the list sorted it: Apple, apple, banana, Cherry, date, ...).
  EXPECT_EQ(select({id(l.sorted), "Cherry"}), 0);
  EXPECT_EQ(send(l.sorted, LB_GETCURSEL), 3);
  EXPECT_EQ(select({id(l.sorted), "apple"}), 0);
  EXPECT_EQ(send(l.sorted, LB_GETCURSEL), 1);
  EXPECT_EQ(select({id(l.sorted), "KIWI"}), 0);  // no exact text: ignoring case
  EXPECT_EQ(send(l.sorted, LB_GETCURSEL), 6);
  EXPECT_EQ(events(l), "sel:10 sel:10 sel:10");
  EXPECT_EQ(select({id(l.sorted), "plum"}), 1);
  EXPECT_EQ(select({id(l.sorted)}), 2);

  // An extended-selection list: out of view entries are scrolled to; Ctrl
  // and Shift add to the selection.
  // (Two picks in a row at one place of the screen would make a double
  // click, as for a user: these lie apart.)
  EXPECT_EQ(select({id(l.multi), "line 25"}), 0);
  EXPECT_GT(send(l.multi, LB_GETTOPINDEX), 0);
  EXPECT_EQ(select({id(l.multi), "--index", "0", "--ctrl"}), 0);
  EXPECT_EQ(send(l.multi, LB_GETTOPINDEX), 0);
  EXPECT_EQ(send(l.multi, LB_GETSELCOUNT), 2);
  EXPECT_EQ(select({id(l.multi), "line 28", "--ctrl"}), 0);
  EXPECT_EQ(select({id(l.multi), "line 27", "--shift"}), 0);
  EXPECT_EQ(send(l.multi, LB_GETSELCOUNT), 2);  // 28 and 27: the range from the anchor alone
  EXPECT_EQ(send(l.multi, LB_GETSEL, 25), 0);
  EXPECT_EQ(send(l.multi, LB_GETSEL, 27), 1);
  EXPECT_EQ(events(l), "sel:11 sel:11 sel:11 sel:11");
}

TEST_F(ListDriveTest, SelectInOwnerDrawnListsAndCombos) {
  Lists l = start();
  ASSERT_TRUE(l.top && l.drawn && l.combo && l.drawnCombo);
  events(l);
  // An owner-drawn list without strings is picked by index; its owner draws
  // the old and the new selection at once, then hears of the change.
  EXPECT_EQ(select({id(l.drawn), "Blue"}), 1);
  EXPECT_EQ(select({id(l.drawn), "--index", "1"}), 0);
  EXPECT_EQ(send(l.drawn, LB_GETCURSEL), 1);
  // The list takes the focus (drawn on its selected item 3), then the
  // selection and the focus move to item 1.
  EXPECT_EQ(events(l), "draw:12:3:4:17 draw:12:1:2:17 draw:12:3:2:0 sel:12");

  // A combo box: dropped, picked, closed, changed.
  EXPECT_EQ(select({id(l.combo), "seven"}), 0);
  EXPECT_EQ(titleOf(l.combo), "seven");
  EXPECT_EQ(events(l), "draw:12:1:4:1 drop:13 ok:13 close:13 change:13");  // the list lost the focus
  EXPECT_EQ(select({id(l.combo), "eleven"}), 1);  // dropped, then closed again
  EXPECT_EQ(send(l.combo, CB_GETDROPPEDSTATE), 0);
  EXPECT_EQ(events(l), "drop:13 cancel:13 close:13");
  // The owner-drawn combo's last entry lies below what its list shows.
  EXPECT_EQ(select({id(l.drawnCombo), "--index", "7"}), 0);
  EXPECT_EQ(send(l.drawnCombo, CB_GETCURSEL), 7);
  std::string log = events(l);
  EXPECT_EQ(log.substr(0, 8), "drop:14 ") << log;
  std::string end = "ok:14 close:14 change:14";
  EXPECT_TRUE(log.size() > end.size() && log.compare(log.size() - end.size(), end.size(), end) == 0) << log;
}

TEST_F(ListDriveTest, TheOwnerDrawnListsLookAsTheirGoldenPicture) {
  Lists l = start();
  ASSERT_TRUE(l.top);
  EXPECT_EQ(differencesFromGolden(l.top, "lists.png"), 0);
}

}  // namespace
