// The designer's language library holds every text, template, menu and
// picture the program loads by number, the interface kit's with them, and
// the text by which mail finds the designer's window.
#include <gtest/gtest.h>

#include "afx/afxres.h"
#include "canvas/KvCanvasView.h"
#include "canvas/KvRoutePen.h"
#include "canvas/KvUILabel.h"
#include "canvas/KvUIWflStep.h"
#include "resource.h"
#include "resources/winresrc.h"
#include "strip/KvUIAddrItem.h"
#include "strip/KvUIAddressList.h"
#include "strip/stripres.h"
#include "testsupport/tempdesktop.h"
#include "vlmui/KvAnimateDialog.h"
#include "vlmui/KvBmpCtrl.h"
#include "vlmui/KvCheckWorkflowDialog.h"
#include "vlmui/KvOwnerDrawLists.h"
#include "vlmui/KvRoleListCtrl.h"
#include "vlmui/KvRoleSelectDialog.h"

namespace {

// Loads the built language library straight from the program's binary directory, with no designer
// running, and checks its contents by number. SetUp opens the library anew before each test and
// TearDown closes it; both tests read through that one handle, so they depend on nothing a running
// program has loaded. The first test goes through two tables, one of text numbers and one of
// numbers paired with a resource type. The second compares three texts that have to agree for the
// designer's window to be found by its title.
class DrafterLanguageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    library_ = LoadLibraryA((vlm::test::binDir() + "/usdf32.so").c_str());
    ASSERT_NE(library_, nullptr);
  }
  void TearDown() override {
    // TearDown also runs when the assertion in SetUp has failed, so the handle may still be null
    // here.
    if (library_) FreeLibrary(library_);
  }
  // Returns the text with the given number, or an empty string when the library has none, as
  // LoadStringA then reports length 0. A text longer than 511 characters comes back cut to the
  // buffer.
  std::string text(UINT id) {
    char buffer[512] = "";
    int length = LoadStringA(library_, id, buffer, sizeof buffer);
    return std::string(buffer, length > 0 ? length : 0);
  }
  HMODULE library_ = nullptr;
};

