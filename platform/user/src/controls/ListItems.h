// The items of a list box and its selection, without windows: texts (or
// item data alone), which items are selected, the caret (the item with the
// focus rectangle), the anchor of a range, and the first item shown. The
// list box's window procedure (ListBox.cpp) keeps one per window.
#pragma once

#include <string>
#include <vector>

#include "user/winuser.h"

namespace vlm::user {

struct ListItem {
  std::string text;
  ULONG_PTR data = 0;
  bool selected = false;
};

// The items are kept in blocks of a few hundred, so that putting one in the
// middle of a long sorted list moves a block's items, not the list's.
class ListItems {
 public:
  int count() const { return count_; }
  bool valid(int i) const { return i >= 0 && i < count(); }
  const ListItem& at(int i) const;
  ListItem& at(int i) { return const_cast<ListItem&>(static_cast<const ListItems*>(this)->at(i)); }

  // Inserts before `at` (at the end for -1); the index it got. The caret,
  // the single selection and the anchor keep their items.
  int insert(int at, ListItem item);
  void erase(int i);
  void clear();

  // The place a new item goes in a sorted list: after every item that does
  // not come after it. `before(i)` tells whether the new item comes before
  // item i.
  template <class Before>
  int sortedPlace(Before before) const {
    int lo = 0, hi = count();
    while (lo < hi) {
      int mid = lo + (hi - lo) / 2;
      if (before(mid)) hi = mid;
      else lo = mid + 1;
    }
    return lo;
  }

  // The first item from `start` on (wrapping round) whose text matches:
  // the whole text, or its beginning, ignoring case; -1 when none does.
  int find(int start, const std::string& text, bool whole) const;
  // The same for item data (lists without strings).
  int findData(int start, ULONG_PTR data) const;

  // Selection of a single-selection list: -1 for none.
  int current() const { return current_; }
  void setCurrent(int i);
  int selectedCount() const;

  int caret = -1;   // the item with the focus rectangle
  int anchor = -1;  // where a range selection starts
  int top = 0;      // the first item shown

 private:
  void shiftAfterInsert(int at);
  void shiftAfterErase(int at);
  // The block holding item i.
  size_t blockOf(int i) const;
  void renumber(size_t fromBlock);
  std::vector<std::vector<ListItem>> blocks_;
  std::vector<int> starts_;  // the index of each block's first item
  int count_ = 0;
  int current_ = -1;
};

}  // namespace vlm::user
