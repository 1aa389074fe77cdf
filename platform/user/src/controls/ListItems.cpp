/*
 * Keeps list items in a run of blocks, with starts_ holding the index of each block's first item,
 * so a lookup is a binary search and an insert or erase moves items within one block. Both edits
 * follow one order: change the block, update count_, renumber the later blocks, then shift caret,
 * anchor and current_ so they stay on their items. The searches go through at() one index at a
 * time.
 */
#include "controls/ListItems.h"

#include <algorithm>
#include <iterator>

#include "kernel/asciicase.h"

namespace vlm::user {

namespace {

bool startsNoCase(const std::string& text, const std::string& prefix) {
  return text.size() >= prefix.size() && equalsNoCase(std::string_view(text).substr(0, prefix.size()), prefix);
}

}  // namespace

void ListItems::shiftAfterInsert(int at) {
  for (int* i : {&caret, &anchor, &current_})
    if (*i >= at) ++*i;
}

void ListItems::shiftAfterErase(int at) {
  for (int* i : {&caret, &anchor, &current_}) {
    if (*i == at) *i = -1;
    else if (*i > at) --*i;
  }
  // Needs count_ already lowered. With five items and the caret on 4, erasing 4 leaves four, so
  // the caret becomes min(4, 3) = 3.
  if (caret < 0 && count() > 0) caret = std::min(at, count() - 1);
  if (top >= count()) top = count() > 0 ? count() - 1 : 0;
}

namespace {

constexpr size_t kBlockItems = 256;  // a full block is split in two

}  // namespace

size_t ListItems::blockOf(int i) const {
  // Finds the first block starting after i and steps back one: with starts 0, 256, 512, item 300
  // is in block 1. i must not be negative and there must be a block.
  auto it = std::upper_bound(starts_.begin(), starts_.end(), i);
  return static_cast<size_t>(it - starts_.begin()) - 1;
}

const ListItem& ListItems::at(int i) const {
  size_t b = blockOf(i);
  return blocks_[b][static_cast<size_t>(i - starts_[b])];
}

void ListItems::renumber(size_t fromBlock) {
  starts_.resize(blocks_.size());
  for (size_t b = fromBlock; b < blocks_.size(); ++b)
    starts_[b] = b == 0 ? 0 : starts_[b - 1] + static_cast<int>(blocks_[b - 1].size());
}

int ListItems::insert(int at, ListItem item) {
  if (at < 0 || at > count()) at = count();
  if (blocks_.empty()) {
    blocks_.emplace_back();
    starts_.push_back(0);
  }
  size_t b = at == count() ? blocks_.size() - 1 : blockOf(at);
  auto& block = blocks_[b];
  block.insert(block.begin() + (at - starts_[b]), std::move(item));
  // At 512 items the upper 256 move to a new block, leaving both halves room to grow.
  if (block.size() >= 2 * kBlockItems) {
    std::vector<ListItem> upper(std::make_move_iterator(block.begin() + kBlockItems),
                                std::make_move_iterator(block.end()));
    block.resize(kBlockItems);
    blocks_.insert(blocks_.begin() + static_cast<long>(b) + 1, std::move(upper));
  }
  ++count_;
  renumber(b + 1);
  shiftAfterInsert(at);
  return at;
}

void ListItems::erase(int i) {
  if (!valid(i)) return;
  size_t b = blockOf(i);
  auto& block = blocks_[b];
  block.erase(block.begin() + (i - starts_[b]));
  // An empty block would share its start with the next one, so it goes.
  if (block.empty()) blocks_.erase(blocks_.begin() + static_cast<long>(b));
  --count_;
  renumber(b);
  shiftAfterErase(i);
}

void ListItems::clear() {
  blocks_.clear();
  starts_.clear();
  count_ = 0;
  caret = anchor = current_ = -1;
  top = 0;
}

int ListItems::find(int start, const std::string& text, bool whole) const {
  int n = count();
  if (n == 0) return -1;
  // The search begins after start and reaches start itself last: with five items and start 3 the
  // order is 4, 0, 1, 2, 3.
  int from = valid(start) ? start + 1 : 0;
  for (int k = 0; k < n; ++k) {
    int i = (from + k) % n;
    const std::string& t = at(i).text;
    if (whole ? equalsNoCase(t, text) : startsNoCase(t, text)) return i;
  }
  return -1;
}

int ListItems::findData(int start, ULONG_PTR data) const {
  int n = count();
  int from = valid(start) ? start + 1 : 0;
  for (int k = 0; k < n; ++k) {
    int i = (from + k) % n;
    if (at(i).data == data) return i;
  }
  return -1;
}

void ListItems::setCurrent(int i) {
  if (valid(current_)) at(current_).selected = false;
  current_ = valid(i) ? i : -1;
  if (current_ >= 0) at(current_).selected = true;
}

// Counts the items' own flags, which callers can also set through at(), so the result may exceed
// one.
int ListItems::selectedCount() const {
  int n = 0;
  for (const auto& block : blocks_)
    for (const auto& item : block) n += item.selected ? 1 : 0;
  return n;
}

}  // namespace vlm::user
