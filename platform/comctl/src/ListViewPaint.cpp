// Painting a list view: only the items whose cells meet the update area.
// A selected item's label is highlighted while the control has the focus
// (or greyed with LVS_SHOWSELALWAYS, else drawn plain), its icon blended
// with the highlight; the focused item's label gets the focus rectangle.
// In report mode the sub-items' texts fill their columns, cut with an
// ellipsis where they do not fit.
#include <algorithm>

#include "ControlSupport.h"
#include "ListViewState.h"

namespace vlm::comctl::lv {

namespace {

struct Look {
  bool highlighted = false;  // the label's background shows the selection
  COLORREF back = 0, text = 0;
};

Look lookOf(const ListView& lv, const Item& it) {
  Look l;
  l.text = GetSysColor(COLOR_WINDOWTEXT);
  bool selected = (it.state & (LVIS_SELECTED | LVIS_DROPHILITED)) != 0;
  if (!selected) return l;
  if (lv.focused || (it.state & LVIS_DROPHILITED)) {
    l.highlighted = true;
    l.back = GetSysColor(COLOR_HIGHLIGHT);
    l.text = GetSysColor(COLOR_HIGHLIGHTTEXT);
  } else if (styleOf(lv) & LVS_SHOWSELALWAYS) {
    l.highlighted = true;
    l.back = GetSysColor(COLOR_BTNFACE);
  }
  return l;
}

void drawImage(HIMAGELIST il, int image, HDC dc, const RECT& r, UINT style) {
  int cx = 0, cy = 0;
  if (!il || image < 0 || !ImageList_GetIconSize(il, &cx, &cy)) return;
  ImageList_Draw(il, image, dc, r.left + (r.right - r.left - cx) / 2, r.top + (r.bottom - r.top - cy) / 2, style);
}

void drawText(HDC dc, const std::string& text, RECT r, UINT format, COLORREF colour) {
  if (r.right <= r.left || text.empty()) return;
  SetTextColor(dc, colour);
  DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &r, format | DT_NOPREFIX | DT_END_ELLIPSIS);
}

UINT alignOf(int fmt) {
  switch (fmt & LVCFMT_JUSTIFYMASK) {
    case LVCFMT_RIGHT: return DT_RIGHT;
    case LVCFMT_CENTER: return DT_CENTER;
    default: return DT_LEFT;
  }
}

// Draws item i; false when the parent destroyed the control or changed
// the items while it was asked for a text.
bool drawItem(ListView& lv, HDC dc, int i) {
  std::string label = textOf(lv, i, 0);
  int image = imageOf(lv, i);
  if (lv.gone || !valid(lv, i)) return false;
  const Item& it = lv.items[static_cast<size_t>(i)];
  Look look = lookOf(lv, it);
  UINT blend = look.highlighted && lv.focused ? ILD_SELECTED : ILD_NORMAL;
  bool icons = modeOf(lv) == Mode::Icon;
  RECT icon = itemRect(lv, i, LVIR_ICON), text = itemRect(lv, i, LVIR_LABEL);
  if (lv.gone || !valid(lv, i)) return false;
  int stateImage = static_cast<int>((it.state & LVIS_STATEIMAGEMASK) >> 12);
  if (stateImage > 0 && lv.stateImages) {
    int cx = 0, cy = 0;
    ImageList_GetIconSize(lv.stateImages, &cx, &cy);
    RECT s{icon.left - cx, icons ? icon.bottom - cy : icon.top, icon.left, icons ? icon.bottom : icon.bottom};
    drawImage(lv.stateImages, stateImage - 1, dc, s, ILD_TRANSPARENT);
  }
  drawImage(icons ? lv.normal : lv.small, image, dc, icon, ILD_TRANSPARENT | blend);

  // The label: highlighted as wide as its text (or its rectangle, if less).
  RECT box = text;
  if (!icons) {
    SIZE s{};
    GetTextExtentPoint32A(dc, label.c_str(), static_cast<int>(label.size()), &s);
    box.right = std::min(text.right, text.left + s.cx + 2 * kLabelMargin);
  }
  if (look.highlighted) fillSolid(dc, box, look.back);
  RECT inner{box.left + kLabelMargin, box.top, box.right - kLabelMargin, box.bottom};
  drawText(dc, label, inner, icons ? DT_CENTER | DT_WORDBREAK : DT_LEFT | DT_SINGLELINE | DT_VCENTER, look.text);
  if (lv.focused && i == lv.focus && box.right > box.left) DrawFocusRect(dc, &box);

  if (modeOf(lv) != Mode::Report) return true;
  RECT row = cellRect(lv, i);
  for (int k = 1; k < static_cast<int>(lv.columns.size()); ++k) {
    const Column& c = lv.columns[static_cast<size_t>(k)];
    int left = columnLeft(lv, k);
    RECT cell{left + kColumnMargin, row.top, left + c.width - kColumnMargin, row.bottom};
    if (cell.right <= cell.left) continue;
    std::string sub = textOf(lv, i, c.subItem);
    if (lv.gone || !valid(lv, i)) return false;
    drawText(dc, sub, cell, alignOf(c.fmt) | DT_SINGLELINE | DT_VCENTER, GetSysColor(COLOR_WINDOWTEXT));
  }
  return true;
}

}  // namespace

void paint(ListView& lv) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(lv.hwnd, &ps);
  HGDIOBJ oldFont = SelectObject(dc, vlm::user::controlFont(lv.font));
  int oldMode = SetBkMode(dc, TRANSPARENT);
  // The header covers the top in report mode; the rows start below it.
  RECT body = clientOf(lv);
  if (modeOf(lv) == Mode::Report) body.top = lv.headerHeight;
  RECT area{};
  if (IntersectRect(&area, &ps.rcPaint, &body)) {
    HBRUSH window = GetSysColorBrush(COLOR_WINDOW);
    if (IsWindowEnabled(lv.hwnd)) FillRect(dc, &area, window);
    else FillRect(dc, &area, GetSysColorBrush(COLOR_BTNFACE));
    int first = 0, last = -1;
    itemsIn(lv, area, &first, &last);
    for (int i = first; i <= last; ++i) {
      RECT cell = cellRect(lv, i), hit{};
      if (!IntersectRect(&hit, &cell, &area)) continue;
      if (!drawItem(lv, dc, i)) break;
    }
  }
  if (!lv.gone) {
    SetBkMode(dc, oldMode);
    SelectObject(dc, oldFont);
  }
  EndPaint(lv.hwnd, &ps);
}

void redrawItem(ListView& lv, int i) {
  if (!valid(lv, i)) return;
  RECT r = cellRect(lv, i);
  if (modeOf(lv) == Mode::Report) {
    r.left = 0;
    r.right = clientOf(lv).right;
  }
  RECT c = clientOf(lv), shown{};
  if (IntersectRect(&shown, &r, &c)) InvalidateRect(lv.hwnd, &shown, TRUE);
}

}  // namespace vlm::comctl::lv
