// The strip's column of entries as numbers: how many fit, the scroll range,
// the visible run, and where to scroll to show an entry. The view applies
// them to its windows.
#pragma once

struct KvAddrLayout {
  // Entries of `itemHeight` pixels, `spacing` apart, that fit in the view's
  // height; the height itself when there are no entries.
  static int fitCount(int viewHeight, int spacing, int itemHeight, int count);
  // The highest scroll position.
  static int scrollMax(int count, int fit);
  // The first visible entry for a scroll position: when fewer than `fit`
  // entries remain from it, the run ends at the last entry.
  static int firstVisible(int position, int fit, int count);
  // The end (exclusive) of the run that starts at `first`.
  static int endOfRun(int first, int fit, int count);
  // The scroll position that shows entry `index` moving by whole entries:
  // unchanged when it is visible already.
  static int positionShowing(int index, int position, int fit);
};
