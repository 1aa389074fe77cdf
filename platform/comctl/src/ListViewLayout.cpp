// Where a list view's items lie in each mode, and scrolling:
// - report: rows under the header, one column per sub-item; the item's
//   state image, icon and label fill its first column; scrolled by rows
//   down and by pixels across;
// - list: cells of one width filling each column from the top, then the
//   next column to the right; scrolled across;
// - small icons: the same cells filling each row from the left;
// - icons: cells of the icon spacing, the icon above its label, filling
//   each row from the left; the icon modes scroll down by pixels.
// Only the items whose cells meet an area are looked at, so painting and
// hit testing cost what is shown, whatever the list holds.
#include <algorithm>

#include "ControlSupport.h"
#include "ListViewState.h"

namespace vlm::comctl::lv {

namespace {

// Without an image list, or when its size can't be read, the result is 0 by 0, so the sums below
// simply leave out the room for images.
SIZE imageSize(HIMAGELIST il) {
  int cx = 0, cy = 0;
  if (!il || !ImageList_GetIconSize(il, &cx, &cy)) return SIZE{0, 0};
  return SIZE{cx, cy};
}

// A list view without a normal image list still gets cells for icons of the system's size, so the
// icon mode never works with a zero icon width.
SIZE iconSize(const ListView& lv) {
  SIZE s = imageSize(lv.normal);
  if (s.cx == 0) s = SIZE{GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON)};
  return s;
}

int iconCellWidth(const ListView& lv) { return std::max(GetSystemMetrics(SM_CXICONSPACING), static_cast<int>(iconSize(lv).cx) + 8); }
// The 6 extra pixels cover the 2 above the icon and the 2 between icon and label that iconParts
// leaves, plus 2 below a label of two lines. Change them together with iconParts, or labels run
// into the next row.
int iconCellHeight(const ListView& lv) { return static_cast<int>(iconSize(lv).cy) + 6 + 2 * lv.tm.tmHeight; }

int bodyTop(const ListView& lv) { return modeOf(lv) == Mode::Report ? lv.headerHeight : 0; }
// A window shorter than its header gives 0 rather than a negative height.
int bodyHeight(const ListView& lv) { return std::max(0, static_cast<int>(clientOf(lv).bottom) - bodyTop(lv)); }
int clientWidth(const ListView& lv) { return static_cast<int>(clientOf(lv).right); }

int count(const ListView& lv) { return static_cast<int>(lv.items.size()); }

// Rounds up so that a partly filled last column counts: 23 items at 10 rows give (23 + 9) / 10 = 3
// columns. An empty list gives 0.
int columnsOfList(const ListView& lv) {
  int rows = rowsPerColumn(lv);
  return (count(lv) + rows - 1) / rows;
}
int rowsOfIcons(const ListView& lv) {
  int per = itemsPerRow(lv);
  return (count(lv) + per - 1) / per;
}
int lineHeight(const ListView& lv) { return modeOf(lv) == Mode::Icon ? iconCellHeight(lv) : lv.rowHeight; }

// Works in client coordinates with the scroll position already taken off, so cells scrolled out of
// view get negative or too large positions. The index isn't checked against the list. In report
// mode, with a header of 20, rows of 17 and row 5 at the top, item 7 starts at 20 + 2 * 17 = 54.
RECT cellOf(const ListView& lv, int i) {
  switch (modeOf(lv)) {
    case Mode::Report: {
      int top = bodyTop(lv) + (i - lv.top) * lv.rowHeight;
      int left = columnLeft(lv, 0);
      return RECT{left, top, left + columnsWidth(lv), top + lv.rowHeight};
    }
    case Mode::List: {
      // Item 23 with 10 rows per column lies in column 2, row 3. The row count follows the body
      // height, so resizing the window moves items to other columns.
      int rows = rowsPerColumn(lv);
      int x = (i / rows) * lv.cellWidth - lv.scrollX, y = (i % rows) * lv.rowHeight;
      return RECT{x, y, x + lv.cellWidth, y + lv.rowHeight};
    }
    case Mode::SmallIcon: {
      int per = itemsPerRow(lv);
      int x = (i % per) * lv.cellWidth, y = (i / per) * lv.rowHeight - lv.scrollY;
      return RECT{x, y, x + lv.cellWidth, y + lv.rowHeight};
    }
    case Mode::Icon:
    default: {
      int per = itemsPerRow(lv), w = iconCellWidth(lv), h = iconCellHeight(lv);
      int x = (i % per) * w, y = (i / per) * h - lv.scrollY;
      return RECT{x, y, x + w, y + h};
    }
  }
}

// The parts of an item in the modes of one line: state image, icon, label.
struct Parts {
  RECT state, icon, label;
};

Parts lineParts(ListView& lv, int i) {
  RECT cell = cellOf(lv, i);
  int right = cell.right;
  // The report cell spans every column, so the label has to be cut at the right edge of the first
  // one.
  if (modeOf(lv) == Mode::Report) right = columnLeft(lv, 0) + (lv.columns.empty() ? 0 : lv.columns[0].width);
  SIZE small = imageSize(lv.small), state = imageSize(lv.stateImages);
  int x = cell.left;
  // Indent is counted in small icon widths and applies in report mode alone; without small images
  // it moves nothing.
  if (modeOf(lv) == Mode::Report) x += lv.items[static_cast<size_t>(i)].indent * small.cx;
  Parts p;
  p.state = RECT{x, cell.top, x + state.cx, cell.bottom};
  x += state.cx;
  p.icon = RECT{x, cell.top, x + small.cx, cell.bottom};
  x += small.cx;
  // A column narrower than its indent and images gives an empty label instead of one whose right
  // edge lies left of its start.
  p.label = RECT{x, cell.top, std::max(x, right), cell.bottom};
  return p;
}

Parts iconParts(ListView& lv, int i) {
  RECT cell = cellOf(lv, i);
  SIZE icon = iconSize(lv);
  int w = cell.right - cell.left;
  Parts p;
  p.icon = RECT{cell.left + (w - icon.cx) / 2, cell.top + 2, cell.left + (w - icon.cx) / 2 + icon.cx, cell.top + 2 + icon.cy};
  SIZE st = imageSize(lv.stateImages);
  // The state image sits to the left of the icon, with their lower edges level.
  p.state = RECT{p.icon.left - st.cx, p.icon.bottom - st.cy, p.icon.left, p.icon.bottom};
  // The label under the icon: its text's width (at most the cell's), at
  // most two lines.
  std::string text = textOf(lv, i, 0);
  // Asking for the text can reach the parent, which may destroy the control or remove the item.
  // The label isn't set on this path, so callers must check gone and valid again before they use
  // it.
  if (lv.gone || !valid(lv, i)) return p;
  int full = textWidth(lv.hwnd, lv.font, text) + 2 * kLabelMargin;
  // In a cell 75 wide, a text needing 100 gets a label of 71 on two lines, while one needing 40
  // keeps its 40 on one line and is centred.
  int lw = std::min(full, w - 4), lines = full > w - 4 ? 2 : 1;
  p.label = RECT{cell.left + (w - lw) / 2, p.icon.bottom + 2, cell.left + (w - lw) / 2 + lw,
                 p.icon.bottom + 2 + lines * lv.tm.tmHeight};
  return p;
}

Parts partsOf(ListView& lv, int i) { return modeOf(lv) == Mode::Icon ? iconParts(lv, i) : lineParts(lv, i); }

// When one rectangle is empty the other is returned untouched, so an empty label doesn't stretch
// the result and the position of b survives even if both are empty.
RECT unite(const RECT& a, const RECT& b) {
  if (IsRectEmpty(&a)) return b;
  if (IsRectEmpty(&b)) return a;
  RECT u{};
  UnionRect(&u, &a, &b);
  return u;
}

// Sets a scroll bar when what it shows changed.
void setBar(ListView& lv, int bar, int max, int page, int pos) {
  // The range includes its last position, so callers pass a size less one; an empty list's -1
  // becomes 0. Windows hides a bar whose page covers the whole range: columns 240 wide in a client
  // of 300 give max 239 and page 300, hence no bar.
  Bar want{std::max(0, max), std::max(0, page), pos};
  Bar& shown = bar == SB_VERT ? lv.vbar : lv.hbar;
  if (want == shown) return;
  shown = want;
  SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, want.max, static_cast<UINT>(want.page), want.pos, 0};
  SetScrollInfo(lv.hwnd, bar, &si, TRUE);
}

