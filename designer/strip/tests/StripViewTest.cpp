// The strip's column in this process: a book of more entries than fit is
// shown by whole entries, scrolls by entries and pages within its range,
// and shows an entry asked for as the last visible one; the icon sizes.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "UserTestDesktop.h"
#include "afx/afxwin.h"
#include "kernel/desktop.h"
#include "registry/winreg.h"
#include "strip/KvAddressBookFile.h"
#include "strip/KvAddressItemArray.h"
#include "strip/KvUIAddrItem.h"
#include "strip/KvUIAddrView.h"
#include "xebase/foundation/KvDatabaseDir.h"

namespace {

// Drives a real strip view by scroll messages and direct calls, then compares its scroll position
// with the entries whose windows are visible. SetUp points the database directory below dir_,
// saves a book there and only then creates the view and loads it, so each test starts with 22
// entries in a window 300 pixels high. The tests take the number of fitting entries from the view
// and derive every expected position from it.
class StripViewTest : public UserTestDesktop {
 protected:
  void SetUp() override {
    UserTestDesktop::SetUp();
    std::string db = dir_ + "/db";
    std::filesystem::create_directories(db);
    std::string value = vlm::windowsPath(db);
    // The size counts the terminating null, as REG_SZ data requires. The path has to be in the
    // registry before the cached settings are reset and the book's path is resolved.
    RegSetValueA(HKEY_CLASSES_ROOT, "Velmora1.0\\Path\\DB", REG_SZ, value.c_str(), static_cast<DWORD>(value.size() + 1));
    KvDatabaseDir::resetCachedSettings();
    library_ = LoadLibraryA((vlm::test::binDir() + "/usdf32.so").c_str());
    ASSERT_NE(library_, nullptr);
    AfxSetResourceHandle(library_);
    // Twenty people after the two special entries.
    KvAddressBookFile file(KvAddressBookFile::resolvePath(""));
    std::unique_ptr<KvAddressItemArray> book(file.load());
    for (int i = 0; i < 20; ++i) {
      // Labels run from "Person A" to "Person T", already in alphabetical order, so index 2 holds
      // "Person A" behind the two special entries.
      std::string label = "Person " + std::string(1, static_cast<char>('A' + i));
      book->insertItem(new KvAddressItemData(nullptr, label.c_str(), "", "", KvAddressItemData::ORDINARY_ITEM));
    }
    ASSERT_EQ(file.save(*book), KvAddressBookFile::SAVE_WRITTEN);
    frame_.CreateEx(0, nullptr, "strip", WS_POPUP | WS_VISIBLE, CRect(0, 0, 120, 300), nullptr, 0);
    view_ = std::make_unique<KvUIAddrView>(nullptr);
    ASSERT_TRUE(view_->create(&frame_, CRect(0, 0, 120, 300)));
    view_->loadAddressBook(FALSE);
  }
  void TearDown() override {
    // The view goes before the frame that is its parent window, and the resource handle is cleared
    // before its library is unloaded. This also runs after a failed ASSERT in SetUp, hence the
    // null check on the library.
    view_.reset();
    frame_.DestroyWindow();
    AfxSetResourceHandle(nullptr);
    if (library_) FreeLibrary(library_);
    KvDatabaseDir::resetCachedSettings();
    UserTestDesktop::TearDown();
  }
  // The code travels in the low word and the thumb position in the high word, so a position is
  // limited to 16 bits.
  void scroll(UINT code, UINT position = 0) { view_->SendMessage(WM_VSCROLL, MAKEWPARAM(code, position), 0); }
  int position() { return view_->GetScrollPos(SB_VERT); }
  // The entries whose windows show, by index.
  std::vector<int> shown() {
    std::vector<int> indexes;
    for (int i = 0; i < view_->getBook()->getSize(); ++i) {
      KvUIAddrItem* item = view_->itemAt(i);
      // The style bit belongs to the entry's own window, so an entry counts as shown whatever the
      // state of its parents.
      if (item && (item->GetStyle() & WS_VISIBLE)) indexes.push_back(i);
    }
    return indexes;
  }
  // The end is exclusive: run(3, 6) gives 3, 4, 5.
  static std::vector<int> run(int first, int end) {
    std::vector<int> indexes;
    for (int i = first; i < end; ++i) indexes.push_back(i);
    return indexes;
  }

