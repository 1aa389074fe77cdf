/*
 * Turns a menu's entries into item rectangles, then uses those rectangles to paint the menu and to
 * find the item under a point. The layout functions run first, measuring text in a memory context.
 * The drawing functions take the same entries and rectangles, so index i must mean the same item
 * in both lists. Nothing is kept here between calls: the caller holds the rectangles and lays out
 * again when the items change.
 */
#include "menus/MenuLayout.h"

#include <algorithm>

#include "paint/NonClient.h"
#include "windows/Geometry.h"

namespace vlm::user {

namespace {

constexpr int kSeparatorHeight = 8;
constexpr int kCheckColumn = 18;   // the check mark's column, left of the text
constexpr int kArrowColumn = 18;   // a pop-up's arrow, right of the text
constexpr int kShortcutGap = 16;   // between the text and the accelerator's
constexpr int kBarPadding = 7;     // each side of a bar item's text

// Measuring and drawing both take their font from here; with different fonts the text would not
// fit the rectangles laid out for it.
HFONT menuFont() { return frameFont(false); }

int textWidth(HDC dc, const std::string& text) {
  if (text.empty()) return 0;
  RECT r{0, 0, 0, 0};
  // DT_CALCRECT only fills in the rectangle and draws nothing.
  DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &r, DT_SINGLELINE | DT_CALCRECT);
  return r.right - r.left;
}

// A context to measure with: the screen's, with the menu font.
struct Measure {
  HDC dc = CreateCompatibleDC(nullptr);
  // Members are initialised in the order they are declared, so dc has to stay above this one.
  HGDIOBJ old = SelectObject(dc, menuFont());
  ~Measure() {
    // The old font goes back first, so that the menu font is no longer selected when the context
    // is deleted.
    SelectObject(dc, old);
    DeleteDC(dc);
  }
};

// Text, grayed items etched as the classic look draws them.
void drawLabel(HDC dc, const std::string& text, RECT r, UINT format, bool grayed, bool selected) {
  SetBkMode(dc, TRANSPARENT);
  if (grayed && !selected) {
    // The light copy goes down first, one pixel right and down, and the gray text then covers all
    // but its edge. The transparent background mode keeps the second draw from erasing the first.
    // A selected grayed item gets gray text alone.
    RECT shadow = offsetRect(r, 1, 1);
    SetTextColor(dc, GetSysColor(COLOR_3DHILIGHT));
    DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &shadow, format);
  }
  SetTextColor(dc, GetSysColor(grayed ? COLOR_GRAYTEXT : selected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT));
  DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &r, format);
}

void drawCheck(HDC dc, RECT column, COLORREF colour) {
  int x = (column.left + column.right) / 2 - 4, y = (column.top + column.bottom) / 2 - 1;
  HBRUSH ink = CreateSolidBrush(colour);
  // A tick of 3 pixel columns: down two steps, then up four.
  for (int i = 0; i < 7; ++i) {
    // For i from 0 to 6 this gives 0, 1, 2, 1, 0, -1, -2; each stroke is one pixel wide and three
    // high.
    int dy = i < 3 ? i : 4 - i;
    RECT stroke{x + i, y + dy - 1, x + i + 1, y + dy + 2};
    FillRect(dc, &stroke, ink);
  }
  DeleteObject(ink);
}

void drawArrow(HDC dc, RECT column, COLORREF colour) {
  int x = (column.left + column.right) / 2 - 2, y = (column.top + column.bottom) / 2;
  HBRUSH ink = CreateSolidBrush(colour);
  for (int i = 0; i < 4; ++i) {
    // The columns are 7, 5, 3 and 1 pixels high from left to right, so the arrow points right.
    RECT line{x + i, y - 3 + i, x + i + 1, y + 4 - i};
    FillRect(dc, &line, ink);
  }
  DeleteObject(ink);
}

}  // namespace

std::vector<RECT> layoutPopup(const std::vector<MenuEntry>& items, SIZE* size) {
  Measure m;
  int label = 0, shortcut = 0;
  for (const MenuEntry& e : items) {
    label = std::max(label, textWidth(m.dc, itemLabel(e.text)));
    shortcut = std::max(shortcut, textWidth(m.dc, itemShortcut(e.text)));
  }
  // The widest label and the widest shortcut may come from different items, so shortcuts line up
  // in one column. Widths of 60 and 40 give 18 + 60 + 16 + 40 + 18 = 152; with no shortcuts the
  // gap goes too, leaving 96.
  int width = kCheckColumn + label + (shortcut ? kShortcutGap + shortcut : 0) + kArrowColumn;
  std::vector<RECT> rects;
  int y = 0;
  for (const MenuEntry& e : items) {
    int h = e.separator() ? kSeparatorHeight : GetSystemMetrics(SM_CYMENU);
    // Separators get a rectangle as well, which keeps the indexes in step with the items.
    rects.push_back(RECT{0, y, width, y + h});
    y += h;
  }
  if (size) *size = SIZE{width, y};
  return rects;
}