// Keeps the scroll positions within what there is to scroll.
void clampScroll(ListView& lv) {
  int w = clientWidth(lv), h = bodyHeight(lv);
  switch (modeOf(lv)) {
    case Mode::Report:
      // The last page stays full: 100 rows at 10 per page allow a top row of 90 at most. Positions
      // the mode doesn't use are set to 0, so none lingers from another mode.
      lv.top = std::clamp(lv.top, 0, std::max(0, count(lv) - std::max(1, countPerPage(lv))));
      lv.scrollX = std::clamp(lv.scrollX, 0, std::max(0, columnsWidth(lv) - w));
      lv.scrollY = 0;
      break;
    case Mode::List:
      lv.top = 0;
      lv.scrollX = std::clamp(lv.scrollX, 0, std::max(0, columnsOfList(lv) * lv.cellWidth - w));
      lv.scrollY = 0;
      break;
    case Mode::SmallIcon:
    case Mode::Icon:
      lv.top = 0;
      lv.scrollX = 0;
      lv.scrollY = std::clamp(lv.scrollY, 0, std::max(0, rowsOfIcons(lv) * lineHeight(lv) - h));
      break;
  }
}

void updateScrollBars(ListView& lv) {
  if (styleOf(lv) & LVS_NOSCROLL) {
    ShowScrollBar(lv.hwnd, SB_BOTH, FALSE);
    // Forgetting the shown values makes later setBar calls compare with an empty bar, not with the
    // one just hidden.
    lv.vbar = lv.hbar = Bar{};
    return;
  }
  int w = clientWidth(lv), h = bodyHeight(lv);
  switch (modeOf(lv)) {
    case Mode::Report:
      setBar(lv, SB_VERT, count(lv) - 1, std::max(1, countPerPage(lv)), lv.top);
      setBar(lv, SB_HORZ, columnsWidth(lv) - 1, w, lv.scrollX);
      break;
    case Mode::List:
      setBar(lv, SB_VERT, 0, 0, 0);
      setBar(lv, SB_HORZ, columnsOfList(lv) * lv.cellWidth - 1, w, lv.scrollX);
      break;
    case Mode::SmallIcon:
    case Mode::Icon:
      setBar(lv, SB_HORZ, 0, 0, 0);
      setBar(lv, SB_VERT, rowsOfIcons(lv) * lineHeight(lv) - 1, h, lv.scrollY);
      break;
  }
}