  HINSTANCE library_ = nullptr;
  CWnd frame_;
  std::unique_ptr<KvUIAddrView> view_;
};

TEST_F(StripViewTest, ScrollingByEntriesAndPagesStaysInItsRange) {
  const int count = view_->getBook()->getSize();
  ASSERT_EQ(count, 22);
  const int fit = view_->getFitCount();
  ASSERT_GT(fit, 0);
  ASSERT_LT(fit, count);
  // The highest position still fills the window: with 8 fitting, 22 - 8 = 14 shows entries 14 to
  // 21.
  const int max = count - fit;
  EXPECT_EQ(shown(), run(0, fit));
  // The first entry sits one spacing below the top, 5 pixels in.
  CRect first;
  view_->itemAt(0)->GetWindowRect(&first);
  view_->ScreenToClient(&first);
  EXPECT_EQ(first.TopLeft(), CPoint(KvUIAddrView::LEFT_MARGIN, KvUIAddrView::SMALL_SPACING));

  const struct {
    UINT code;
    UINT thumb;
    int position;
  } steps[] = {
      {SB_LINEDOWN, 0, 1},       {SB_PAGEDOWN, 0, 1 + fit}, {SB_BOTTOM, 0, max},
      {SB_LINEDOWN, 0, max},     {SB_PAGEDOWN, 0, max},     {SB_LINEUP, 0, max - 1},
      {SB_THUMBTRACK, 3, 3},     {SB_THUMBTRACK, 500, 3},   {SB_PAGEUP, 0, 0},
      {SB_LINEUP, 0, 0},         {SB_TOP, 0, 0},
  };
  // The steps build on each other, so their order matters. A thumb position of 500 is ignored, not
  // clamped, and leaves 3 in place, while a page up from 3 stops at 0.
  for (const auto& s : steps) {
    scroll(s.code, s.thumb);
    EXPECT_EQ(position(), s.position) << s.code << " " << s.thumb;
    EXPECT_EQ(shown(), run(s.position, s.position + fit)) << s.code;
  }

  // An entry below the window becomes the last visible one; one above, the
  // first.
  view_->ensureVisible(view_->getBook()->getAt(count - 3));
  // Index 19 has to be the last one shown, so the first is 20 - fit, two short of the end of the
  // range.
  EXPECT_EQ(position(), count - 3 + 1 - fit);
  view_->ensureVisible(view_->getBook()->getAt(1));
  EXPECT_EQ(position(), 1);
}

TEST_F(StripViewTest, LargeIconsSpaceTheEntriesWiderAndFitFewer) {
  const int smallFit = view_->getFitCount();
  CRect small;
  view_->itemAt(0)->GetWindowRect(&small);
  view_->useLargeIcons();
  CRect large;
  view_->itemAt(0)->GetWindowRect(&large);
  EXPECT_EQ(large.Height() - small.Height(), 16);
  EXPECT_EQ(view_->getSpacing(), KvUIAddrView::LARGE_SPACING);
  // Integer division drops an entry that would fit only in part.
  EXPECT_EQ(view_->getFitCount(), 300 / (large.Height() + KvUIAddrView::LARGE_SPACING));
  EXPECT_LT(view_->getFitCount(), smallFit);
  EXPECT_EQ(shown(), run(0, view_->getFitCount()));
  view_->useSmallIcons();
  EXPECT_EQ(view_->getFitCount(), smallFit);
}

TEST_F(StripViewTest, ARenamedEntryTakesItsPlaceInTheOrderAndIsShown) {
  KvAddressItemArray& book = *view_->getBook();
  KvUIAddrItem* item = view_->itemAt(2);
  ASSERT_NE(item, nullptr);
  ASSERT_EQ(std::string(book.getAt(2)->getLabel()), "Person A");
  // Renamed in place: sorted again (upper case), then scrolled into view.
  item->setLabel("zed", 1);
  item->onLabelChanged();
  const int last = book.getSize() - 1;
  // "ZED" sorts behind "PERSON T", so the entry moves from index 2 to 21 and "Person B" moves up
  // to 2. The item pointer taken before the sort still stands for the renamed entry.
  EXPECT_EQ(book.getAt(last), item->getAddressItem());
  EXPECT_EQ(std::string(book.getAt(2)->getLabel()), "Person B");
  EXPECT_EQ(position(), last + 1 - view_->getFitCount());
  EXPECT_TRUE(item->GetStyle() & WS_VISIBLE);
}

}  // namespace