std::vector<RECT> layoutBar(const std::vector<MenuEntry>& items, int width, int* height) {
  Measure m;
  int rowHeight = GetSystemMetrics(SM_CYMENU);
  std::vector<RECT> rects;
  int x = 0, y = 0;
  for (const MenuEntry& e : items) {
    int w = textWidth(m.dc, itemLabel(e.text)) + 2 * kBarPadding;
    // A new row when the item does not fit (or the item asks for one).
    if (x > 0 && (x + w > width || (e.flags & (MF_MENUBREAK | MF_MENUBARBREAK)))) {
      x = 0;
      y += rowHeight;
    }
    rects.push_back(RECT{x, y, x + w, y + rowHeight});
    x += w;
  }
  // An empty bar still takes up one row.
  if (height) *height = items.empty() ? rowHeight : y + rowHeight;
  return rects;
}

void drawPopup(HDC dc, const std::vector<MenuEntry>& items, const std::vector<RECT>& rects, const RECT& client,
               int selected) {
  FillRect(dc, &client, GetSysColorBrush(COLOR_MENU));
  HGDIOBJ oldFont = SelectObject(dc, menuFont());
  for (size_t i = 0; i < items.size() && i < rects.size(); ++i) {
    const MenuEntry& e = items[i];
    RECT r = rects[i];
    // Stretched to the client edge, so the highlight and the arrow reach it even when the window
    // is wider than the layout.
    r.right = std::max(r.right, client.right);
    if (e.separator()) {
      RECT line{r.left + 1, (r.top + r.bottom) / 2 - 1, r.right - 1, (r.top + r.bottom) / 2 + 1};
      DrawEdge(dc, &line, EDGE_ETCHED, BF_TOP);
      continue;
    }
    bool hot = static_cast<int>(i) == selected;
    bool grayed = (e.flags & (MF_GRAYED | MF_DISABLED)) != 0;
    if (hot) FillRect(dc, &r, GetSysColorBrush(COLOR_HIGHLIGHT));
    COLORREF ink = GetSysColor(hot ? COLOR_HIGHLIGHTTEXT : grayed ? COLOR_GRAYTEXT : COLOR_MENUTEXT);
    if (e.flags & MF_CHECKED) drawCheck(dc, RECT{r.left, r.top, r.left + kCheckColumn, r.bottom}, ink);
    RECT text{r.left + kCheckColumn, r.top, r.right - kArrowColumn, r.bottom};
    UINT format = DT_SINGLELINE | DT_VCENTER;
    drawLabel(dc, itemLabel(e.text), text, format | DT_LEFT, grayed, hot);
    std::string keys = itemShortcut(e.text);
    // The shortcut shares the label's rectangle, aligned right; the width from layoutPopup keeps
    // the two apart. An ampersand in it is drawn as it stands.
    if (!keys.empty()) drawLabel(dc, keys, text, format | DT_RIGHT | DT_NOPREFIX, grayed, hot);
    if (e.popup()) drawArrow(dc, RECT{r.right - kArrowColumn, r.top, r.right, r.bottom}, ink);
  }
  SelectObject(dc, oldFont);
}

void drawBar(HDC dc, const std::vector<MenuEntry>& items, const std::vector<RECT>& rects, const RECT& bar,
             int highlighted, bool open) {
  FillRect(dc, &bar, GetSysColorBrush(COLOR_MENU));
  HGDIOBJ oldFont = SelectObject(dc, menuFont());
  for (size_t i = 0; i < items.size() && i < rects.size(); ++i) {
    // The rectangles count from the bar's corner, while the context's coordinates place the bar at
    // its own left and top.
    RECT r = offsetRect(rects[i], bar.left, bar.top);
    bool lit = static_cast<int>(i) == highlighted;
    if (lit) DrawEdge(dc, &r, open ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT);
    RECT text = r;
    if (lit && open) OffsetRect(&text, 1, 1);
    bool grayed = (items[i].flags & (MF_GRAYED | MF_DISABLED)) != 0;
    // A lit bar item is marked by its edge, not by a highlight fill, so its text keeps the
    // unselected colours.
    drawLabel(dc, itemLabel(items[i].text), text, DT_SINGLELINE | DT_VCENTER | DT_CENTER, grayed, false);
  }
  SelectObject(dc, oldFont);
}

// The point must be in the same coordinates as the rectangles: the menu loop subtracts a pop-up's
// origin first, but tests a bar with screen rectangles.
int itemAt(const std::vector<RECT>& rects, POINT p) {
  for (size_t i = 0; i < rects.size(); ++i)
    if (inside(rects[i], p)) return static_cast<int>(i);
  return -1;
}

}  // namespace vlm::user
