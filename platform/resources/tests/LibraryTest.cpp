// The test library built from data/test.rc, loaded as a module and read
// through the resource API and the format readers.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "data/resource.h"
#include "kernel/winbase.h"
#include "resources/dialogtemplate.h"
#include "resources/menutemplate.h"
#include "resources/pictures.h"
#include "resources/versioninfo.h"
#include "resources/winresrc.h"
#include "testsupport/resourcebytes.h"
#include "testsupport/tempdesktop.h"

namespace {

using namespace vlm::res;

// Loads the test library once for the whole suite and checks what the resource API returns from
// it. Strings go through loadString(); other resources are fetched as raw bytes by resource() and
// then compared with expected bytes, with the source file they were built from, or field by field
// after decoding. The tests only read from the shared module, so they do not depend on each
// other's order. The last test also asks the running program for its own strings.
std::vector<uint8_t> dataFile(const std::string& name) {
  std::ifstream in(vlm::test::sourcePath(VLM_RESOURCES_TEST_DATA "/") + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

class TestLibrary : public ::testing::Test {
 protected:
  // The library is loaded by its Windows name, as programs load theirs.
  static void SetUpTestSuite() {
    // The desktop is created before the library is loaded and deleted after it is freed, so it
    // exists for as long as the module is in use.
    desktop_ = new vlm::test::TempDesktop;
    module_ = LoadLibraryA((vlm::test::binDir() + "/VLMRESTEST.DLL").c_str());
    ASSERT_NE(module_, nullptr) << GetLastError();
  }
  static void TearDownTestSuite() {
    FreeLibrary(module_);
    delete desktop_;
  }

  static std::vector<uint8_t> resource(LPCSTR name, LPCSTR type) {
    return vlm::test::resourceBytes(module_, name, type);
  }

  // The buffer is filled with '#', so a terminator found by strlen() must have been written by the
  // call, and the returned count must equal the length of the text. With size 6 the text "Hello"
  // fills five bytes and its terminator the sixth.
  static std::string loadString(UINT id, int size = 256) {
    std::vector<char> buffer(size_t(size) + 1, '#');
    int n = LoadStringA(module_, id, buffer.data(), size);
    EXPECT_EQ(size_t(n), std::strlen(buffer.data()));
    return std::string(buffer.data(), size_t(n));
  }

  // Static because the suite's set-up and tear-down run without a fixture object; each test sees
  // the same desktop and module.
  static vlm::test::TempDesktop* desktop_;
  static HMODULE module_;
};
vlm::test::TempDesktop* TestLibrary::desktop_ = nullptr;
HMODULE TestLibrary::module_ = nullptr;

TEST_F(TestLibrary, StringsById) {
  // LoadStringA is expected to answer in UTF-8, so ü is two bytes and € three. The literal is
  // split before the "e" because that letter would otherwise be read as part of the hex escape.
  struct {
    UINT id;
    const char* text;
  } cases[] = {
      {IDS_HELLO, "Hello, world"},
      {IDS_ESCAPES, "Tab\there\nquote \"x\" \"y\" back\\slash AB \\%s"},
      {IDS_UNICODE, "Gr\xc3\xbc\xc3\x9f" "e \xe2\x82\xac"},
      {IDS_LAST, "last of its block"},
      {IDS_NEXT, "first of the next block"},
  };
  for (const auto& c : cases) EXPECT_EQ(loadString(c.id), c.text) << c.id;
}

TEST_F(TestLibrary, IdsWithoutTextAnswerZero) {
  char buffer[16] = "untouched";
  // The last id is IDS_HELLO plus 0x10000: if it were cut to 16 bits it would wrongly find "Hello,
  // world". In each case the call must also leave an empty string in the buffer.
  for (UINT id : {UINT(IDS_NOT_THERE), UINT(IDS_EMPTY), 5000u, 0x10000u + IDS_HELLO}) {
    EXPECT_EQ(LoadStringA(module_, id, buffer, sizeof buffer), 0) << id;
    EXPECT_STREQ(buffer, "") << id;
  }
}

TEST_F(TestLibrary, ShortBuffersGetTheTextCut) {
  // The size counts the terminator, so 6 leaves room for five characters and 1 for none.
  EXPECT_EQ(loadString(IDS_HELLO, 6), "Hello");
  EXPECT_EQ(loadString(IDS_HELLO, 1), "");
  // Four bytes hold three characters' bytes at most, and never half of ü.
  EXPECT_EQ(loadString(IDS_UNICODE, 4), "Gr");
  EXPECT_EQ(loadString(IDS_UNICODE, 5), "Gr\xc3\xbc");

  char buffer[4] = "abc";
  // With a size of 0 there is no room even for a terminator, so the buffer must keep its content.
  EXPECT_EQ(LoadStringA(module_, IDS_HELLO, buffer, 0), 0);
  EXPECT_STREQ(buffer, "abc");
  EXPECT_EQ(LoadStringA(module_, IDS_HELLO, nullptr, 10), 0);
}

// The plain template, byte by byte as laid out in the reference.
TEST_F(TestLibrary, DialogTemplateBytes) {
  // The two paddings follow from the lengths: the font name ends at offset 58 and the first
  // control at 90, while a control has to start on a multiple of four. Numbers are stored low byte
  // first, so the first four bytes read 0x80C000C0.
  const std::vector<uint8_t> expected = {
      0xC0, 0x00, 0xC0, 0x80,  // DS_MODALFRAME | DS_SETFONT | WS_CAPTION | WS_POPUP
      0x00, 0x00, 0x00, 0x00,  // extended style
      0x02, 0x00,              // two controls
      0x0A, 0x00, 0x14, 0x00, 0x64, 0x00, 0x32, 0x00,  // 10, 20, 100, 50
      0x00, 0x00,                                      // no menu
      0x00, 0x00,                                      // the dialog class
      'H', 0, 'i', 0, 0, 0,                            // caption
      0x08, 0x00,                                      // 8 points
      'M', 0, 'S', 0, ' ', 0, 'S', 0, 'a', 0, 'n', 0, 's', 0, ' ', 0, 'S', 0, 'e', 0, 'r', 0, 'i', 0, 'f', 0, 0, 0,
      0x00, 0x00,              // to a DWORD boundary (offset 60)
      0x01, 0x00, 0x01, 0x50,  // WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON
      0x00, 0x00, 0x00, 0x00,  // extended style
      0x05, 0x00, 0x1E, 0x00, 0x28, 0x00, 0x0E, 0x00,  // 5, 30, 40, 14
      0x01, 0x00,                                      // IDOK
      0xFF, 0xFF, 0x80, 0x00,                          // button
      'O', 0, 'K', 0, 0, 0,                            // text
      0x00, 0x00,                                      // no creation data
      0x00, 0x00,                                      // to a DWORD boundary (offset 92)
      0x00, 0x00, 0x02, 0x50,                          // WS_CHILD | WS_VISIBLE | WS_GROUP | SS_LEFT
      0x00, 0x00, 0x00, 0x00,                          // extended style
      0x05, 0x00, 0x05, 0x00, 0x14, 0x00, 0x08, 0x00,  // 5, 5, 20, 8
      0xE9, 0x03,                                      // 1001
      0xFF, 0xFF, 0x82, 0x00,                          // static
      'A', 0, 0, 0,                                    // text
      0x00, 0x00,                                      // no creation data
  };
  EXPECT_EQ(resource(MAKEINTRESOURCE(IDD_SMALL), RT_DIALOG), expected);
}

TEST_F(TestLibrary, ControlsGetTheirClassesAndDefaultStyles) {
  std::vector<uint8_t> data = resource(MAKEINTRESOURCE(IDD_CONTROLS), RT_DIALOG);
  auto d = decodeDialog(data.data(), data.size());
  ASSERT_TRUE(d);
  // WS_CAPTION already contains the WS_BORDER bit. DS_SETFONT is absent, so this template also
  // covers a dialog without font fields.
  EXPECT_EQ(d->style, uint32_t(WS_POPUP | WS_BORDER | WS_SYSMENU | WS_CAPTION));
  EXPECT_EQ(d->menu, NameOrOrdinal::ofOrdinal(IDR_MAIN));
  EXPECT_EQ(d->title, u"Controls");

  const uint32_t base = WS_CHILD | WS_VISIBLE;
  // One row for each control, in the order they are stored. Rows depend on position, so a control
  // added to the script before the last one needs its row at the same place here.
  struct {
    uint16_t atom;
    uint32_t style;
    uint32_t exStyle;
  } expected[] = {
      {kButtonAtom, base | BS_AUTOCHECKBOX | WS_TABSTOP, 0},
      {kStaticAtom, base | SS_LEFT | WS_GROUP, 0},
      {kStaticAtom, base | SS_RIGHT | WS_GROUP, 0},
      {kStaticAtom, base | SS_CENTER | WS_GROUP, 0},
      {kButtonAtom, base | BS_PUSHBUTTON | WS_TABSTOP, 0},
      {kButtonAtom, base | BS_DEFPUSHBUTTON | WS_TABSTOP, 0},
      {kEditAtom, base | ES_AUTOHSCROLL | WS_TABSTOP, 0},  // NOT WS_BORDER took the border off
      {kButtonAtom, base | BS_GROUPBOX, 0},
      {kButtonAtom, base | BS_CHECKBOX | WS_TABSTOP, 0},
      {kButtonAtom, base | BS_AUTOCHECKBOX | WS_TABSTOP, 0},
      {kButtonAtom, base | BS_RADIOBUTTON | WS_TABSTOP, 0},
      {kButtonAtom, base | BS_AUTORADIOBUTTON | WS_TABSTOP, 0},
      {kListBoxAtom, base | LBS_NOTIFY | WS_BORDER | LBS_SORT | WS_VSCROLL, 0},
      {kComboBoxAtom, base | CBS_DROPDOWNLIST | WS_TABSTOP, 0},
      {kStaticAtom, base | SS_ICON, 0},
      {kScrollBarAtom, base | SBS_VERT, WS_EX_CLIENTEDGE},
  };
  // The extra control is the last one; its class is stored by name and not by atom, so it is
  // checked separately below.
  ASSERT_EQ(d->controls.size(), std::size(expected) + 1);
  for (size_t i = 0; i < std::size(expected); ++i) {
    const DialogControl& c = d->controls[i];
    EXPECT_EQ(c.windowClass, NameOrOrdinal::ofOrdinal(expected[i].atom)) << i;
    EXPECT_EQ(c.style, expected[i].style) << i;
    EXPECT_EQ(c.exStyle, expected[i].exStyle) << i;
    // The controls in the table share the position 1, 2, which shows that coordinates are read
    // correctly whatever form the statement has.
    EXPECT_EQ(c.x, 1) << i;
    EXPECT_EQ(c.y, 2) << i;
  }
  EXPECT_EQ(d->controls[1].id, uint32_t(IDC_FIRST + 1));
  // The icon: named by number, no size, id -1.
  EXPECT_EQ(d->controls[14].title, NameOrOrdinal::ofOrdinal(IDI_DRAWN));
  EXPECT_EQ(d->controls[14].cx, 0);
  // The id -1 is kept in 16 bits and comes back as 65535, not as a 32-bit -1.
  EXPECT_EQ(d->controls[14].id, 0xFFFFu);
  // Classes other than the predefined ones are stored by name.
  EXPECT_EQ(d->controls.back().windowClass, NameOrOrdinal::ofName(u"SysListView32"));
  // A missing text is an empty name, which is different from an ordinal.
  EXPECT_EQ(d->controls.back().title, NameOrOrdinal::ofName(u""));
}

TEST_F(TestLibrary, ExtendedDialog) {
  std::vector<uint8_t> data = resource(MAKEINTRESOURCE(IDD_EXTENDED), RT_DIALOG);
  auto d = decodeDialog(data.data(), data.size());
  ASSERT_TRUE(d);
  EXPECT_TRUE(d->extended);
  EXPECT_EQ(d->helpId, 77u);
  EXPECT_EQ(d->style, uint32_t(WS_POPUP | DS_SETFONT));
  EXPECT_EQ(d->pointSize, 9);
  EXPECT_EQ(d->weight, 700);
  EXPECT_EQ(d->italic, 1);
  EXPECT_EQ(d->charset, 2);
  EXPECT_EQ(d->faceName, u"Fixed");
  ASSERT_EQ(d->controls.size(), 1u);
  // 70000 is above 65535, so it survives only in the 32-bit id of the extended template.
  EXPECT_EQ(d->controls[0].id, 70000u);
  EXPECT_EQ(d->controls[0].helpId, 55u);
  EXPECT_EQ(d->controls[0].style, uint32_t(WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_FLAT));
  EXPECT_EQ(d->controls[0].exStyle, uint32_t(WS_EX_STATICEDGE));
}

TEST_F(TestLibrary, MenuParsesBack) {
  std::vector<uint8_t> data = resource(MAKEINTRESOURCE(IDR_MAIN), RT_MENU);
  auto menu = decodeMenu(data.data(), data.size());
  ASSERT_TRUE(menu);
  ASSERT_EQ(menu->size(), 2u);
  const MenuItem& file = (*menu)[0];
  EXPECT_TRUE(file.popup);
  EXPECT_EQ(file.text, u"&File");
  ASSERT_EQ(file.children.size(), 3u);
  EXPECT_EQ(file.children[0].text, u"&Open...\tCtrl+O");
  EXPECT_EQ(file.children[0].id, ID_FILE_OPEN);
  EXPECT_TRUE(file.children[1].isSeparator());
  // This is the last item of its pop-up, yet only MF_GRAYED is left: the decoder uses the stored
  // end mark to build the tree and does not pass it on. The same holds for the last top-level item
  // below.
  EXPECT_EQ(file.children[2].flags, MF_GRAYED);
  EXPECT_EQ(file.children[2].id, ID_APP_EXIT);
  const MenuItem& help = (*menu)[1];
  EXPECT_FALSE(help.popup);
  EXPECT_EQ(help.flags, MF_HELP | MF_CHECKED);
  EXPECT_FALSE(help.isSeparator());
}

TEST_F(TestLibrary, VersionBlockParsesBack) {
  std::vector<uint8_t> data = resource(MAKEINTRESOURCE(VS_VERSION_INFO), RT_VERSION);
  ASSERT_FALSE(data.empty());
  EXPECT_EQ(data[0] | data[1] << 8, int(data.size()));  // the root's length covers the block
  auto root = decodeVersionNode(data.data(), data.size());
  ASSERT_TRUE(root);
  EXPECT_EQ(root->key, u"VS_VERSION_INFO");
  auto fixed = decodeFixedFileInfo(*root);
  ASSERT_TRUE(fixed);
  EXPECT_EQ(fixed->signature, 0xFEEF04BDu);
  // Each half of a version packs two numbers, the first in the high word: 1, 2 gives 0x00010002
  // and 3, 4 gives 0x00030004.
  EXPECT_EQ(fixed->fileVersionMS, 0x00010002u);
  EXPECT_EQ(fixed->fileVersionLS, 0x00030004u);
  EXPECT_EQ(fixed->productVersionMS, 0x00050006u);
  EXPECT_EQ(fixed->productVersionLS, 0u);
  EXPECT_EQ(fixed->fileFlagsMask, 0x3Fu);
  EXPECT_EQ(fixed->fileFlags, uint32_t(VS_FF_PRERELEASE));
  EXPECT_EQ(fixed->fileOS, uint32_t(VOS_NT_WINDOWS32));
  EXPECT_EQ(fixed->fileType, uint32_t(VFT_DLL));

  // The language key is looked up once with a small b and once with a capital B; both must
  // succeed, so the search ignores case.
  EXPECT_EQ(versionText(*root, "\\StringFileInfo\\040904b0\\CompanyName"), "Velmora");
  EXPECT_EQ(versionText(*root, "\\StringFileInfo\\040904B0\\FileVersion"), "1, 2, 3, 4");
  EXPECT_EQ(versionText(*root, "\\StringFileInfo\\040904B0\\Comments"), "");
  // A key that does not exist gives no value at all, while Comments above exists and is empty.
  EXPECT_EQ(versionText(*root, "\\StringFileInfo\\040904B0\\Missing"), std::nullopt);
  const VersionNode* translation = findVersionNode(*root, "\\VarFileInfo\\Translation");
  ASSERT_NE(translation, nullptr);
  EXPECT_EQ(translation->type, 0);
  // Two words, low byte first: the language 0x0409 and the code page 0x04B0, which is 1200.
  EXPECT_EQ(translation->binary, (std::vector<uint8_t>{0x09, 0x04, 0xB0, 0x04}));
}

TEST_F(TestLibrary, DrawnIcon) {
  std::vector<uint8_t> group = resource(MAKEINTRESOURCE(IDI_DRAWN), RT_GROUP_ICON);
  auto entries = decodeGroupIcon(group.data(), group.size());
  ASSERT_TRUE(entries);
  ASSERT_EQ(entries->size(), 1u);
  const GroupIconEntry& e = (*entries)[0];
  EXPECT_EQ(e.width, 6);
  EXPECT_EQ(e.height, 3);
  // Three colours are too many for one bit a pixel, so the icon is stored with four bits and a
  // full palette of 16.
  EXPECT_EQ(e.bitCount, 4);  // black, red and white
  EXPECT_EQ(e.colorCount, 16);

  // The group only describes the image; its entry's id leads to the RT_ICON resource with the
  // actual bits, whose size must agree with the entry.
  std::vector<uint8_t> image = resource(MAKEINTRESOURCE(e.id), RT_ICON);
  ASSERT_EQ(image.size(), e.bytesInRes);
  auto header = decodeBitmapInfoHeader(image.data(), image.size());
  ASSERT_TRUE(header);
  EXPECT_EQ(header->width, 6);
  EXPECT_EQ(header->height, 6);  // colours and mask
  // Header, 16 palette entries, 3 rows of 4 bytes of colour, 3 rows of mask.
  ASSERT_EQ(image.size(), 40u + 64 + 12 + 12);
  // The mask's bottom row is "#rwwr#": nothing see-through; its top row
  // "..##.." has the four outer pixels see-through.
  EXPECT_EQ(image[40 + 64 + 12], 0x00);
  // Rows are stored from the bottom up, so the top row is the third, 8 bytes in. 0xCC is 11001100:
  // pixels 0, 1, 4 and 5 are set, and the last two bits are padding.
  EXPECT_EQ(image[40 + 64 + 12 + 8], 0xCC);
}

TEST_F(TestLibrary, IconFromFileUnderAName) {
  std::vector<uint8_t> file = dataFile("app.ico");
  auto images = parseIconFile(file.data(), file.size());
  ASSERT_TRUE(images);
  std::vector<uint8_t> group = resource("appicon", RT_GROUP_ICON);
  auto entries = decodeGroupIcon(group.data(), group.size());
  ASSERT_TRUE(entries);
  ASSERT_EQ(entries->size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_EQ((*entries)[i].width, (*images)[i].entry.width);
    // The compiler chooses the ids of the single images, so they are taken from the group and not
    // written here as numbers. The order must match that in the file.
    EXPECT_EQ(resource(MAKEINTRESOURCE((*entries)[i].id), RT_ICON), (*images)[i].image);
  }
}

TEST_F(TestLibrary, Bitmaps) {
  std::vector<uint8_t> file = dataFile("small.bmp");
  // A bitmap resource is the file without its 14-byte file header.
  EXPECT_EQ(resource(MAKEINTRESOURCE(IDB_FILE), RT_BITMAP), std::vector<uint8_t>(file.begin() + 14, file.end()));

  std::vector<uint8_t> drawn = resource(MAKEINTRESOURCE(IDB_DRAWN), RT_BITMAP);
  auto header = decodeBitmapInfoHeader(drawn.data(), drawn.size());
  ASSERT_TRUE(header);
  EXPECT_EQ(header->width, 3);
  EXPECT_EQ(header->height, 2);
  EXPECT_EQ(header->bitCount, 1);
  // The palette numbers b as 0 and y as 1. The bottom row "yby" is then the bits 101, or 0xA0, and
  // the top row "byb" is 010, or 0x40, each padded to four bytes.
  const std::vector<uint8_t> rest = {
      0xFF, 0x00, 0x00, 0x00,  // b: 0x0000FF as blue, green, red, 0
      0x00, 0xFF, 0xFF, 0x00,  // y: 0xFFFF00
      0xA0, 0x00, 0x00, 0x00,  // bottom row "yby"
      0x40, 0x00, 0x00, 0x00,  // top row "byb"
  };
  EXPECT_EQ(std::vector<uint8_t>(drawn.begin() + 40, drawn.end()), rest);
}

TEST_F(TestLibrary, RawData) {
  // Values follow each other without alignment: the 2 takes four bytes starting at offset 2,
  // directly after the two bytes of the 1.
  EXPECT_EQ(resource(MAKEINTRESOURCE(IDR_INLINE), RT_RCDATA),
            (std::vector<uint8_t>{1, 0, 2, 0, 0, 0, 'a', 'b', 'c', 0, 0x11, 0}));
  EXPECT_EQ(resource(MAKEINTRESOURCE(IDR_FILE), "Blob"), dataFile("blob.bin"));
}

TEST_F(TestLibrary, FindingByNameNumberAndLanguage) {
  // A name of the form "#9700" stands for the number, for types as well as names; "#5" is
  // RT_DIALOG.
  EXPECT_NE(FindResourceA(module_, "#9700", RT_DIALOG), nullptr);
  EXPECT_NE(FindResourceA(module_, MAKEINTRESOURCE(IDD_SMALL), "#5"), nullptr);
  EXPECT_EQ(FindResourceA(module_, MAKEINTRESOURCE(IDD_SMALL), RT_MENU), nullptr);
  // One letter more than the existing name, so a search that accepted a mere prefix would be
  // caught.
  EXPECT_EQ(FindResourceA(module_, "APPICONS", RT_GROUP_ICON), nullptr);
  EXPECT_NE(FindResourceExA(module_, RT_DIALOG, MAKEINTRESOURCE(IDD_SMALL), 0x0409), nullptr);
  // Language 0 is neutral and accepts the English resource, but asking for German, 0x0407, must
  // not fall back to it.
  EXPECT_NE(FindResourceExA(module_, RT_DIALOG, MAKEINTRESOURCE(IDD_SMALL), 0), nullptr);
  EXPECT_EQ(FindResourceExA(module_, RT_DIALOG, MAKEINTRESOURCE(IDD_SMALL), 0x0407), nullptr);
  EXPECT_EQ(LoadResource(module_, nullptr), nullptr);
  EXPECT_EQ(SizeofResource(module_, nullptr), 0u);
}

// The test program carries data/program.rc; a module answers only its own.
TEST_F(TestLibrary, ProgramAndLibraryKeepTheirOwnResources) {
  char buffer[32];
  // A null module means the running program. The count of 14 is the length of "in the program"
  // without its terminator.
  EXPECT_EQ(LoadStringA(nullptr, 7, buffer, sizeof buffer), 14);
  EXPECT_STREQ(buffer, "in the program");
  // Each side is asked for an id that only the other one has, so neither lookup may spill over
  // into the other module.
  EXPECT_EQ(LoadStringA(nullptr, IDS_HELLO, buffer, sizeof buffer), 0);
  EXPECT_EQ(LoadStringA(module_, 7, buffer, sizeof buffer), 0);
}

}  // namespace
