// The items of a list box kept in blocks: inserting anywhere, erasing and
// the caret, selection and anchor following their items, checked against a
// plain vector over several blocks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/ListItems.h"

namespace {

using vlm::user::ListItem;
using vlm::user::ListItems;

TEST(ListItemsTest, InsertsAndErasesAnywhereAcrossBlocks) {
  ListItems items;
  std::vector<std::string> expected;
  unsigned seed = 7;
  auto next = [&seed](unsigned n) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) % n;
  };
  for (int i = 0; i < 3000; ++i) {
    int at = static_cast<int>(next(static_cast<unsigned>(expected.size()) + 1));
    std::string text = std::to_string(i);
    ASSERT_EQ(items.insert(at, ListItem{text, static_cast<ULONG_PTR>(i), false}), at);
    expected.insert(expected.begin() + at, text);
    if (i % 3 == 2) {
      int gone = static_cast<int>(next(static_cast<unsigned>(expected.size())));
      items.erase(gone);
      expected.erase(expected.begin() + gone);
    }
  }
  ASSERT_EQ(items.count(), static_cast<int>(expected.size()));
  for (int i = 0; i < items.count(); ++i) ASSERT_EQ(items.at(i).text, expected[static_cast<size_t>(i)]) << i;
  int end = items.insert(-1, ListItem{"end", 0, false});
  EXPECT_EQ(end, items.count() - 1);
  EXPECT_EQ(items.at(items.count() - 1).text, "end");

  // The selection, the caret and the anchor keep their items.
  items.setCurrent(1500);
  items.caret = 1500;
  items.anchor = 10;
  std::string selected = items.at(1500).text;
  items.insert(0, ListItem{"first", 0, false});
  EXPECT_EQ(items.current(), 1501);
  EXPECT_EQ(items.caret, 1501);
  EXPECT_EQ(items.anchor, 11);
  EXPECT_EQ(items.at(items.current()).text, selected);
  EXPECT_EQ(items.selectedCount(), 1);
  items.erase(1501);
  EXPECT_EQ(items.current(), -1);
  EXPECT_EQ(items.selectedCount(), 0);
  EXPECT_EQ(items.find(-1, "FIRST", true), 0);
  while (items.count() > 0) items.erase(items.count() - 1);
  EXPECT_EQ(items.insert(5, ListItem{"again", 0, false}), 0);
  items.clear();
  EXPECT_EQ(items.count(), 0);
}

}  // namespace
