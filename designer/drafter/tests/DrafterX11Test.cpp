// DRAFTER on an X server (Xvfb): the frame with the workflow of the golden
// picture and a selected route shows on the screen exactly as its headless
// picture, which is the golden one.
#include <filesystem>
#include <fstream>
#include <memory>

#include "DrafterScene.h"
#include "Pictures.h"
#include "X11Fixture.h"
#include "kernel/desktop.h"
#include "registry/winreg.h"
#include "support/xelanguage.h"

namespace {

using namespace std::chrono_literals;

const std::string kAuthor = "QuillPost Velmora Professional Author";

void setting(const std::string& key, const std::string& value) {
  RegSetValueA(HKEY_CLASSES_ROOT, key.c_str(), REG_SZ, value.c_str(), static_cast<DWORD>(value.size() + 1));
}

class DrafterX11Test : public X11Fixture {
 protected:
  void SetUp() override {
    X11Fixture::SetUp();
    if (IsSkipped()) return;
    std::string dir = desktop_->path();
    std::filesystem::create_directories(dir + "/flows");
    setting("Velmora1.0\\Path", vlm::windowsPath(vlm::test::binDir()));
    setting("Velmora1.0\\Path\\Workflow", vlm::windowsPath(dir + "/flows"));
    setting("Velmora1.0\\Path\\Bmp", vlm::windowsPath(dir + "/bmp"));
    setting("Velmora1.0\\Preferences\\Author\\WindowPlacement", drafter_scene::kPicturePlacement);
    path_ = vlm::windowsPath(dir + "/flows/picture.wf");
    // The start's boxes (no document-management provider here) are answered
    // as the headless desktop would, not shown on the X server.
    ::setenv("VELMORA_MSGBOX", "DEFAULT *", 1);
  }
  void TearDown() override {
    drafter_.reset();
    ::unsetenv("VELMORA_MSGBOX");
    X11Fixture::TearDown();
  }
  // The X server's picture of the window as a PPM file, for a person to
  // look at.
  void writeScreen(HWND frame, const std::string& file) {
    RECT r;
    if (!GetWindowRect(frame, &r) || !screenshot(r)) return;
    std::ofstream out(file, std::ios::binary);
    out << "P6\n" << r.right - r.left << " " << r.bottom - r.top << "\n255\n";
    for (uint32_t p : lastPixels_) out << static_cast<char>(p >> 16) << static_cast<char>(p >> 8) << static_cast<char>(p);
  }

  std::string path_;
  std::unique_ptr<vlm::test::ChildProcess> drafter_;
};

TEST_F(DrafterX11Test, TheFrameOnTheScreenIsTheGoldenPicture) {
  HINSTANCE texts = loadProgramLanguage("DF");
  ASSERT_NE(texts, nullptr);
  AfxSetResourceHandle(texts);
  bool saved = drafter_scene::saveThreeSteps(path_);
  AfxSetResourceHandle(nullptr);
  FreeLibrary(texts);
  ASSERT_TRUE(saved);

  drafter_ = std::make_unique<vlm::test::ChildProcess>(std::vector<std::string>{binPath("drafter"), "-s", path_});
  std::string title = "picture.wf - " + kAuthor;
  HWND frame = drafter_scene::frameOf(*drafter_, title);
  ASSERT_NE(frame, nullptr);
  ASSERT_NE(xwindowOf(frame), 0u);
  HWND canvas = drafter_scene::canvasOf(frame);
  RECT ann{}, bob{};
  for (auto until = std::chrono::steady_clock::now() + 10s;
       !drafter_scene::nodeRect(frame, "Ann", ann) && std::chrono::steady_clock::now() < until;)
    std::this_thread::sleep_for(20ms);
  ASSERT_TRUE(drafter_scene::nodeRect(frame, "Bob", bob));
  POINT a = drafter_scene::centre(ann), b = drafter_scene::centre(bob);
  POINT middle{(a.x + b.x) / 2, (a.y + b.y) / 2};
  ASSERT_TRUE(vlm::user::drive::click(canvas, middle));
  // Two single clicks: a double click would open the route's sheet.
  std::this_thread::sleep_for(std::chrono::milliseconds(GetDoubleClickTime() + 50));
  ASSERT_TRUE(vlm::user::drive::click(canvas, middle));
  bool golden = false;
  for (auto until = std::chrono::steady_clock::now() + 10s; !golden && std::chrono::steady_clock::now() < until;) {
    PostMessageA(frame, WM_NULL, 0, 0);
    golden = differencesFromGolden(frame, "drafter-three-steps.png") == 0;
    if (!golden) std::this_thread::sleep_for(50ms);
  }
  EXPECT_TRUE(golden);
  EXPECT_EQ(differencesOnceDrawn(frame), 0);
  if (const char* file = std::getenv("VLM_X11_SHOT")) writeScreen(frame, file);
  PostMessageA(frame, WM_CLOSE, 0, 0);
  EXPECT_EQ(drafter_->wait(10s), 0);
}

}  // namespace
