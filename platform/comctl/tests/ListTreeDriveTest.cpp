// The list view and the tree view of another process driven through vlmctl
// as a user would: a click on a column heading, on rows and tree items, a
// right click, double clicks and keys, each told to the controls' parent in
// order before vlmctl returns; and a golden picture of the report list.
#include <sstream>

#include "Pictures.h"
#include "UserTestDesktop.h"
#include "comctl/commctrl.h"

namespace {

class ListTreeDriveTest : public UserTestDesktop {
 protected:
  void SetUp() override {
    UserTestDesktop::SetUp();
    helper_ = std::make_unique<vlm::test::ChildProcess>(std::vector<std::string>{binPath("comctl_list_helper")});
    std::string line;
    ASSERT_TRUE(helper_->readLine(line) && line.rfind("HWND ", 0) == 0) << line;
    std::istringstream hw(line.substr(5));
    unsigned long h[4] = {};
    for (auto& v : h) hw >> v;
    top_ = VLM_ULONG_TO_HWND(h[0]);
    log_ = VLM_ULONG_TO_HWND(h[1]);
    list_ = VLM_ULONG_TO_HWND(h[2]);
    tree_ = VLM_ULONG_TO_HWND(h[3]);
    ASSERT_TRUE(helper_->readLine(line) && line.rfind("LIST ", 0) == 0) << line;
    std::istringstream(line.substr(5)) >> rowTop_ >> rowHeight_;
    ASSERT_TRUE(helper_->readLine(line) && line.rfind("TREE ", 0) == 0) << line;
    std::istringstream tr(line.substr(5));
    for (std::string& p : treeItems_) tr >> p;
  }
  void TearDown() override {
    helper_.reset();
    UserTestDesktop::TearDown();
  }
  static std::string id(HWND h) { return std::to_string(VLM_HWND_TO_ULONG(h)); }
  // Runs vlmctl; its exit code.
  static int vlmctl(std::vector<std::string> args) {
    args.insert(args.begin(), binPath("vlmctl"));
    return vlm::test::runProgram(args).exitCode;
  }
  std::string row(int i) const { return "30," + std::to_string(rowTop_ + i * rowHeight_ + rowHeight_ / 2); }
  // What the helper noted since the last call, and a fresh log.
  std::string events() {
    char text[4096] = "";
    GetWindowTextA(log_, text, sizeof text);
    SendMessageA(top_, WM_USER + 11, 0, 0);
    return text;
  }
  LRESULT selected() { return SendMessageA(list_, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED); }

  std::unique_ptr<vlm::test::ChildProcess> helper_;
  HWND top_ = nullptr, log_ = nullptr, list_ = nullptr, tree_ = nullptr;
  int rowTop_ = 0, rowHeight_ = 0;
  std::string treeItems_[4];  // alice, Work items, Tracked workflows, Reports
};

TEST_F(ListTreeDriveTest, AUserClicksHeadingsRowsAndTreeItems) {
  ASSERT_TRUE(top_ && list_ && tree_);
  events();
  // A column heading: the header's click, then the list's column click.
  HWND header = reinterpret_cast<HWND>(SendMessageA(list_, LVM_GETHEADER, 0, 0));
  ASSERT_NE(header, nullptr);
  EXPECT_EQ(vlmctl({"click", id(header), "150,8"}), 0);
  EXPECT_EQ(events(), "lv.hd-itemclick:1 lv.columnclick:1");

  // A row: the old selection goes, the new comes, then the click.
  EXPECT_EQ(vlmctl({"click", id(list_), row(3)}), 0);
  EXPECT_EQ(events(), "lv.itemchanging:1 lv.itemchanged:1 lv.itemchanging:3 lv.itemchanged:3 lv.click:3");
  EXPECT_EQ(selected(), 3);
  // Keys: told first, then the selection moves.
  EXPECT_EQ(vlmctl({"key", id(list_), "DOWN"}), 0);
  EXPECT_EQ(events(), "lv.keydown:40 lv.itemchanging:3 lv.itemchanged:3 lv.itemchanging:4 lv.itemchanged:4");
  // A second row with Ctrl: both selected.
  EXPECT_EQ(vlmctl({"click", id(list_), row(6), "--ctrl"}), 0);
  EXPECT_EQ(SendMessageA(list_, LVM_GETSELECTEDCOUNT, 0, 0), 2);
  events();

  // A tree item: the list loses the focus, the tree tells the click before
  // its selection changes.
  EXPECT_EQ(vlmctl({"click", id(tree_), treeItems_[3]}), 0);
  EXPECT_EQ(events(), "lv.killfocus tv.setfocus tv.click tv.selchanging tv.selchanged:3");
  // A double click on the root collapses it.
  EXPECT_EQ(vlmctl({"dblclick", id(tree_), treeItems_[0]}), 0);
  EXPECT_EQ(events(), "tv.click tv.selchanging tv.selchanged:0 tv.dblclk tv.itemexpanding tv.itemexpanded");

  // A right click on a row selects it alone, then the context menu.
  EXPECT_EQ(vlmctl({"rclick", id(list_), row(8)}), 0);
  std::string log = events();
  std::string end = "lv.itemchanged:8 lv.rclick:8 contextmenu";
  EXPECT_EQ(log.substr(0, 25), "tv.killfocus lv.setfocus ") << log;
  EXPECT_EQ(log.substr(log.size() - end.size()), end) << log;
  EXPECT_EQ(selected(), 8);
  EXPECT_EQ(SendMessageA(list_, LVM_GETSELECTEDCOUNT, 0, 0), 1);
  // A double click on a row.
  EXPECT_EQ(vlmctl({"dblclick", id(list_), row(9)}), 0);
  EXPECT_EQ(events(), "lv.itemchanging:8 lv.itemchanged:8 lv.itemchanging:9 lv.itemchanged:9 lv.click:9 lv.dblclk:9");
}

// Another process's pointers mean nothing in the helper: messages that
// carry one (structures, rectangles, texts, a sort function) are answered
// 0 and the controls go on.
TEST_F(ListTreeDriveTest, PointersFromAnotherProcessAreNotFollowed) {
  ASSERT_TRUE(list_ && tree_);
  HWND header = reinterpret_cast<HWND>(SendMessageA(list_, LVM_GETHEADER, 0, 0));
  const LPARAM bogus = 0x1234;
  struct Case {
    HWND to;
    UINT msg;
  };
  const Case cases[] = {{list_, LVM_GETITEMRECT},  {list_, LVM_SETITEMTEXTA}, {list_, LVM_SORTITEMS},
                        {list_, LVM_INSERTITEMA},  {list_, WM_NOTIFY},       {header, HDM_GETITEMRECT},
                        {header, HDM_LAYOUT},      {tree_, TVM_INSERTITEMA}, {tree_, TVM_SORTCHILDRENCB},
                        {tree_, TVM_GETITEMRECT}};
  for (const Case& c : cases) EXPECT_EQ(SendMessageA(c.to, c.msg, 1, bogus), 0) << c.msg;
  EXPECT_EQ(SendMessageA(list_, LVM_GETITEMCOUNT, 0, 0), 12);
  EXPECT_EQ(SendMessageA(tree_, TVM_GETCOUNT, 0, 0), 4);
}

TEST_F(ListTreeDriveTest, TheReportListLooksAsItsGoldenPicture) {
  ASSERT_TRUE(list_);
  EXPECT_EQ(differencesFromGolden(list_, "listview.png"), 0);
}

}  // namespace
