// The strip's column by numbers: what fits, the scroll range, the visible
// run at the end of the range, and scrolling to show an entry.
#include <gtest/gtest.h>

#include "strip/KvAddrLayout.h"

TEST(AddrLayoutTest, FitScrollRangeAndVisibleRun) {
  const struct {
    int height, spacing, itemHeight, count;
    int fit, max;
  } cases[] = {
      {300, 15, 16, 2, 9, 0},    // a first start: both fit, no scroll bar
      {300, 15, 16, 20, 9, 11},  // more than fit
      {300, 20, 32, 20, 5, 15},  // large icons
      {30, 15, 16, 3, 0, 3},     // not even one fits
      {250, 15, 16, 0, 250, 0},  // no entries: the height itself
  };
  for (const auto& c : cases) {
    int fit = KvAddrLayout::fitCount(c.height, c.spacing, c.itemHeight, c.count);
    EXPECT_EQ(fit, c.fit) << c.height << "/" << c.count;
    EXPECT_EQ(KvAddrLayout::scrollMax(c.count, fit), c.max) << c.height << "/" << c.count;
  }
  // At the end of the range the run ends at the last entry; a position
  // beyond it moves the first back so that a full run shows.
  EXPECT_EQ(KvAddrLayout::firstVisible(11, 9, 20), 11);
  EXPECT_EQ(KvAddrLayout::endOfRun(11, 9, 20), 20);
  EXPECT_EQ(KvAddrLayout::firstVisible(15, 9, 20), 11);
  EXPECT_EQ(KvAddrLayout::firstVisible(0, 9, 2), 0);
  EXPECT_EQ(KvAddrLayout::endOfRun(0, 9, 2), 2);
}

TEST(AddrLayoutTest, AnEntryIsShownByWholeEntries) {
  const struct {
    int index, position, fit, wanted;
  } cases[] = {
      {3, 5, 4, 3},   // above: it becomes the first
      {12, 5, 4, 9},  // below: it becomes the last
      {8, 5, 4, 5},   // visible: nothing moves
      {5, 5, 4, 5},
      {9, 5, 4, 6},
  };
  for (const auto& c : cases)
    EXPECT_EQ(KvAddrLayout::positionShowing(c.index, c.position, c.fit), c.wanted) << c.index;
}