TEST_F(DrafterLanguageTest, EveryResourceTheProgramLoadsIsThere) {
  // A number added to the program's texts has to be added here by hand; nothing gathers them from
  // the headers.
  const UINT texts[] = {IDS_DRAFTER_ALREADY_OPEN, IDS_DRAFTER_FONT, IDS_DRAFTER_OLE_FAILED, IDS_DRAFTER_ORIGIN_NAME,
                  IDS_DRAFTER_NEW_DEFAULTS_FAILED, IDS_DRAFTER_NO_SUCH_FILE, IDS_DRAFTER_DELETE_STEPS,
                  IDS_DRAFTER_DELETE_ROUTES, IDS_DRAFTER_ORIGIN_STAYS, IDS_DRAFTER_PLACEMENT, IDS_DRAFTER_READ_ONLY,
                  IDS_DRAFTER_NOT_CHECKED_OUT, static_cast<UINT>(AFX_IDS_APP_TITLE), static_cast<UINT>(IDR_DRAFTER_FRAME),
                  10057u, 10059u, static_cast<UINT>(IDS_KV_NO_AGENT),
                        IDS_KV_ROLE_NAME, IDS_KV_ROLE_TYPE, IDS_KV_ROLE_ADDRESS, IDS_KV_PERSONAL_ROLE, IDS_KV_SHARED_ROLE,
                        IDS_KV_SYSTEM_ROLE, IDS_KV_SENT, IDS_KV_SEND_FAILED, IDS_KV_CHECK_CAPTION, IDS_KV_SENDING,
                        IDS_KV_VALIDATING, IDS_KV_PROBLEM_STEP, IDS_KV_PROBLEM_SEVERITY, IDS_KV_PROBLEM_MESSAGE,
                        IDS_KV_SEVERITY_ERROR, IDS_KV_SEVERITY_WARNING, IDS_DRAFTER_BACKGROUND, IDS_DRAFTER_CUT_FAILED,
                        IDS_DRAFTER_COPY_FAILED, KvRoutePen::IDS_COLOUR_SETTING, 11747u, 11748u,
                        // the address-book strip's
                        IDS_STRIP_BOOK_SETTING, IDS_STRIP_BOOK_UNREADABLE, IDS_STRIP_BOOK_NOT_SAVED,
                        IDS_STRIP_NEW_USER_LABEL, IDS_STRIP_NEW_USER_BITMAP, IDS_STRIP_ORIGINATOR_LABEL,
                        IDS_STRIP_ORIGINATOR_BITMAP, IDS_STRIP_ITEM_FAILED, IDS_STRIP_TITLE, IDS_STRIP_DELETE_ITEMS,
                        IDS_STRIP_SPECIAL_STAYS};
  // An expectation rather than an assertion, so one run names every missing number instead of
  // stopping at the first.
  for (UINT id : texts) EXPECT_FALSE(text(id).empty()) << id;
  struct Resource {
    // The type belongs to the key because one number may serve several resources:
    // IDR_DRAFTER_FRAME is looked up as a menu, an accelerator table, a bitmap and an icon, and is
    // a text as well. Icons and cursors are looked up as groups, the form in which a program loads
    // them by number.
    UINT id;
    LPCSTR type;
  } resources[] = {
      {IDR_DRAFTER_FRAME, RT_MENU},        {IDR_DRAFTER_FRAME, RT_ACCELERATOR},
      {IDR_DRAFTER_FRAME, RT_BITMAP},      {IDR_DRAFTER_FRAME, RT_GROUP_ICON},
      {IDB_DRAFTER_SPLASH, RT_BITMAP},     {IDD_DRAFTER_ABOUT, RT_DIALOG},
      {IDB_KV_DEFAULT_BITMAP, RT_BITMAP},  {IDI_KV_AGENT_APPLICATION, RT_GROUP_ICON},
      {IDI_KV_AGENT_WORKFLOW, RT_GROUP_ICON}, {IDI_KV_AGENT_LAUNCHER, RT_GROUP_ICON},
      {IDI_KV_MAIL_USER, RT_GROUP_ICON},   {IDI_KV_PERSONAL_ROLE, RT_GROUP_ICON},
      {IDI_KV_SHARED_ROLE, RT_GROUP_ICON}, {IDI_KV_SYSTEM_ROLE, RT_GROUP_ICON},
      {11020, RT_GROUP_ICON},  // the report's user participants
      {IDD_KV_ROLE_SELECT, RT_DIALOG},    {IDD_KV_CHECK_WORKFLOW, RT_DIALOG},
      {IDD_KV_ANIMATE, RT_DIALOG},        {IDB_KV_PROBLEM_STEP, RT_BITMAP},
      // The canvas's: the label, its cursors, the node pictures and menus;
      // the designer view's menus.
      {KvUILabel::IDD, RT_DIALOG},         {KvCanvasView::IDC_MOVE, RT_GROUP_CURSOR},
      {KvCanvasView::IDC_ROUTE_DRAW, RT_GROUP_CURSOR}, {KvCanvasView::IDC_ROUTE, RT_GROUP_CURSOR},
      {KvUIWflOrgStep::IDB_ORIGIN, RT_BITMAP}, {KvUIWflOrgStep::IDM_CONTEXT, RT_MENU},
      {KvUIWflUserStep::IDM_CONTEXT, RT_MENU}, {IDM_DRAFTER_CANVAS, RT_MENU},
      {IDM_DRAFTER_ROUTE, RT_MENU},        {IDM_DRAFTER_ORIGIN_ROUTE, RT_MENU},
      // the address-book strip's bar, buttons, entries' pictures and menus
      {KvUIAddressList::IDD_BAR, RT_DIALOG}, {KvUIAddrItem::IDB_NEW_USER_ITEM, RT_BITMAP},
      {KvUIAddrItem::IDB_ORIGINATOR_ITEM, RT_BITMAP}, {KvUIAddrItem::IDB_ORDINARY_ITEM, RT_BITMAP},
      {12150, RT_BITMAP}, {12151, RT_BITMAP}, {12152, RT_BITMAP}, {12153, RT_BITMAP},
      {12154, RT_BITMAP}, {12155, RT_BITMAP}, {12156, RT_BITMAP}, {12157, RT_BITMAP},
      {KvUIAddrView::IDM_VIEW_MENU, RT_MENU}, {12010, RT_MENU}, {12012, RT_MENU}, {12013, RT_MENU},
  };
  // FindResourceA only locates the entry. The test proves that it exists under that type, not that
  // its picture or template can be loaded.
  for (const Resource& r : resources)
    EXPECT_NE(FindResourceA(library_, MAKEINTRESOURCE(r.id), r.type), nullptr) << r.id;
}

TEST_F(DrafterLanguageTest, TheFramesTitleCarriesTheTextMailFindsTheDesignerBy) {
  std::string designer = text(10054);
  // Two missing texts would both be empty and compare equal, so the text must be shown to exist
  // before the comparisons mean anything.
  ASSERT_FALSE(designer.empty());
  std::string frame = text(IDR_DRAFTER_FRAME);
  // The frame's text may hold several parts separated by line breaks, of which the first is the
  // window title. "A\nB\nC" gives "A"; without a line break, find returns npos and the whole text
  // is compared.
  EXPECT_EQ(designer, frame.substr(0, frame.find('\n')));
  EXPECT_EQ(designer, text(AFX_IDS_APP_TITLE));
}

}  // namespace
