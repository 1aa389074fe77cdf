// DIBs and .bmp files read and written at every depth, RLE8, the core
// header, cursors, and what the bounded readers refuse.
#include <gtest/gtest.h>

#include <cstring>

#include "resources/dib.h"

using namespace vlm::res;

namespace {

DibImage sample(int w, int h) {
  DibImage image;
  image.width = w, image.height = h;
  const uint32_t colours[] = {0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0x808080, 0xFFFF00, 0x800080};
  for (int i = 0; i < w * h; ++i) image.pixels.push_back(colours[(i * 7 + i / w) % 8]);
  return image;
}

std::vector<uint8_t> header40(int32_t w, int32_t h, uint16_t bits, uint32_t compression = kBiRgb, uint32_t used = 0) {
  std::vector<uint8_t> b(40, 0);
  uint32_t v[] = {40, uint32_t(w), uint32_t(h)};
  std::memcpy(b.data(), v, 12);
  b[12] = 1, b[14] = uint8_t(bits);
  std::memcpy(&b[16], &compression, 4);
  std::memcpy(&b[32], &used, 4);
  return b;
}

}  // namespace

TEST(Dib, FilesReadBackAtEveryDepth) {
  // The sample uses only colours the 4- and 8-bit standard palettes hold.
  DibImage image = sample(13, 5);
  struct Case {
    uint16_t bits;
    uint32_t compression;
    bool topDown;
  } cases[] = {{4, kBiRgb, false}, {8, kBiRgb, false}, {8, kBiRle8, false}, {24, kBiRgb, false},
               {24, kBiRgb, true}, {32, kBiRgb, false}, {32, kBiRgb, true}};
  for (const Case& c : cases) {
    DibFormat f{c.bits, c.compression, c.topDown, {}};
    std::vector<uint8_t> file = encodeBitmapFile(image, f);
    auto back = decodeBitmapFile(file.data(), file.size());
    ASSERT_TRUE(back) << c.bits << "/" << c.compression;
    EXPECT_EQ(back->pixels, image.pixels) << c.bits << "/" << c.compression;
    // A file without its file header is the bitmap resource.
    auto packed = decodePackedDib(file.data() + 14, file.size() - 14);
    ASSERT_TRUE(packed);
    EXPECT_EQ(packed->pixels, image.pixels);
  }
  // One bit keeps black and white, the nearer of the two for the rest.
  std::vector<uint8_t> mono = encodeBitmapFile(image, {1, kBiRgb, false, {}});
  auto back = decodeBitmapFile(mono.data(), mono.size());
  ASSERT_TRUE(back);
  for (size_t i = 0; i < image.pixels.size(); ++i) {
    uint32_t p = image.pixels[i];
    int sum = int((p >> 16) & 255) + int((p >> 8) & 255) + int(p & 255);
    if (p == 0 || p == 0xFFFFFF) EXPECT_EQ(back->pixels[i], p);
    else EXPECT_TRUE(back->pixels[i] == 0 || back->pixels[i] == 0xFFFFFF) << sum;
  }
  // RLE8 packs runs: a flat picture is far smaller than its rows.
  DibImage flat;
  flat.width = 200, flat.height = 10;
  flat.pixels.assign(2000, 0x0000FF);
  EXPECT_LT(encodeBitmapFile(flat, {8, kBiRle8, false, {}}).size(), 14 + 40 + 1024 + 100u);
  // Alpha survives 32 bits when it is there.
  DibImage alpha = sample(2, 1);
  alpha.pixels[0] |= 0x80000000u;
  alpha.hasAlpha = true;
  std::vector<uint8_t> a = encodePackedDib(alpha, {32, kBiRgb, false, {}});
  auto alphaBack = decodePackedDib(a.data(), a.size());
  ASSERT_TRUE(alphaBack);
  EXPECT_TRUE(alphaBack->hasAlpha);
  EXPECT_EQ(alphaBack->pixels, alpha.pixels);
}

TEST(Dib, OlderAndRarerLayouts) {
  // A core header: 3-byte colours, a 4-bit row of two pixels.
  std::vector<uint8_t> core = {12, 0, 0, 0, 2, 0, 1, 0, 1, 0, 4, 0};
  for (int i = 0; i < 16; ++i) core.insert(core.end(), {uint8_t(i), uint8_t(i), uint8_t(i * 16)});
  core.insert(core.end(), {0x1F, 0, 0, 0});
  auto image = decodePackedDib(core.data(), core.size());
  ASSERT_TRUE(image);
  EXPECT_EQ(image->pixels[0], 0x100101u);
  EXPECT_EQ(image->pixels[1], 0xF00F0Fu);
  // 16 bits with masks (5-6-5) after a 40-byte header.
  std::vector<uint8_t> bf = header40(1, 1, 16, kBiBitfields);
  uint32_t masks[] = {0xF800, 0x07E0, 0x001F};
  bf.insert(bf.end(), reinterpret_cast<uint8_t*>(masks), reinterpret_cast<uint8_t*>(masks) + 12);
  bf.insert(bf.end(), {0x00, 0xF8, 0, 0});  // pure red
  image = decodePackedDib(bf.data(), bf.size());
  ASSERT_TRUE(image);
  EXPECT_EQ(image->pixels[0], 0xFF0000u);
}

