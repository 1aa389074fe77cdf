// The base language library as the mail programs load it: its string loader,
// its whole string table against the fixture, its dialogs, pictures and
// version block.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "postres/postres.h"
#include "TextFixture.h"
#include "kernel/winbase.h"
#include "resources/dialogtemplate.h"
#include "resources/pictures.h"
#include "resources/stringblock.h"
#include "resources/versioninfo.h"
#include "resources/winresrc.h"
#include "testsupport/resourcebytes.h"
#include "testsupport/tempdesktop.h"

namespace {

using namespace postres_test;
using XestrLoadString = int (*)(UINT, LPSTR, int);

// One loaded module serves the whole suite, since loading is done once in SetUpTestSuite and the
// tests only read from it. The members are static because that setup runs before a test object
// exists.
class Postres : public ::testing::Test {
 protected:
  // Loaded by its Windows name, as the binding loads it.
  static void SetUpTestSuite() {
    // The desktop is made before the library is loaded and deleted after the library is freed;
    // keep the two in that nesting.
    desktop_ = new vlm::test::TempDesktop;
    module_ = LoadLibraryA((vlm::test::binDir() + "/USFC32.DLL").c_str());
    ASSERT_NE(module_, nullptr) << GetLastError();
    // GetProcAddress knows no signature, so the cast is taken on trust: the alias above must keep
    // the parameters and return type of XESTR_LoadString.
    loader_ = reinterpret_cast<XestrLoadString>(GetProcAddress(module_, "XESTR_LoadString"));
    ASSERT_NE(loader_, nullptr);
  }
  static void TearDownTestSuite() {
    FreeLibrary(module_);
    delete desktop_;
  }

  // The name may be a string or a MAKEINTRESOURCE number. The icon test reads an empty answer as a
  // missing resource.
  static std::vector<uint8_t> resource(LPCSTR name, LPCSTR type) {
    return vlm::test::resourceBytes(module_, name, type);
  }
  // Empty when the bytes do not decode as a dialog template, so callers test the result before
  // they use it.
  static std::optional<vlm::res::DialogTemplate> dialog(UINT id) {
    std::vector<uint8_t> bytes = resource(MAKEINTRESOURCE(id), RT_DIALOG);
    return vlm::res::decodeDialog(bytes.data(), bytes.size());
  }

