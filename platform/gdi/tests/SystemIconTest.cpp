// Icons: the system's, a module's, an .ico file's, and the handles' lives.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gdi/icons.h"
#include "kernel/desktop.h"
#include "kernel/winbase.h"
#include "resources/dib.h"
#include "resources/pictures.h"
#include "resources/winresrc.h"
#include "testsupport/resourcebytes.h"
#include "testsupport/tempdesktop.h"

namespace {

vlm::res::Picture square(int size, uint8_t colour) {
  vlm::res::Picture p;
  // All pixels share one index into a two-entry palette, so colour must be 0 or 1, and a picture
  // can be told by its colour as well as its size.
  p.width = p.height = size;
  p.palette = {0x000000, 0xFF0000};
  p.pixels.assign(size_t(size * size), colour);
  return p;
}

// An .ico file of the pictures, in order.
std::string iconFile(const std::vector<vlm::res::Picture>& pictures) {
  // The braces build the string from single characters, which keeps the zero bytes in it. The
  // count goes into one byte followed by a zero, so it holds up to 255 pictures.
  std::string out{0, 0, 1, 0, char(pictures.size()), 0};
  std::string images;
  // Image data starts after the 6-byte header and a 16-byte entry for each picture: at byte 38 for
  // two.
  size_t offset = 6 + 16 * pictures.size();
  for (const auto& p : pictures) {
    std::vector<uint8_t> image = vlm::res::encodeIconImage(p);
    auto entry = vlm::res::groupEntryFor(p, uint32_t(image.size()), 0);
    // The first eight bytes of the entry; the loop below adds the image's size and file offset,
    // low byte first, to make 16.
    std::string e{char(entry.width), char(entry.height), char(entry.colorCount), 0, 1, 0,
                  char(entry.bitCount), 0};
    for (uint32_t v : {uint32_t(image.size()), uint32_t(offset + images.size())})
      for (int i = 0; i < 4; ++i) e += char(v >> (8 * i));
    out += e;
    // Appended only after the entry is built, because until then images.size() is the distance
    // from the first image to this one.
    images.append(image.begin(), image.end());
  }
  return out + images;
}

std::optional<vlm::res::IconImage> decoded(const std::vector<uint8_t>& bytes) {
  return vlm::res::decodeIconImage(bytes.data(), bytes.size());
}

// The image a module's icon group names for that size, as stored.
std::optional<vlm::res::IconImage> storedIcon(HMODULE module, int group, int size) {
  std::vector<uint8_t> directory = vlm::test::resourceBytes(module, MAKEINTRESOURCE(group), RT_GROUP_ICON);
  if (directory.empty()) return std::nullopt;
  int id = LookupIconIdFromDirectoryEx(directory.data(), TRUE, size, size, 0);
  if (id == 0) return std::nullopt;
  return decoded(vlm::test::resourceBytes(module, MAKEINTRESOURCE(id), RT_ICON));
}

TEST(Icons, SystemModuleAndFileIcons) {
  vlm::test::TempDesktop desktop;
  HICON logo = LoadIconA(nullptr, IDI_WINLOGO);
  ASSERT_NE(logo, nullptr);
  EXPECT_EQ(LoadIconA(nullptr, IDI_WINLOGO), logo);  // shared: loaded once
  EXPECT_TRUE(DestroyIcon(logo));
  auto image = vlm::gdi::iconImage(logo);  // a shared icon stays
  ASSERT_TRUE(image);
  EXPECT_EQ(image->colour.width, 32);  // LoadIcon's standard size
  EXPECT_NE(LoadIconA(nullptr, IDI_APPLICATION), logo);

  // The system's icons are those of the resource library beside vlmgdi.so;
  // at the size they are drawn at, an icon is its stored image.
  HMODULE system = LoadLibraryA(vlm::windowsPath(vlm::test::binDir() + "/vlmgdiicons.so").c_str());
  ASSERT_NE(system, nullptr);
  HICON small = static_cast<HICON>(LoadImageA(nullptr, IDI_WINLOGO, IMAGE_ICON, 16, 16, 0));
  ASSERT_NE(small, nullptr);
  EXPECT_NE(small, logo);  // not shared: an icon of its own
  // Two empty optionals compare equal, so without this check an image missing on both sides would
  // pass the comparison.
  ASSERT_TRUE(storedIcon(system, 32517, 16));
  EXPECT_EQ(vlm::gdi::iconImage(small), storedIcon(system, 32517, 16));
  EXPECT_TRUE(DestroyIcon(small));
  FreeLibrary(system);

  // A module's icon is the image its group names, pixel for pixel.
  HMODULE library = LoadLibraryA(vlm::windowsPath(vlm::test::binDir() + "/gditestpictures.so").c_str());
  ASSERT_NE(library, nullptr);
  HICON picture = static_cast<HICON>(LoadImageA(library, MAKEINTRESOURCE(100), IMAGE_ICON, 8, 8, 0));
  ASSERT_NE(picture, nullptr);
  ASSERT_TRUE(storedIcon(library, 100, 8));
  EXPECT_EQ(vlm::gdi::iconImage(picture), storedIcon(library, 100, 8));
  DestroyIcon(picture);
  EXPECT_EQ(LoadImageA(library, MAKEINTRESOURCE(4242), IMAGE_ICON, 16, 16, 0), nullptr);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_RESOURCE_NAME_NOT_FOUND));
  FreeLibrary(library);

  // An .ico file: the image nearest the size asked for.
  vlm::test::writeFile(desktop.driveC() + "/two.ico", iconFile({square(32, 0), square(16, 1)}));
  // The 16-pixel image is second in the file and has the other colour, so taking the first one and
  // scaling it down would show.
  HICON sixteen = static_cast<HICON>(LoadImageA(nullptr, "C:\\two.ico", IMAGE_ICON, 16, 16, LR_LOADFROMFILE));
  ASSERT_NE(sixteen, nullptr);
  image = vlm::gdi::iconImage(sixteen);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->colour.width, 16);
  EXPECT_EQ(image, decoded(vlm::res::encodeIconImage(square(16, 1))));
  // The copy is made before the original is destroyed and read again afterwards, to show that it
  // has a life of its own.
  HICON copy = CopyIcon(sixteen);
  EXPECT_NE(copy, sixteen);
  EXPECT_TRUE(DestroyIcon(sixteen));
  EXPECT_FALSE(vlm::gdi::iconImage(sixteen));
  EXPECT_FALSE(DestroyIcon(sixteen));  // never given out again
  EXPECT_EQ(CopyIcon(sixteen), nullptr);
  EXPECT_EQ(vlm::gdi::iconImage(copy), decoded(vlm::res::encodeIconImage(square(16, 1))));
  DestroyIcon(copy);
  // A file without an icon and a file that is not there both give null; the last error tells them
  // apart.
  vlm::test::writeFile(desktop.driveC() + "/bad.ico", "not an icon");
  EXPECT_EQ(LoadImageA(nullptr, "C:\\bad.ico", IMAGE_ICON, 16, 16, LR_LOADFROMFILE), nullptr);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_DATA));
  EXPECT_EQ(LoadImageA(nullptr, "C:\\gone.ico", IMAGE_ICON, 16, 16, LR_LOADFROMFILE), nullptr);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
}

