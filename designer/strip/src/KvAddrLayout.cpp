/*
 * Works out which entries of a scrolling column show, in whole entries, with the fit from fitCount
 * passed to the other functions.
 */
#include "strip/KvAddrLayout.h"

#include <algorithm>

int KvAddrLayout::fitCount(int viewHeight, int spacing, int itemHeight, int count) {
  if (count == 0) return viewHeight;
  int step = spacing + itemHeight;
  return step > 0 ? std::max(0, viewHeight) / step : count;
}

int KvAddrLayout::scrollMax(int count, int fit) { return std::max(0, count - fit); }

int KvAddrLayout::firstVisible(int position, int fit, int count) {
  int first = std::clamp(position, 0, std::max(0, count - 1));
  int end = endOfRun(first, fit, count);
  // A run cut short by the end moves back: position 15, fit 9, count 20 gives end 20, so first
  // becomes 11.
  if (end - first < fit) first = std::max(0, end - fit);
  return first;
}

int KvAddrLayout::endOfRun(int first, int fit, int count) { return std::min(first + std::max(0, fit), count); }

int KvAddrLayout::positionShowing(int index, int position, int fit) {
  if (index < position) return index;
  if (index >= position + fit) return index + 1 - fit;
  return position;
}
