// The resource formats' readers and writers on their own: round trips, and
// data that is cut short or malformed, as a module from elsewhere may hold.
#include <gtest/gtest.h>

#include "resources/dialogtemplate.h"
#include "resources/menutemplate.h"
#include "resources/pictures.h"
#include "resources/stringblock.h"
#include "resources/styles.h"
#include "resources/versioninfo.h"

namespace {

using namespace vlm::res;

// Builds sample dialogs, menus and version trees in memory, encodes them and expects the decoders
// to give back equal values. The same samples are then cut at each length, and other data is
// damaged by hand; the decoders must answer nothing instead of a partial result. A sample may
// therefore hold only what its format can store, or the round trip would fail.
DialogTemplate sampleDialog(bool extended) {
  DialogTemplate d;
  d.extended = extended;
  // The plain template has no room for help ids, weight, italic or charset, so these are set only
  // for the extended one.
  d.helpId = extended ? 9 : 0;
  d.style = WS_POPUP | DS_SETFONT;
  d.exStyle = WS_EX_TOOLWINDOW;
  // The negative x checks that coordinates come back signed.
  d.x = -5, d.y = 6, d.cx = 70, d.cy = 80;
  d.menu = NameOrOrdinal::ofName(u"MAINMENU");
  d.windowClass = NameOrOrdinal::ofOrdinal(0x8002);
  d.title = u"Title";
  d.pointSize = 8;
  if (extended) d.weight = 400, d.italic = 1, d.charset = 1;
  d.faceName = u"Face";
  DialogControl a;
  a.style = WS_CHILD | WS_VISIBLE;
  // 0x12345 needs more than 16 bits, which only the extended template's id field offers.
  a.id = extended ? 0x12345 : 7;
  a.helpId = extended ? 3 : 0;
  a.windowClass = NameOrOrdinal::ofName(u"Custom");
  a.title = NameOrOrdinal::ofOrdinal(42);
  // Three bytes leave the end of this control unaligned, so the next one is found only if writer
  // and reader agree on the padding.
  a.creationData = {1, 2, 3};
  DialogControl b;
  b.windowClass = NameOrOrdinal::ofOrdinal(kEditAtom);
  b.title = NameOrOrdinal::ofName(u"odd");
  d.controls = {a, b};
  return d;
}

// Pop-ups are marked by the bool and not by a flag, and they keep id 0 because the stored form has
// no id for them. The nested "Sub" is the last item of its level, so the reader must close two
// levels before it reaches "Help".
std::vector<MenuItem> sampleMenu() {
  MenuItem open{0, 1, u"Open", false, {}};
  MenuItem separator;
  MenuItem sub{MF_GRAYED, 0, u"Sub", true, {MenuItem{MF_CHECKED, 2, u"Deep", false, {}}}};
  MenuItem file{0, 0, u"File", true, {open, separator, sub}};
  MenuItem help{MF_HELP, 3, u"Help", false, {}};
  return {file, help};
}

// The keys differ in length to cover both paddings: after the 6-byte header, "A" with its
// terminator ends at byte 10 and needs two more, while "Bc" ends at 12 and needs none. One text is
// empty, and Translation holds binary data.
VersionNode sampleVersion() {
  VersionNode root = makeVersionRoot(FixedFileInfo{});
  VersionNode strings{u"StringFileInfo", 1, false, {}, {}, {}};
  VersionNode table{u"040904B0", 1, false, {}, {}, {}};
  table.children.push_back({u"A", 1, true, u"odd key, even value", {}, {}});
  table.children.push_back({u"Bc", 1, true, u"", {}, {}});
  strings.children.push_back(table);
  VersionNode vars{u"VarFileInfo", 1, false, {}, {}, {}};
  vars.children.push_back({u"Translation", 0, false, {}, {9, 4, 0xB0, 4}, {}});
  root.children = {strings, vars};
  return root;
}

TEST(Formats, RoundTrips) {
  for (bool extended : {false, true}) {
    DialogTemplate d = sampleDialog(extended);
    std::vector<uint8_t> bytes = encodeDialog(d);
    // The decoder's optional is compared directly, so a refusal shows up as a failed comparison.
    EXPECT_EQ(decodeDialog(bytes.data(), bytes.size()), d) << extended;
  }
  std::vector<uint8_t> menu = encodeMenu(sampleMenu());
  EXPECT_EQ(decodeMenu(menu.data(), menu.size()), sampleMenu());
  std::vector<uint8_t> version = encodeVersionNode(sampleVersion());
  EXPECT_EQ(decodeVersionNode(version.data(), version.size()), sampleVersion());
  // The second entry has a size of 70000, which does not fit in 16 bits.
  std::vector<GroupIconEntry> group = {{16, 16, 16, 0, 1, 4, 296, 1}, {0, 0, 0, 0, 1, 8, 70000, 2}};
  std::vector<uint8_t> groupBytes = encodeGroupIcon(group);
  EXPECT_EQ(decodeGroupIcon(groupBytes.data(), groupBytes.size()), group);
}

// Every prefix of a valid resource is refused, never read past.
TEST(Formats, CutDataIsRefused) {
  std::vector<uint8_t> plain = encodeDialog(sampleDialog(false));
  std::vector<uint8_t> extended = encodeDialog(sampleDialog(true));
  std::vector<uint8_t> menu = encodeMenu(sampleMenu());
  std::vector<uint8_t> version = encodeVersionNode(sampleVersion());
  std::vector<uint8_t> group = encodeGroupIcon({{16, 16, 16, 0, 1, 4, 296, 1}});
  for (size_t n = 0; n < plain.size(); ++n) EXPECT_FALSE(decodeDialog(plain.data(), n)) << n;
  for (size_t n = 0; n < extended.size(); ++n) EXPECT_FALSE(decodeDialog(extended.data(), n)) << n;
  for (size_t n = 0; n < menu.size(); ++n) {
    if (n == 4) continue;  // the header of an empty menu
    EXPECT_FALSE(decodeMenu(menu.data(), n)) << n;
  }
  for (size_t n = 0; n < version.size(); ++n) EXPECT_FALSE(decodeVersionNode(version.data(), n)) << n;
  for (size_t n = 0; n < group.size(); ++n) EXPECT_FALSE(decodeGroupIcon(group.data(), n)) << n;

  StringBlock block;
  block[3] = u"abc";
  std::vector<uint8_t> strings = encodeStringBlock(block);
  EXPECT_EQ(stringInBlock(strings.data(), strings.size(), 3), u"abc");
  // An empty string that is present gives u"", which is not the same answer as nothing.
  EXPECT_EQ(stringInBlock(strings.data(), strings.size(), 15), u"");
  // The last two bytes are the length of string 15, so dropping one byte cuts exactly that string.
  EXPECT_FALSE(stringInBlock(strings.data(), strings.size() - 1, 15));
  EXPECT_FALSE(stringInBlock(strings.data(), strings.size(), 16));
}

TEST(Formats, MalformedDataIsRefused) {
  // A version node longer than its data, and one too short for its header.
  std::vector<uint8_t> version = encodeVersionNode(sampleVersion());
  // The first two bytes are the node's length, low byte first; it now claims four bytes more than
  // there are.
  version[0] = uint8_t(version.size() + 4);
  version[1] = uint8_t((version.size() + 4) >> 8);
  EXPECT_FALSE(decodeVersionNode(version.data(), version.size()));
  // A length of 2 cannot even cover the 6-byte header.
  const uint8_t tiny[] = {2, 0, 0, 0, 0, 0};
  EXPECT_FALSE(decodeVersionNode(tiny, sizeof tiny));

  // Pop-ups nested without end.
  std::vector<uint8_t> deep = {0, 0, 0, 0};
  // Each round opens a pop-up inside the previous one, and the data ends with all hundred still
  // open.
  for (int i = 0; i < 100; ++i) deep.insert(deep.end(), {0x10, 0, 'x', 0, 0, 0});
  EXPECT_FALSE(decodeMenu(deep.data(), deep.size()));

  // An icon file whose image lies past its end, one with no images, and a
  // bitmap file without its signature or without its pixels.
  std::vector<uint8_t> ico = {0, 0, 1, 0, 1, 0, 16, 16, 0, 0, 1, 0, 4, 0, 100, 0, 0, 0, 22, 0, 0, 0};
  // The image is declared as 100 bytes at offset 22, after the 6-byte header and one 16-byte
  // entry, so 99 bytes are one too few.
  ico.resize(22 + 99);
  EXPECT_FALSE(parseIconFile(ico.data(), ico.size()));
  ico.resize(22 + 100);
  EXPECT_TRUE(parseIconFile(ico.data(), ico.size()));
  const uint8_t empty[] = {0, 0, 1, 0, 0, 0};
  EXPECT_FALSE(parseIconFile(empty, sizeof empty));
  // One 24-bit pixel takes three bytes, padded to a row of four, after the 14-byte file header and
  // the 40-byte info header.
  std::vector<uint8_t> bmp(14 + 40 + 4, 0);
  bmp[14] = 40, bmp[18] = 1, bmp[22] = 1, bmp[26] = 1, bmp[28] = 24;  // 1 x 1, 24 bits
  EXPECT_FALSE(dibFromBitmapFile(bmp.data(), bmp.size()));
  bmp[0] = 'B', bmp[1] = 'M';
  EXPECT_TRUE(dibFromBitmapFile(bmp.data(), bmp.size()));
  EXPECT_FALSE(dibFromBitmapFile(bmp.data(), bmp.size() - 1));
}

}  // namespace