TEST(Dib, BoundedReadersRefuseWhatDoesNotFit) {
  std::vector<uint8_t> ok = header40(4, 2, 24);
  ok.resize(40 + 2 * 12);
  ASSERT_TRUE(decodePackedDib(ok.data(), ok.size()));
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"rows cut short", std::vector<uint8_t>(ok.begin(), ok.end() - 1)},
      {"header cut short", std::vector<uint8_t>(ok.begin(), ok.begin() + 30)},
      {"header of 13 bytes", [] { auto b = header40(1, 1, 24); b[0] = 13; b.resize(60); return b; }()},
      {"no width", [] { auto b = header40(0, 1, 24); b.resize(60); return b; }()},
      {"no height", [] { auto b = header40(1, 0, 24); b.resize(60); return b; }()},
      {"3 bits a pixel", [] { auto b = header40(1, 1, 3); b.resize(200); return b; }()},
      {"unknown compression", [] { auto b = header40(1, 1, 24, 7); b.resize(60); return b; }()},
      {"RLE8 at 24 bits", [] { auto b = header40(1, 1, 24, kBiRle8); b.resize(60); return b; }()},
      {"RLE8 top-down", [] { auto b = header40(1, -1, 8, kBiRle8, 1); b.insert(b.end(), {0, 0, 0, 0, 0, 1}); return b; }()},
      {"colours past the end", [] { auto b = header40(1, 1, 8, kBiRgb, 200); b.resize(100); return b; }()},
      {"too many pixels", [] { auto b = header40(1 << 13, 1 << 13, 8, kBiRle8, 1); b.insert(b.end(), {0, 0, 0, 0, 0, 1}); return b; }()},
      {"RLE8 without its end", [] { auto b = header40(2, 2, 8, kBiRle8, 1); b.insert(b.end(), {0, 0, 0, 0, 2, 0}); return b; }()},
      {"RLE8 literal past the end", [] { auto b = header40(8, 1, 8, kBiRle8, 1); b.insert(b.end(), {0, 0, 0, 0, 0, 8, 1}); return b; }()},
  };
  for (const Case& c : cases) EXPECT_FALSE(decodePackedDib(c.bytes.data(), c.bytes.size())) << c.what;
  // A file's bits offset must lie after its colours and inside the file.
  std::vector<uint8_t> file = encodeBitmapFile(sample(2, 2), {24, kBiRgb, false, {}});
  file[10] = 20;
  EXPECT_FALSE(decodeBitmapFile(file.data(), file.size()));
  file[10] = 0xFF, file[11] = 0xFF;
  EXPECT_FALSE(decodeBitmapFile(file.data(), file.size()));
  // RLE8 runs past the right edge and rows past the top are cut, not written.
  std::vector<uint8_t> wide = header40(2, 1, 8, kBiRle8, 2);
  wide.insert(wide.end(), {0, 0, 0, 0, 0xFF, 0, 0, 0, 200, 1, 0, 0, 9, 1, 0, 1});
  auto cut = decodePackedDib(wide.data(), wide.size());
  ASSERT_TRUE(cut);
  EXPECT_EQ(cut->pixels, (std::vector<uint32_t>{0xFF, 0xFF}));
}

TEST(Dib, CursorsAndTheirGroups) {
  // A 2 x 2 monochrome cursor: colours, then the mask; its hot spot first.
  std::vector<uint8_t> image = {1, 0, 1, 0};
  std::vector<uint8_t> h = header40(2, 4, 1);
  image.insert(image.end(), h.begin(), h.end());
  image.insert(image.end(), {0, 0, 0, 0, 255, 255, 255, 0});  // black, white
  image.insert(image.end(), {0x80, 0, 0, 0, 0x40, 0, 0, 0});    // colour rows
  image.insert(image.end(), {0x40, 0, 0, 0, 0x00, 0, 0, 0});    // mask rows
  auto cursor = decodeCursorImage(image.data(), image.size());
  ASSERT_TRUE(cursor);
  EXPECT_EQ(cursor->hotX, 1);
  EXPECT_EQ(cursor->colour.width, 2);
  EXPECT_EQ(cursor->colour.height, 2);
  EXPECT_EQ(cursor->colour.pixels, (std::vector<uint32_t>{0x000000, 0xFFFFFF, 0xFFFFFF, 0x000000}));
  EXPECT_EQ(cursor->mask, (std::vector<uint8_t>{0, 0, 0, 1}));
  EXPECT_FALSE(decodeCursorImage(image.data(), image.size() - 8));  // no mask

  std::vector<GroupCursorEntry> group = {{2, 4, 1, 1, uint32_t(image.size()), 7}};
  std::vector<uint8_t> bytes = encodeGroupCursor(group);
  EXPECT_EQ(decodeGroupCursor(bytes.data(), bytes.size()), group);
  EXPECT_FALSE(decodeGroupCursor(bytes.data(), bytes.size() - 1));
  bytes[2] = 1;  // an icon group is no cursor group
  EXPECT_FALSE(decodeGroupCursor(bytes.data(), bytes.size()));

  // A .cur file: the hot spot moves in front of the image.
  std::vector<uint8_t> file = {0, 0, 2, 0, 1, 0, 2, 2, 0, 0, 1, 0, 1, 0};
  uint32_t size = uint32_t(image.size() - 4), offset = 22;
  file.insert(file.end(), reinterpret_cast<uint8_t*>(&size), reinterpret_cast<uint8_t*>(&size) + 4);
  file.insert(file.end(), reinterpret_cast<uint8_t*>(&offset), reinterpret_cast<uint8_t*>(&offset) + 4);
  file.insert(file.end(), image.begin() + 4, image.end());
  auto images = parseCursorFile(file.data(), file.size());
  ASSERT_TRUE(images);
  ASSERT_EQ(images->size(), 1u);
  EXPECT_EQ((*images)[0].image, image);
  EXPECT_EQ((*images)[0].entry.height, 4);
  EXPECT_FALSE(parseCursorFile(file.data(), file.size() - 1));
}