  static vlm::test::TempDesktop* desktop_;
  static HMODULE module_;
  static XestrLoadString loader_;
};
vlm::test::TempDesktop* Postres::desktop_ = nullptr;
HMODULE Postres::module_ = nullptr;
XestrLoadString Postres::loader_ = nullptr;

// merge moves over only ids not yet present: were an id in both files, the text of
// postres_texts.txt would stay and the other be dropped without a report.
Texts expectedTexts() {
  Texts texts = readFixture("postres_texts.txt");
  texts.merge(readFixture("written_texts.txt"));
  return texts;
}

// Length and content are checked apart because the comparison stops at the first zero byte. A text
// has to stay under 1024 bytes, or it comes back cut and fails here.
TEST_F(Postres, EveryTextComesByteForByteThroughBothLoaders) {
  Texts expected = expectedTexts();
  for (const auto& [id, text] : expected) {
    char viaExport[1024];
    char viaLoadString[1024];
    int n = loader_(id, viaExport, sizeof viaExport);
    EXPECT_EQ(n, static_cast<int>(text.size())) << "string " << id;
    EXPECT_EQ(std::string(viaExport), text) << "string " << id;
    EXPECT_EQ(LoadStringA(module_, id, viaLoadString, sizeof viaLoadString), n) << "string " << id;
    EXPECT_STREQ(viaLoadString, viaExport) << "string " << id;
  }
}

// The test above asks only for ids the fixture knows. This one sweeps the whole 16-bit id range,
// so a string added to the library without a fixture line shows up.
TEST_F(Postres, HoldsNoTextBeyondTheFixture) {
  expectSameTexts(allTexts(module_), expectedTexts());
}

// 8024, 10022 and 10025 lie inside ranges of inCatalogueRange, so being in a range does not mean
// that an id has a text.
TEST_F(Postres, IdsWithoutTextAnswerZero) {
  // Gaps of the table, the revision stamps of older tables, and beyond it.
  for (UINT id : {8024u, 9004u, 10022u, 10025u, 10060u, 18705u, 0u, 65535u}) {
    // Filled beforehand, so that the empty string afterwards proves the loader wrote a terminator
    // even though it found nothing.
    char buffer[64] = "unchanged";
    EXPECT_EQ(loader_(id, buffer, sizeof buffer), 0) << "string " << id;
    EXPECT_STREQ(buffer, "") << "string " << id;
  }
}

TEST_F(Postres, ShortBufferGetsTheTextCutAndTerminated) {
  const std::string whole =
      "This application is intended to be run on your primary machine.\n"
      "Would you like to change this machine setting?";
  struct Case {
    int size;
    std::string text;
  };
  // The size counts the terminator, the returned length does not: 11 gives the 10 characters "This
  // appli". 66 gives 65, which are the 63 of the first sentence, the line break and the "W", so a
  // cut just past the line break is covered too.
  const Case cases[] = {{1, ""}, {2, "T"}, {11, "This appli"}, {66, whole.substr(0, 65)},
                        {static_cast<int>(whole.size()) + 1, whole}};
  for (const Case& c : cases) {
    // Eight bytes longer than the text, so the byte just behind the stated size exists in each
    // case: the largest size is 111, the buffer 118. A "#" there shows that the loader kept within
    // its limit.
    std::vector<char> buffer(whole.size() + 8, '#');
    int n = loader_(9512, buffer.data(), c.size);
    EXPECT_EQ(n, static_cast<int>(c.text.size())) << "size " << c.size;
    EXPECT_EQ(std::string(buffer.data()), c.text) << "size " << c.size;
    EXPECT_EQ(buffer[static_cast<size_t>(c.size)], '#') << "written past the buffer, size " << c.size;
  }
  // The two sentences of 9512 are two lines.
  EXPECT_EQ(whole.find('\n'), whole.find("Would") - 1);
}

// Keeps the low byte of each UTF-16 unit, which is right for ASCII texts only; U+2019 would become
// 0x19.
std::string narrow(const std::u16string& s) { return std::string(s.begin(), s.end()); }

// Sorting and equality share one key, so they cannot disagree. The text belongs to it because
// labels have the same id and class: the primary-machine dialog has three that differ in nothing
// else.
struct ExpectedControl {
  uint32_t id;
  uint16_t atom;
  std::string text;
  auto key() const { return std::tie(id, atom, text); }
  bool operator<(const ExpectedControl& o) const { return key() < o.key(); }
  bool operator==(const ExpectedControl& o) const { return key() == o.key(); }
};

// cx and cy are in dialog units, not pixels.
struct ExpectedDialog {
  UINT id;
  std::string caption;
  int16_t cx, cy;
  std::vector<ExpectedControl> controls;
};

// GoogleTest finds this by argument lookup and prints readable controls when the lists differ,
// instead of raw bytes.
std::ostream& operator<<(std::ostream& os, const ExpectedControl& c) {
  return os << "[" << c.id << " " << c.atom << " \"" << c.text << "\"]";
}

TEST_F(Postres, DialogTemplatesHaveTheirCaptionsSizesAndControls) {
  using namespace vlm::res;
  const uint32_t label = 0xFFFF;  // IDC_STATIC as a WORD
  const ExpectedDialog dialogs[] = {
      {IDD_ACCEPT_WORKFLOW, "Accept WorkFlow", 211, 51,
       {{IDOK, kButtonAtom, "OK"},
        {IDC_ACCEPT_SHOW_AGAIN, kButtonAtom, "Show me this message again"},
        {IDC_ACCEPT_MESSAGE, kStaticAtom,
         "This workflow task has been accepted and moved to the Task List."}}},
      {IDD_PRIMARY_MACHINE, "Primary Workflow Machine", 184, 111,
       {{IDOK, kButtonAtom, "Yes"},
        {IDCANCEL, kButtonAtom, "No"},
        {label, kStaticAtom, "User:"},
        {IDC_PRIMARY_USER, kEditAtom, ""},
        {label, kStaticAtom,
         "When using multiple machines, you need to designate a single machine as your "
         "primary workflow machine."},
        {label, kStaticAtom, "Do you wish to receive and process workflows from this machine?"}}},
      {IDD_USER_PROPERTIES, "User Workflow Properties", 194, 94,
       {{IDOK, kButtonAtom, "OK"},
        {IDCANCEL, kButtonAtom, "Cancel"},
        {label, kStaticAtom, "User:"},
        {IDC_PROPERTIES_USER, kEditAtom, ""},
        {label, kStaticAtom, "Primary Workflow Machine?"},
        {IDC_PROPERTIES_PRIMARY_YES, kButtonAtom, "Yes"},
        {IDC_PROPERTIES_PRIMARY_NO, kButtonAtom, "No"}}},
      {IDD_MACHINE_STATUS, "Machine Status", 245, 142,
       {{IDOK, kButtonAtom, "Close"},
        {label, kStaticAtom, "Workflow Users:"},
        {IDC_STATUS_WORKFLOW_USERS, kListBoxAtom, ""},
        {label, kStaticAtom, "Non-Workflow Users:"},
        {IDC_STATUS_OTHER_USERS, kListBoxAtom, ""}}},
  };
  for (const ExpectedDialog& want : dialogs) {
    SCOPED_TRACE("dialog " + std::to_string(want.id));
    auto decoded = dialog(want.id);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(narrow(decoded->title), want.caption);
    EXPECT_EQ(decoded->cx, want.cx);
    EXPECT_EQ(decoded->cy, want.cy);
    // Dialog units scale with the font, so another face or point size would change the dialog on
    // screen though cx and cy stayed the same.
    EXPECT_EQ(narrow(decoded->faceName), "MS Sans Serif");
    EXPECT_EQ(decoded->pointSize, 8);
    std::vector<ExpectedControl> got;
    for (const DialogControl& c : decoded->controls) {
      got.push_back({c.id, c.windowClass.ordinal, narrow(c.title.name)});
      // Styles are not part of ExpectedControl, so these two rules are checked on the way: edit
      // fields are read-only and lists are sorted.
      if (c.windowClass.ordinal == kEditAtom) {
        EXPECT_TRUE(c.style & ES_READONLY) << "edit " << c.id;
      }
      if (c.windowClass.ordinal == kListBoxAtom) {
        EXPECT_TRUE(c.style & LBS_SORT) << "list " << c.id;
      }
    }
    std::vector<ExpectedControl> wanted = want.controls;
    // Both sides are sorted, so the order of controls in the template, which is also the tab
    // order, is not tested.
    std::sort(got.begin(), got.end());
    std::sort(wanted.begin(), wanted.end());
    EXPECT_EQ(got, wanted);
  }
}

TEST_F(Postres, ChoicesAreACheckBoxAndOneGroupOfRadioButtons) {
  using namespace vlm::res;
  // Answers 0 for a missing dialog or control. Its low bits then mean a plain push button, so the
  // button type checks below fail rather than pass by accident.
  auto controlStyle = [&](UINT dialogId, uint32_t controlId) -> uint32_t {
    auto found = dialog(dialogId);
    if (!found) return 0;
    for (const DialogControl& c : found->controls)
      if (c.id == controlId) return c.style;
    return 0;
  };
  // The low four bits of a button's style hold its type; the mask removes the other style and
  // window bits.
  EXPECT_EQ(controlStyle(IDD_ACCEPT_WORKFLOW, IDC_ACCEPT_SHOW_AGAIN) & 0xF, uint32_t(BS_AUTOCHECKBOX));
  uint32_t yes = controlStyle(IDD_USER_PROPERTIES, IDC_PROPERTIES_PRIMARY_YES);
  uint32_t no = controlStyle(IDD_USER_PROPERTIES, IDC_PROPERTIES_PRIMARY_NO);
  EXPECT_EQ(yes & 0xF, uint32_t(BS_AUTORADIOBUTTON));
  EXPECT_EQ(no & 0xF, uint32_t(BS_AUTORADIOBUTTON));
  // "Yes" starts the group, "No" belongs to it.
  EXPECT_TRUE(yes & WS_GROUP);
  // A group runs up to the next control with WS_GROUP. With the bit on "No" as well, each button
  // would be a group of its own and both could be chosen at once.
  EXPECT_FALSE(no & WS_GROUP);
}

TEST_F(Postres, IconsAndTheBitmapAreSmallPictures) {
  using namespace vlm::res;
  std::vector<LPCSTR> icons = {"WORKFLOW"};
  for (UINT id : {IDI_WORKITEM, IDI_REPORT, IDI_STATUS, IDI_COMPLETED, IDI_ATTACHMENT_UNSET,
                  IDI_FILE, IDI_MAIL_USER, IDI_DMS_DOCUMENT, IDI_DMS_CHECKED_OUT})
    icons.push_back(MAKEINTRESOURCE(id));
  for (LPCSTR name : icons) {
    // A numeric name is a number packed into a pointer and must not be read as a string, so it is
    // printed as a number.
    SCOPED_TRACE(IS_INTRESOURCE(name) ? std::to_string(reinterpret_cast<uintptr_t>(name)) : name);
    std::vector<uint8_t> bytes = resource(name, RT_GROUP_ICON);
    auto group = decodeGroupIcon(bytes.data(), bytes.size());
    ASSERT_TRUE(group);
    ASSERT_EQ(group->size(), 1u);
    EXPECT_EQ((*group)[0].width, 16);
    EXPECT_EQ((*group)[0].height, 16);
    // A group icon is only a directory: its entry gives the size and the id of a separate RT_ICON
    // resource, which must be there too.
    EXPECT_FALSE(resource(MAKEINTRESOURCE((*group)[0].id), RT_ICON).empty());
  }
  std::vector<uint8_t> bitmap = resource(MAKEINTRESOURCE(IDB_STEP), RT_BITMAP);
  auto header = decodeBitmapInfoHeader(bitmap.data(), bitmap.size());
  ASSERT_TRUE(header);
  EXPECT_EQ(header->width, 16);
  EXPECT_EQ(header->height, 16);
}

TEST_F(Postres, EverythingIsUsEnglish) {
  using vlm::res::stringBlockId;
  // Comes to 0x0409, the same language that opens the block name in the version test.
  const WORD usEnglish = MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);
  // Strings are stored in blocks of 16 ids, numbered id / 16 + 1, so 9000 is looked up as block
  // 563. One sample stands for each kind of resource.
  const std::pair<LPCSTR, LPCSTR> resources[] = {
      {RT_STRING, MAKEINTRESOURCE(stringBlockId(9000))},  // the library's own texts
      {RT_STRING, MAKEINTRESOURCE(stringBlockId(8001))},  // the catalogue
      {RT_STRING, MAKEINTRESOURCE(stringBlockId(6001))},  // the texts written for it
      {RT_DIALOG, MAKEINTRESOURCE(IDD_ACCEPT_WORKFLOW)},
      {RT_GROUP_ICON, "WORKFLOW"},
      {RT_BITMAP, MAKEINTRESOURCE(IDB_STEP)},
      {RT_VERSION, MAKEINTRESOURCE(VS_VERSION_INFO)},
  };
  for (const auto& [type, name] : resources)
    EXPECT_NE(FindResourceExA(module_, type, name, usEnglish), nullptr)
        << "type " << reinterpret_cast<uintptr_t>(type);
}

TEST_F(Postres, VersionBlockNamesTheLibrary) {
  using namespace vlm::res;
  std::vector<uint8_t> bytes = resource(MAKEINTRESOURCE(VS_VERSION_INFO), RT_VERSION);
  auto root = decodeVersionNode(bytes.data(), bytes.size());
  ASSERT_TRUE(root);
  // The block is named by language and code page in hex: 0409 is US English, 04E4 is 1252.
  const std::string block = "\\StringFileInfo\\040904E4\\";
  EXPECT_EQ(versionText(*root, block + "OriginalFilename"), "USFC32.DLL");
  EXPECT_EQ(versionText(*root, block + "InternalName"), "POSTRES");
  auto fixed = decodeFixedFileInfo(*root);
  ASSERT_TRUE(fixed);
  EXPECT_EQ(fixed->fileType, uint32_t(VFT_DLL));
}

}  // namespace