void placeHeader(ListView& lv) {
  if (!lv.header) return;
  bool shown = modeOf(lv) == Mode::Report && !(styleOf(lv) & LVS_NOCOLUMNHEADER);
  // The header starts scrollX left of the client area, so it needs that much more width to reach
  // the right edge. With columns 200 wide in a client of 300 and no scrolling it is 300 wide and
  // covers the space past the last column.
  int w = std::max(clientWidth(lv) + lv.scrollX, columnsWidth(lv));
  // Moved only when its place changes (each move is told to the desktop).
  RECT place{-lv.scrollX, 0, -lv.scrollX + w, lv.headerHeight};
  if (EqualRect(&place, &lv.headerPlace) && shown == (IsWindowVisible(lv.header) != FALSE)) return;
  lv.headerPlace = place;
  SetWindowPos(lv.header, nullptr, place.left, 0, w, lv.headerHeight,
               SWP_NOZORDER | SWP_NOACTIVATE | (shown ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
}

}  // namespace

RECT cellRect(const ListView& lv, int i) { return cellOf(lv, i); }

SIZE itemSpacing(const ListView& lv, bool small) {
  if (small) return SIZE{lv.cellWidth, lv.rowHeight};
  return SIZE{iconCellWidth(lv), iconCellHeight(lv)};
}

int columnsWidth(const ListView& lv) {
  int w = 0;
  for (const Column& c : lv.columns) w += c.width;
  return w;
}

// The scroll position is already taken off. An index past the end gives the right edge of the last
// column, and with no columns the result is just -scrollX.
int columnLeft(const ListView& lv, int column) {
  int x = -lv.scrollX;
  for (int k = 0; k < column && k < static_cast<int>(lv.columns.size()); ++k) x += lv.columns[static_cast<size_t>(k)].width;
  return x;
}

// At least 1 even when the body is lower than one row, since other methods divide by this count.
// It needs the row height from measure, which must have run first.
int rowsPerColumn(const ListView& lv) { return std::max(1, bodyHeight(lv) / lv.rowHeight); }

int itemsPerRow(const ListView& lv) {
  int cell = modeOf(lv) == Mode::Icon ? iconCellWidth(lv) : lv.cellWidth;
  return std::max(1, clientWidth(lv) / std::max(1, cell));
}

// Report mode counts whole rows and can give 0 in a very low window, which is why callers in this
// code raise it to 1 before paging. The icon modes give the whole item count.
int countPerPage(ListView& lv) {
  switch (modeOf(lv)) {
    case Mode::Report: return bodyHeight(lv) / lv.rowHeight;
    case Mode::List: return rowsPerColumn(lv) * std::max(1, clientWidth(lv) / std::max(1, lv.cellWidth));
    default: return count(lv);
  }
}

void measure(ListView& lv) {
  lv.tm = fontMetrics(lv.hwnd, lv.font);
  SIZE small = imageSize(lv.small), state = imageSize(lv.stateImages);
  // The tallest of text, small image and state image decides: a font of 13 and images of 16 give
  // max(15, 17) = 17. The added pixels also keep the height above 0, which the divisions by it
  // rely on.
  lv.rowHeight = std::max({static_cast<int>(lv.tm.tmHeight) + 2, static_cast<int>(small.cy) + 1, static_cast<int>(state.cy) + 1});
  lv.headerHeight = 0;
  if (modeOf(lv) == Mode::Report && !(styleOf(lv) & LVS_NOCOLUMNHEADER) && lv.header) {
    RECT area{0, 0, clientWidth(lv), 10000};
    WINDOWPOS pos{};
    HDLAYOUT layout{&area, &pos};
    // The header answers with the height it wants in pos.cy. If there is no header or it gives no
    // answer, the height stays 0 and the rows start at the top.
    if (SendMessageA(lv.header, HDM_LAYOUT, 0, reinterpret_cast<LPARAM>(&layout))) lv.headerHeight = pos.cy;
  }
  // A column width that was set wins; otherwise a cell has room for 16 average characters beside
  // the images and margins.
  lv.cellWidth = lv.listColumnWidth > 0 ? lv.listColumnWidth
                                         : 16 * lv.tm.tmAveCharWidth + small.cx + state.cx + 2 * kLabelMargin;
  layoutChanged(lv);
}

void layoutChanged(ListView& lv) {
  // Setting a scroll bar can resize the client area and send WM_SIZE before the call returns. The
  // flag makes a nested call return at once, leaving the running loop to settle the layout.
  if (lv.updatingScroll || lv.gone) return;
  lv.updatingScroll = true;
  // A bar that comes or goes changes the client area, which may change
  // what the other bar needs; a few rounds settle it.
  for (int pass = 0; pass < 3; ++pass) {
    RECT before = clientOf(lv);
    clampScroll(lv);
    updateScrollBars(lv);
    RECT after = clientOf(lv);
    if (EqualRect(&before, &after)) break;
  }
  // The last round may have changed the client area after its clamp, so the positions are clamped
  // once more before the header is placed by scrollX.
  clampScroll(lv);
  lv.updatingScroll = false;
  placeHeader(lv);
  InvalidateRect(lv.hwnd, nullptr, TRUE);
}

RECT itemRect(ListView& lv, int i, int code) {
  Parts p = partsOf(lv, i);
  switch (code) {
    case LVIR_ICON: return p.icon;
    case LVIR_LABEL: return p.label;
    case LVIR_SELECTBOUNDS: return unite(p.icon, p.label);
    case LVIR_BOUNDS:
    // In icon mode the bounds are the icon and label without the rest of the cell; elsewhere they
    // are the whole cell, which in report mode runs across all columns.
    default: return modeOf(lv) == Mode::Icon ? unite(p.icon, p.label) : cellOf(lv, i);
  }
}

int hitTest(ListView& lv, POINT p, UINT* flags) {
  RECT c = clientOf(lv);
  *flags = 0;
  // Several sides can be set at once, as for a point both above and to the left of the client
  // area.
  if (p.y < 0) *flags |= LVHT_ABOVE;
  if (p.y >= c.bottom) *flags |= LVHT_BELOW;
  if (p.x < 0) *flags |= LVHT_TOLEFT;
  if (p.x >= c.right) *flags |= LVHT_TORIGHT;
  if (*flags) return -1;
  *flags = LVHT_NOWHERE;
  int first = 0, last = -1;
  RECT spot{p.x, p.y, p.x + 1, p.y + 1};
  // A spot of one pixel narrows the search to one row in report mode, one column of cells in list
  // mode or one row of cells in the icon modes. A point on the header yields no items.
  itemsIn(lv, spot, &first, &last);
  for (int i = first; i <= last; ++i) {
    // In report mode the parts end with the first column, so a point on another column's text hits
    // nothing and leaves LVHT_NOWHERE.
    Parts parts = partsOf(lv, i);
    if (lv.gone || !valid(lv, i)) return -1;
    if (PtInRect(&parts.state, p)) *flags = LVHT_ONITEMSTATEICON;
    else if (PtInRect(&parts.icon, p)) *flags = LVHT_ONITEMICON;
    else if (PtInRect(&parts.label, p)) *flags = LVHT_ONITEMLABEL;
    else continue;
    return i;
  }
  return -1;
}

// Gives an inclusive range, with last below first when nothing meets the area. Outside report mode
// it covers whole rows or columns of cells, so it may hold items beside the area, and callers test
// each one themselves.
void itemsIn(ListView& lv, const RECT& area, int* first, int* last) {
  int n = count(lv);
  *first = 0;
  *last = -1;
  if (n == 0 || area.bottom <= area.top || area.right <= area.left) return;
  // Taking long long keeps the products from overflowing before they are cut to the list. A range
  // past the end, such as 30 to 39 of 25 items, becomes 25 to 24 and is empty.
  auto clampRange = [&](long long a, long long b) {
    *first = static_cast<int>(std::clamp<long long>(a, 0, n));
    *last = static_cast<int>(std::clamp<long long>(b, -1, n - 1));
  };
  switch (modeOf(lv)) {
    case Mode::Report: {
      int top = bodyTop(lv);
      if (area.bottom <= top) return;
      // The bottom edge is exclusive, hence the - 1. With the body at 20, rows of 17 and top row
      // 5, an area from 20 to 60 gives rows 5 to 5 + 39 / 17 = 7.
      clampRange(lv.top + std::max(0, static_cast<int>(area.top) - top) / lv.rowHeight,
                 lv.top + (static_cast<int>(area.bottom) - 1 - top) / lv.rowHeight);
      return;
    }
    case Mode::List: {
      int rows = rowsPerColumn(lv), cw = std::max(1, lv.cellWidth);
      long long c0 = std::max(0L, static_cast<long>(area.left) + lv.scrollX) / cw;
      long long c1 = std::max(0L, static_cast<long>(area.right) - 1 + lv.scrollX) / cw;
      // With 10 rows, cells 100 wide and scrollX 150, an area from 0 to 200 touches columns 1 to
      // 3, so items 10 to 39.
      clampRange(c0 * rows, (c1 + 1) * rows - 1);
      return;
    }
    case Mode::SmallIcon:
    case Mode::Icon: {
      int per = itemsPerRow(lv), lh = lineHeight(lv);
      long long r0 = std::max(0L, static_cast<long>(area.top) + lv.scrollY) / lh;
      long long r1 = std::max(0L, static_cast<long>(area.bottom) - 1 + lv.scrollY) / lh;
      clampRange(r0 * per, (r1 + 1) * per - 1);
      return;
    }
  }
}

// Returns -1 where there is no neighbour. If several directions are given, the first one tested
// wins.
int neighbour(const ListView& lv, int i, UINT direction) {
  int n = count(lv);
  auto ok = [&](int k) { return k >= 0 && k < n ? k : -1; };
  switch (modeOf(lv)) {
    case Mode::Report:
      if (direction & LVNI_ABOVE) return ok(i - 1);
      if (direction & LVNI_BELOW) return ok(i + 1);
      return -1;
    case Mode::List: {
      int rows = rowsPerColumn(lv);
      // Moving up or down stays within the column: with 10 rows, item 10 has nothing above it
      // although item 9 comes before it. Left and right jump a whole column, and fail where a
      // short last column has no such row.
      if (direction & LVNI_ABOVE) return i % rows ? ok(i - 1) : -1;
      if (direction & LVNI_BELOW) return (i + 1) % rows ? ok(i + 1) : -1;
      if (direction & LVNI_TOLEFT) return ok(i - rows);
      if (direction & LVNI_TORIGHT) return ok(i + rows);
      return -1;
    }
    default: {
      int per = itemsPerRow(lv);
      if (direction & LVNI_TOLEFT) return i % per ? ok(i - 1) : -1;
      if (direction & LVNI_TORIGHT) return (i + 1) % per ? ok(i + 1) : -1;
      if (direction & LVNI_ABOVE) return ok(i - per);
      if (direction & LVNI_BELOW) return ok(i + per);
      return -1;
    }
  }
}

bool ensureVisible(ListView& lv, int i, bool partial) {
  if (!valid(lv, i)) return false;
  int oldTop = lv.top, oldX = lv.scrollX, oldY = lv.scrollY;
  switch (modeOf(lv)) {
    case Mode::Report: {
      int page = std::max(1, countPerPage(lv));
      // Scrolls no further than needed: with 10 rows per page and row 0 on top, item 12 makes row
      // 3 the top one. With partial set, the row cut off by the lower edge counts as visible.
      if (i < lv.top) lv.top = i;
      else if (i >= lv.top + page && !(partial && i == lv.top + page && bodyHeight(lv) % lv.rowHeight))
        lv.top = i - page + 1;
      break;
    }
    case Mode::List: {
      int col = i / rowsPerColumn(lv), left = col * lv.cellWidth, right = left + lv.cellWidth;
      int w = clientWidth(lv);
      // Moving right rounds up to whole columns so that a column starts at the left edge: for
      // column 4 of width 100 in a client of 250, right - w is 250 and becomes 300. The min keeps
      // the item's own left edge in view when the client is narrower than a cell.
      if (left < lv.scrollX) lv.scrollX = left;
      else if (right > lv.scrollX + w && !(partial && left < lv.scrollX + w))
        lv.scrollX = std::min(left, (right - w + lv.cellWidth - 1) / lv.cellWidth * lv.cellWidth);
      break;
    }
    default: {
      int lh = lineHeight(lv), top = (i / itemsPerRow(lv)) * lh, bottom = top + lh, h = bodyHeight(lv);
      // A row taller than the body is shown from its top, because bottom - h would then lie below
      // top.
      if (top < lv.scrollY) lv.scrollY = top;
      else if (bottom > lv.scrollY + h && !(partial && top < lv.scrollY + h)) lv.scrollY = std::min(top, bottom - h);
      break;
    }
  }
  if (lv.top != oldTop || lv.scrollX != oldX || lv.scrollY != oldY) layoutChanged(lv);
  return true;
}

void scrollBy(ListView& lv, int dx, int dy) {
  switch (modeOf(lv)) {
    case Mode::Report: {
      // Pixels are turned into rows and rounded away from zero, so that a small distance still
      // moves one row: with rows of 17, 25 gives 2 and -25 gives -2.
      int rows = dy / lv.rowHeight + (dy % lv.rowHeight ? (dy > 0 ? 1 : -1) : 0);
      lv.top += rows;
      lv.scrollX += dx;
      break;
    }
    case Mode::List: lv.scrollX += dx; break;
    default: lv.scrollY += dy; break;
  }
  // The new positions may lie outside the range; layoutChanged clamps them.
  layoutChanged(lv);
}

void onScroll(ListView& lv, bool vertical, int code) {
  SCROLLINFO si{sizeof si, SIF_ALL, 0, 0, 0, 0, 0};
  GetScrollInfo(lv.hwnd, vertical ? SB_VERT : SB_HORZ, &si);
  Mode mode = modeOf(lv);
  // Report rows are counted in rows; everything else in pixels.
  int line = vertical ? (mode == Mode::Report ? 1 : lineHeight(lv)) : (mode == Mode::List ? lv.cellWidth : std::max(1, lv.tm.tmAveCharWidth));
  int page = vertical ? (mode == Mode::Report ? std::max(1, countPerPage(lv)) : bodyHeight(lv))
                      : (mode == Mode::List ? std::max(1, clientWidth(lv) / std::max(1, lv.cellWidth)) * lv.cellWidth : clientWidth(lv));
  // Starts from what the bar holds. The codes for up, left and their opposites share values, so
  // one switch serves both bars.
  int pos = si.nPos;
  switch (code) {
    case SB_LINEUP: pos -= line; break;
    case SB_LINEDOWN: pos += line; break;
    case SB_PAGEUP: pos -= page; break;
    case SB_PAGEDOWN: pos += page; break;
    case SB_THUMBTRACK:
    // The track position from GetScrollInfo has 32 bits, while the scroll message carries 16, too
    // few for long lists in pixels.
    case SB_THUMBPOSITION: pos = si.nTrackPos; break;
    case SB_TOP: pos = 0; break;
    // This lies past the last reachable position; layoutChanged brings it back to the last full
    // page.
    case SB_BOTTOM: pos = si.nMax; break;
    default: return;
  }
  if (vertical && mode == Mode::Report) lv.top = pos;
  else if (vertical) lv.scrollY = pos;
  else lv.scrollX = pos;
  layoutChanged(lv);
}

int autosizeWidth(ListView& lv, int column, bool withHeading) {
  if (column < 0 || column >= static_cast<int>(lv.columns.size())) return 0;
  int sub = lv.columns[static_cast<size_t>(column)].subItem;
  int widest = 0;
  HDC dc = GetDC(lv.hwnd);
  // Widths depend on the selected font, so the control's own is used for measuring and the old one
  // is put back before the DC is released.
  HGDIOBJ old = SelectObject(dc, vlm::user::controlFont(lv.font));
  for (int i = 0; i < count(lv) && !lv.gone; ++i) {
    std::string t = textOf(lv, i, sub);
    SIZE s{};
    GetTextExtentPoint32A(dc, t.c_str(), static_cast<int>(t.size()), &s);
    int w = s.cx + 2 * kColumnMargin;
    // The first column also holds the indent and both images, as lineParts lays them out. At
    // indent 1, with small and state images 16 wide, that adds 48 to the text and margins.
    if (column == 0 && valid(lv, i))
      w = s.cx + 2 * kLabelMargin + lv.items[static_cast<size_t>(i)].indent * imageSize(lv.small).cx +
          imageSize(lv.small).cx + imageSize(lv.stateImages).cx + kColumnMargin;
    widest = std::max(widest, w);
  }
  // For the last column of 80, 100 and 60 in a client of 300, the others leave 300 - 180 = 120,
  // which is used unless a text or the heading needs more.
  if (withHeading) {
    const std::string& h = lv.columns[static_cast<size_t>(column)].text;
    SIZE s{};
    GetTextExtentPoint32A(dc, h.c_str(), static_cast<int>(h.size()), &s);
    widest = std::max(widest, static_cast<int>(s.cx) + 2 * kColumnMargin);
    // The last column fills what the others leave.
    if (column + 1 == static_cast<int>(lv.columns.size()))
      widest = std::max(widest, clientWidth(lv) - (columnsWidth(lv) - lv.columns.back().width));
  }
  SelectObject(dc, old);
  ReleaseDC(lv.hwnd, dc);
  return widest;
}

}  // namespace vlm::comctl::lv
