// Icons: the system's, a module's, an .ico file's, and the handles' lives.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/desktop.h"
#include "kernel/winbase.h"
#include "resources/pictures.h"
#include "resources/winresrc.h"
#include "testsupport/resourcebytes.h"
#include "testsupport/tempdesktop.h"
#include "user/icons.h"
#include "user/winuser.h"

namespace {

// Makes tiny palette pictures, packs them into icon images and .ico files, and checks what the
// icon calls make of them. square and iconFile build the input; the tests load it through
// LoadImageA or CreateIconFromResourceEx and read a handle's bytes back with iconImage. The steps
// of the first test share one temporary desktop and one image variable, and their order matters: a
// handle is copied before it is destroyed, so that the copy can be seen to outlive it.
vlm::res::Picture square(int size, uint8_t colour) {
  vlm::res::Picture p;
  p.width = p.height = size;
  p.palette = {0x000000, 0xFF0000};
  p.pixels.assign(size_t(size * size), colour);
  return p;
}

// An .ico file of the pictures, in order.
std::string iconFile(const std::vector<vlm::res::Picture>& pictures) {
  // Three little-endian words: 0, type 1 for icons, and the count. The count fills only its low
  // byte, so this holds for up to 255 pictures.
  std::string out{0, 0, 1, 0, char(pictures.size()), 0};
  std::string images;
  // Image data starts after the 6-byte header and one 16-byte entry per picture: 6 + 32 = 38 for
  // two.
  size_t offset = 6 + 16 * pictures.size();
  for (const auto& p : pictures) {
    std::vector<uint8_t> image = vlm::res::encodeIconImage(p);
    auto entry = vlm::res::groupEntryFor(p, uint32_t(image.size()), 0);
    std::string e{char(entry.width), char(entry.height), char(entry.colorCount), 0, 1, 0,
                  char(entry.bitCount), 0};
    // The offset is taken before this image is appended, so it points at the image's own first
    // byte: 38 for the first of two, 38 plus the first one's size for the second.
    for (uint32_t v : {uint32_t(image.size()), uint32_t(offset + images.size())})
      for (int i = 0; i < 4; ++i) e += char(v >> (8 * i));
    out += e;
    images.append(image.begin(), image.end());
  }
  return out + images;
}

TEST(Icons, SystemModuleAndFileIcons) {
  vlm::test::TempDesktop desktop;
  HICON logo = LoadIconA(nullptr, IDI_WINLOGO);
  ASSERT_NE(logo, nullptr);
  EXPECT_EQ(LoadIconA(nullptr, IDI_WINLOGO), logo);  // shared: loaded once
  EXPECT_TRUE(DestroyIcon(logo));
  vlm::user::IconImage image;
  EXPECT_TRUE(vlm::user::iconImage(logo, image));  // a shared icon stays
  EXPECT_EQ(image.width, 16);
  EXPECT_NE(LoadIconA(nullptr, IDI_APPLICATION), logo);

  // A module's icon is the image its group names, byte for byte.
  HMODULE library = LoadLibraryA(vlm::windowsPath(vlm::test::binDir() + "/usfc32.so").c_str());
  ASSERT_NE(library, nullptr);
  HICON document = static_cast<HICON>(LoadImageA(library, MAKEINTRESOURCE(18000), IMAGE_ICON, 16, 16, 0));
  ASSERT_NE(document, nullptr);
  std::vector<uint8_t> group = vlm::test::resourceBytes(library, MAKEINTRESOURCE(18000), RT_GROUP_ICON);
  // The expected bytes come from the raw resources, not from the loader being tested.
  int id = LookupIconIdFromDirectoryEx(group.data(), TRUE, 16, 16, 0);
  ASSERT_NE(id, 0);
  std::vector<uint8_t> stored = vlm::test::resourceBytes(library, MAKEINTRESOURCE(id), RT_ICON);
  ASSERT_TRUE(vlm::user::iconImage(document, image));
  EXPECT_EQ(image.bits, stored);
  EXPECT_EQ(LoadImageA(library, MAKEINTRESOURCE(4242), IMAGE_ICON, 16, 16, 0), nullptr);
  EXPECT_EQ(GetLastError(), 1814u);
  FreeLibrary(library);

  // An .ico file: the image nearest the size asked for.
  vlm::test::writeFile(desktop.driveC() + "/two.ico", iconFile({square(32, 0), square(16, 1)}));
  // The 16-pixel picture is second in the file and has another colour, so taking simply the first
  // entry would fail on both width and bytes.
  HICON small = static_cast<HICON>(LoadImageA(nullptr, "C:\\two.ico", IMAGE_ICON, 16, 16, LR_LOADFROMFILE));
  ASSERT_NE(small, nullptr);
  ASSERT_TRUE(vlm::user::iconImage(small, image));
  EXPECT_EQ(image.width, 16);
  EXPECT_EQ(image.bits, vlm::res::encodeIconImage(square(16, 1)));
  HICON copy = CopyIcon(small);
  EXPECT_NE(copy, small);
  EXPECT_TRUE(DestroyIcon(small));
  EXPECT_FALSE(vlm::user::iconImage(small, image));
  EXPECT_FALSE(DestroyIcon(small));  // never given out again
  EXPECT_TRUE(vlm::user::iconImage(copy, image));
  DestroyIcon(copy);
  vlm::test::writeFile(desktop.driveC() + "/bad.ico", "not an icon");
  EXPECT_EQ(LoadImageA(nullptr, "C:\\bad.ico", IMAGE_ICON, 16, 16, LR_LOADFROMFILE), nullptr);
}

TEST(Icons, ImagesThatDoNotHoldTogetherAreRefused) {
  std::vector<uint8_t> good = vlm::res::encodeIconImage(square(16, 1));
  // The whole image must be accepted first; otherwise the refusals below would prove nothing about
  // the damage.
  HICON icon = CreateIconFromResourceEx(good.data(), DWORD(good.size()), TRUE, 0x30000, 16, 16, 0);
  ASSERT_NE(icon, nullptr);
  DestroyIcon(icon);
  std::vector<uint8_t> cut(good.begin(), good.end() - 1);
  EXPECT_EQ(CreateIconFromResourceEx(cut.data(), DWORD(cut.size()), TRUE, 0x30000, 16, 16, 0), nullptr);
  std::vector<uint8_t> huge = good;
  // These are the low two bytes of the header's width. The data keeps its length, so it is far too
  // short for the width claimed.
  huge[4] = 0xFF, huge[5] = 0xFF;  // width 65535
  EXPECT_EQ(CreateIconFromResourceEx(huge.data(), DWORD(huge.size()), TRUE, 0x30000, 16, 16, 0), nullptr);
  // The buffer is whole here; only the size passed, 10, is shorter than the image's header.
  EXPECT_EQ(CreateIconFromResourceEx(good.data(), 10, TRUE, 0x30000, 16, 16, 0), nullptr);
}

}  // namespace
