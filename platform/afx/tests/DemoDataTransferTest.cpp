// Two of the class library's test programs (afxdemo) side by side, driven
// through vlmctl as a user would: the page's shapes copied in one and
// pasted in the other; a shape dragged from one page to the other moves
// (with Ctrl held, copies), and within one page moves; pressed and let go
// without moving it is a click.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <set>
#include <thread>

#include "UserTestDesktop.h"
#include "afx/afxres.h"
#include "demo/resource.h"
#include "user/vlmdrive.h"
#include "user/winuser.h"

namespace {

using namespace std::chrono_literals;

bool eventually(const std::function<bool()>& done) {
  auto until = std::chrono::steady_clock::now() + 10s;
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(20ms);
  }
  return true;
}

// One program's frame and the windows the test drives in it.
struct Demo {
  std::unique_ptr<vlm::test::ChildProcess> process;
  HWND frame = nullptr;
  HWND view = nullptr;
  HWND count = nullptr;  // the shape bar's "N shapes"
  HWND add = nullptr;
};

class DemoDataTransferTest : public UserTestDesktop {
 protected:
  void TearDown() override {
    for (Demo& d : demos_) d.process.reset();
    UserTestDesktop::TearDown();
  }

  // Starts a program and finds its frame (the one the others do not have).
  Demo& start(const std::vector<std::string>& args) {
    std::vector<std::string> argv{binPath("afxdemo")};
    argv.insert(argv.end(), args.begin(), args.end());
    Demo& d = demos_.emplace_back();
    d.process = std::make_unique<vlm::test::ChildProcess>(argv);
    std::set<HWND> known;
    for (const Demo& other : demos_) known.insert(other.frame);
    eventually([&] {
      auto nodes = vlm::user::drive::tree();
      if (!nodes) return false;
      for (const auto& n : *nodes)
        if (n.depth == 0 && n.text == "Shapes - AfxDemo" && !known.count(n.hwnd)) d.frame = n.hwnd;
      return d.frame != nullptr;
    });
    if (d.frame == nullptr) return d;
    eventually([&] {
      d.view = childOf(d.frame, AFX_IDW_PANE_FIRST);
      d.count = childOf(d.frame, IDC_COUNT);
      d.add = childOf(d.frame, ID_EDIT_ADD);
      return d.view && d.count && d.add && visible(d.frame);
    });
    return d;
  }

  static std::optional<vlm::user::drive::WindowNode> nodeOf(HWND hwnd) {
    auto nodes = vlm::user::drive::tree(hwnd);
    if (!nodes || nodes->empty()) return std::nullopt;
    return nodes->front();
  }
  static bool visible(HWND hwnd) {
    auto n = nodeOf(hwnd);
    return n && (n->style & WS_VISIBLE);
  }
  static HWND childOf(HWND root, LONG_PTR id) {
    auto nodes = vlm::user::drive::tree(root);
    if (!nodes) return nullptr;
    for (size_t i = 1; i < nodes->size(); i++)
      if ((*nodes)[i].id == id) return (*nodes)[i].hwnd;
    return nullptr;
  }
  static std::string shapes(const Demo& d) {
    auto n = nodeOf(d.count);
    return n ? n->text : "";
  }
  static bool hasShapes(const Demo& d, int n) {
    return eventually([&] { return shapes(d) == std::to_string(n) + " shapes"; });
  }
  // A point of a view's client area, on the screen.
  static std::string onScreen(const Demo& d, int x, int y) {
    auto n = nodeOf(d.view);
    if (!n) return "0,0";
    return std::to_string(n->client.left + x) + "," + std::to_string(n->client.top + y);
  }
  static int vlmctl(std::vector<std::string> args) {
    args.insert(args.begin(), binPath("vlmctl"));
    return vlm::test::runProgram(args).exitCode;
  }
  static std::string id(HWND h) { return std::to_string(VLM_HWND_TO_ULONG(h)); }

  std::vector<Demo> demos_;
};

TEST_F(DemoDataTransferTest, ShapesCopiedInOneProgramPasteInAnother) {
  demos_.reserve(2);
  Demo& a = start({});
  ASSERT_NE(a.frame, nullptr);
  Demo& b = start({"/pos=32,530"});
  ASSERT_NE(b.frame, nullptr);
  ASSERT_EQ(vlmctl({"click", id(a.add)}), 0);
  ASSERT_EQ(vlmctl({"click", id(a.add)}), 0);
  ASSERT_TRUE(hasShapes(a, 2)) << shapes(a);

  ASSERT_EQ(vlmctl({"menu", id(a.frame), "Edit", "Copy"}), 0);
  EXPECT_EQ(vlmctl({"menu", id(b.frame), "Edit", "Paste"}), 0);
  EXPECT_TRUE(hasShapes(b, 2)) << shapes(b);
  // The clipboard keeps them: a second paste adds them again, also in the
  // program they came from.
  EXPECT_EQ(vlmctl({"menu", id(b.frame), "Edit", "Paste"}), 0);
  EXPECT_TRUE(hasShapes(b, 4)) << shapes(b);
  EXPECT_EQ(vlmctl({"menu", id(a.frame), "Edit", "Paste"}), 0);
  EXPECT_TRUE(hasShapes(a, 4)) << shapes(a);
}

TEST_F(DemoDataTransferTest, AShapeDraggedToAnotherProgramMovesThereAndCopiesWithCtrl) {
  demos_.reserve(2);
  Demo& a = start({});
  ASSERT_NE(a.frame, nullptr);
  Demo& b = start({"/pos=32,530"});
  ASSERT_NE(b.frame, nullptr);
  // Two shapes on A's page, the first at 0.5 inch from the page's corner
  // (48 pixels), 0.5 inch wide.
  ASSERT_EQ(vlmctl({"click", id(a.add)}), 0);
  ASSERT_EQ(vlmctl({"click", id(a.add)}), 0);
  ASSERT_TRUE(hasShapes(a, 2)) << shapes(a);

  // Pressed on the first shape and dropped on B's page: it moves there.
  EXPECT_EQ(vlmctl({"drag", onScreen(a, 70, 70), onScreen(a, 120, 80), onScreen(b, 150, 150), onScreen(b, 200, 160)}),
            0);
  EXPECT_TRUE(hasShapes(b, 1)) << shapes(b);
  EXPECT_TRUE(hasShapes(a, 1)) << shapes(a);

  // The other shape (now the only one, 1.1 inch in), with Ctrl held: a copy.
  EXPECT_EQ(vlmctl({"drag", onScreen(a, 120, 120), onScreen(a, 150, 150), onScreen(b, 300, 200), "--ctrl"}), 0);
  EXPECT_TRUE(hasShapes(b, 2)) << shapes(b);
  EXPECT_TRUE(hasShapes(a, 1)) << shapes(a);

  // Within one page it moves; pressed and let go on a shape it is a click,
  // which adds one there.
  EXPECT_EQ(vlmctl({"drag", onScreen(a, 120, 120), onScreen(a, 250, 150), onScreen(a, 300, 250)}), 0);
  EXPECT_TRUE(hasShapes(a, 1)) << shapes(a);
  EXPECT_EQ(vlmctl({"drag", onScreen(a, 290, 240), onScreen(a, 292, 241)}), 0);
  EXPECT_TRUE(hasShapes(a, 2)) << shapes(a);
  // The dragged shape left where it was: a press there draws anew.
  EXPECT_EQ(vlmctl({"click", onScreen(a, 120, 120)}), 0);
  EXPECT_TRUE(hasShapes(a, 3)) << shapes(a);
}

}  // namespace
