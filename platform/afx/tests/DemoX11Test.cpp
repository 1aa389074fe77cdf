// The class library's test program on an X server (Xvfb): what the screen
// shows of its frame is its headless picture, and a click through the X
// server on the dialog bar's button reaches the document.
#include <chrono>
#include <optional>
#include <thread>

#include "X11Fixture.h"
#include "afx/afxres.h"
#include "demo/resource.h"

namespace {

using namespace std::chrono_literals;

std::optional<vlm::user::drive::WindowNode> nodeOf(HWND root, LONG_PTR id) {
  auto nodes = vlm::user::drive::tree(root);
  if (!nodes) return std::nullopt;
  for (size_t i = 1; i < nodes->size(); i++)
    if ((*nodes)[i].id == id) return (*nodes)[i];
  return std::nullopt;
}

class DemoX11Test : public X11Fixture {
 protected:
  void TearDown() override {
    demo_.reset();
    X11Fixture::TearDown();
  }
  std::unique_ptr<vlm::test::ChildProcess> demo_;
};

TEST_F(DemoX11Test, TheFrameOnTheScreenIsItsPictureAndTakesClicks) {
  demo_ = std::make_unique<vlm::test::ChildProcess>(std::vector<std::string>{binPath("afxdemo")});
  Window xframe = xwindow("Shapes - AfxDemo");
  ASSERT_NE(xframe, 0u);
  HWND frame = FindWindowA(nullptr, "Shapes - AfxDemo");
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(differencesOnceDrawn(frame), 0);

  auto bar = nodeOf(frame, ID_VIEW_SHAPEBAR);
  ASSERT_TRUE(bar);
  auto add = nodeOf(bar->hwnd, ID_EDIT_ADD);
  ASSERT_TRUE(add);
  RECT window;
  ASSERT_TRUE(GetWindowRect(frame, &window));
  click(xframe, (add->window.left + add->window.right) / 2 - window.left, (add->window.top + add->window.bottom) / 2 - window.top);
  bool counted = false;
  for (auto until = std::chrono::steady_clock::now() + 10s; !counted && std::chrono::steady_clock::now() < until;) {
    auto count = nodeOf(bar->hwnd, IDC_COUNT);
    counted = count && count->text == "1 shapes";
    if (!counted) std::this_thread::sleep_for(20ms);
  }
  EXPECT_TRUE(counted);
  EXPECT_EQ(differencesOnceDrawn(frame), 0);
}

}  // namespace
