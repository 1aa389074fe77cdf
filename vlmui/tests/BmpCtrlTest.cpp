// The bitmap control on a desktop: its size and frame, the default bitmap
// when there is no file, the directory names it keeps, the fall-back from
// its own directory to the default one and then to the default bitmap, a
// file that is not a bitmap, and pictures of both frames.
#include <filesystem>
#include <fstream>

#include "KitTestSupport.h"
#include "Pictures.h"
#include "testsupport/tempdesktop.h"
#include "vlmui/KvBmpCtrl.h"
#include "xeglobal/KvRegData.h"

using namespace kittest;
namespace fs = std::filesystem;

namespace {

constexpr UINT IDD_HOLDER = 307;

class BmpCtrlTest : public KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    KvRegData().setRegItem("Velmora1.0\\Path\\Bmp", "C:\\Velmora\\Bmp");
    defaultDir_ = desktop_->driveC() + "/Velmora/Bmp";
    ownDir_ = desktop_->driveC() + "/Pics";
    fs::create_directories(defaultDir_);
    fs::create_directories(ownDir_);
    ASSERT_TRUE(holder_.Create(IDD_HOLDER));
  }
  void TearDown() override {
    holder_.DestroyWindow();
    KitTest::TearDown();
  }
  static void copyPicture(const std::string& dir, const char* name) {
    fs::copy_file(vlm::test::sourcePath(VLM_PICTURES_DIR "/picture.bmp"), dir + "/" + name);
  }
  CSize windowSize(CWnd& wnd) {
    CRect r;
    wnd.GetWindowRect(&r);
    return r.Size();
  }
  std::string defaultDir_, ownDir_;
  KvBaseDialog holder_{IDD_HOLDER};
};

TEST_F(BmpCtrlTest, ANewControlShowsTheDefaultBitmapInItsFrame) {
  KvBmpCtrl ctrl;
  ASSERT_TRUE(ctrl.createControl(&holder_, 4, 4, "", "", 100));
  EXPECT_EQ(windowSize(ctrl), CSize(41, 41));
  EXPECT_EQ(ctrl.getBitmapSize(), CSize(32, 32));
  ASSERT_NE(ctrl.getBitmap(), nullptr);
  BITMAP bm{};
  ctrl.getBitmap()->GetBitmap(&bm);
  EXPECT_EQ(bm.bmWidth, 16);  // resource 11012
  EXPECT_EQ(ctrl.getFileName(), "");
  EXPECT_TRUE(ctrl.IsWindowVisible());

  // The thick frame takes effect with the next size change.
  ctrl.setFrameStyle(1);
  EXPECT_EQ(windowSize(ctrl), CSize(41, 41));
  ctrl.setBitmapSize(CSize(48, 40));
  EXPECT_EQ(windowSize(ctrl), CSize(8 + 48 + 9, 8 + 40 + 9));
  CRect r;
  ctrl.GetWindowRect(&r);
  holder_.ScreenToClient(&r);
  EXPECT_EQ(r.TopLeft(), CPoint(4, 4));

  // Without the default resource the control has no bitmap.
  KvBmpCtrl bare;
  bare.setDefaultBitmapId(4711);
  ASSERT_TRUE(bare.createControl(&holder_, 60, 4, "", "", 101));
  EXPECT_EQ(bare.getBitmap(), nullptr);
}

TEST_F(BmpCtrlTest, DirectoriesAreKeptLowerCasedAndTheDefaultOneEmpty) {
  const struct {
    const char* given;
    const char* kept;
  } cases[] = {
      {"C:\\Velmora\\Bmp", ""}, {"c:\\VELMORA\\BMP\\", ""}, {"C:\\Pics", "c:\\pics\\"},
      {"D:\\Other\\", "d:\\other\\"}, {"", ""},
  };
  KvBmpCtrl ctrl;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.given);
    ctrl.setBitmapDir(c.given);
    EXPECT_EQ(ctrl.getDirectory(), c.kept);
  }
}

TEST_F(BmpCtrlTest, AMissingFileFallsBackToTheDefaultDirectoryThenTheDefaultBitmap) {
  copyPicture(ownDir_, "own.bmp");
  copyPicture(defaultDir_, "shared.bmp");
  {
    std::ofstream(ownDir_ + "/text.bmp") << "not a bitmap at all";
  }
  const struct {
    const char* file;
    BOOL foundAgain;  // loading once more, from where the control now looks
    const char* dirAfter;
    const char* fileAfter;
    int bitmapWidth;  // 16 the picture or the default, 0 none
  } cases[] = {
      {"own.bmp", TRUE, "c:\\pics\\", "own.bmp", 16},
      {"shared.bmp", TRUE, "", "shared.bmp", 16},
      {"nowhere.bmp", FALSE, "", "", 16},
      {"text.bmp", TRUE, "c:\\pics\\", "text.bmp", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    KvBmpCtrl ctrl;
    ASSERT_TRUE(ctrl.createControl(&holder_, 4, 4, "C:\\Pics", c.file, 100));
    EXPECT_EQ(ctrl.getDirectory(), c.dirAfter);
    EXPECT_EQ(ctrl.getFileName(), c.fileAfter);
    EXPECT_EQ(ctrl.loadBitmap(), c.foundAgain);
    BITMAP bm{};
    if (ctrl.getBitmap() != nullptr) ctrl.getBitmap()->GetBitmap(&bm);
    EXPECT_EQ(bm.bmWidth, c.bitmapWidth);
    EXPECT_EQ(ctrl.getDib(), nullptr);  // a file loaded leaves no DIB kept
  }
}

TEST_F(BmpCtrlTest, PicturesOfTheFrames) {
  copyPicture(ownDir_, "own.bmp");
  {
    std::ofstream(ownDir_ + "/text.bmp") << "not a bitmap at all";
  }
  KvBmpCtrl thin, thick, empty;
  ASSERT_TRUE(thin.createControl(&holder_, 10, 10, "C:\\Pics", "own.bmp", 100));
  ASSERT_TRUE(thick.createControl(&holder_, 70, 10, "C:\\Pics", "own.bmp", 101));
  thick.setFrameStyle(1);
  thick.setBitmapSize(CSize(40, 40));
  ASSERT_TRUE(empty.createControl(&holder_, 150, 10, "C:\\Pics", "text.bmp", 102));
  EXPECT_EQ(empty.getBitmap(), nullptr);
  holder_.UpdateWindow();
  EXPECT_EQ(differencesFromGolden(holder_.m_hWnd, "bmpctrl-frames.png"), 0);

  // Not printing, the control has nothing to place in a report.
  CRect placed;
  CClientDC dc(&thin);
  EXPECT_FALSE(thin.printAt(&dc, 0, 0, placed, TRUE));
}

}  // namespace