TEST(Icons, ImagesThatDoNotHoldTogetherAreRefused) {
  std::vector<uint8_t> good = vlm::res::encodeIconImage(square(16, 1));
  HICON icon = CreateIconFromResourceEx(good.data(), DWORD(good.size()), TRUE, 0x30000, 16, 16, 0);
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(vlm::gdi::iconImage(icon), decoded(good));
  DestroyIcon(icon);
  // One byte short at the end: the header is whole, so the fault shows only when the length is
  // held against what the header promises.
  std::vector<uint8_t> cut(good.begin(), good.end() - 1);
  EXPECT_EQ(CreateIconFromResourceEx(cut.data(), DWORD(cut.size()), TRUE, 0x30000, 16, 16, 0), nullptr);
  std::vector<uint8_t> huge = good;
  // Bytes 4 and 5 are the low half of the little-endian width; the upper half is already zero for
  // 16. The header now claims far more pixels than the bytes hold.
  huge[4] = 0xFF, huge[5] = 0xFF;  // width 65535
  EXPECT_EQ(CreateIconFromResourceEx(huge.data(), DWORD(huge.size()), TRUE, 0x30000, 16, 16, 0), nullptr);
  // The bytes are good, but the stated length of 10 ends inside the 40-byte header.
  EXPECT_EQ(CreateIconFromResourceEx(good.data(), 10, TRUE, 0x30000, 16, 16, 0), nullptr);
}

}  // namespace
