#include "controls/ListItems.h"

#include <algorithm>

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
  if (caret < 0 && count() > 0) caret = std::min(at, count() - 1);
  if (top >= count()) top = count() > 0 ? count() - 1 : 0;
}

int ListItems::insert(int at, ListItem item) {
  if (at < 0 || at > count()) at = count();
  items_.insert(items_.begin() + at, std::move(item));
  shiftAfterInsert(at);
  return at;
}

void ListItems::erase(int i) {
  if (!valid(i)) return;
  items_.erase(items_.begin() + i);
  shiftAfterErase(i);
}

void ListItems::clear() {
  items_.clear();
  caret = anchor = current_ = -1;
  top = 0;
}

int ListItems::find(int start, const std::string& text, bool whole) const {
  int n = count();
  if (n == 0) return -1;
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

int ListItems::selectedCount() const {
  int n = 0;
  for (const auto& item : items_) n += item.selected ? 1 : 0;
  return n;
}

}  // namespace vlm::user
