// The tree view ("SysTreeView32"): one row per item shown, indented by its
// depth, with dotted lines to its parent and siblings (TVS_HASLINES), a
// button to expand or collapse it (TVS_HASBUTTONS; at the root too with
// TVS_LINESATROOT), its image (the selected image while selected) and its
// label. A press on the button expands or collapses the item at once; a
// click on an item tells NM_CLICK on the release and then selects it
// unless the parent answered; a double click tells NM_DBLCLK and, unless
// answered, expands or collapses the item; a right click tells NM_RCLICK,
// then WM_CONTEXTMENU. Keys are told as TVN_KEYDOWN and move the selection
// (Left and Right collapse, go to the parent, expand, go to the first
// child). Rows scroll down by rows and across by pixels.
#include <algorithm>
#include <cstring>

#include "ControlClasses.h"
#include "ControlSupport.h"
#include "TreeViewState.h"

namespace vlm::comctl {

namespace tv {

// Read from the window at each call, not cached, so a style changed at run time shows in the next
// paint or hit test.
DWORD styleOf(const Tree& t) { return static_cast<DWORD>(GetWindowLongA(t.hwnd, GWL_STYLE)); }

namespace {

// Odd, so the button has a middle pixel for its minus and plus: 9 / 2 = 4 leaves four pixels on
// either side of it.
constexpr int kButtonSize = 9;

RECT clientOf(const Tree& t) {
  RECT r{};
  GetClientRect(t.hwnd, &r);
  return r;
}

SIZE imageSize(HIMAGELIST il) {
  int cx = 0, cy = 0;
  if (!il || !ImageList_GetIconSize(il, &cx, &cy)) return SIZE{0, 0};
  return SIZE{cx, cy};
}

// Whether the root's items have a slot for lines and buttons.
bool rootSlot(const Tree& t) {
  DWORD s = styleOf(t);
  return (s & TVS_LINESATROOT) && (s & (TVS_HASLINES | TVS_HASBUTTONS));
}

// The left edge of an item's own part (state image, image, label); the
// slot for its lines and button lies just left of it.
int itemLeft(const Tree& t, const Node* n) { return (n->depth + (rootSlot(t) ? 1 : 0)) * t.indent - t.scrollX; }
bool hasSlot(const Tree& t, const Node* n) { return n->depth > 0 || rootSlot(t); }

// Counts from the first row shown, so rows scrolled off above get a negative top. With 18-pixel
// rows and t.top 3, row 5 starts at 36. n->row must be up to date, so callers go through rowsOf
// first.
int rowTop(const Tree& t, const Node* n) { return (n->row - t.top) * t.itemHeight; }

struct Parts {
  RECT button{}, state{}, image{}, label{};
};

// Lays the parts out from left to right in client coordinates, for both painting and hit tests, so
// the two agree. With root slots, indent 19, no scroll and no state images, an item of depth 1
// starts at x = 38; its button is centred on 38 - 9 = 29 and spans 25 to 34. A 16-pixel image then
// takes 38 to 54 and the label starts at 55. A part that is absent stays an empty rectangle.
Parts partsOf(Tree& t, Node* n) {
  Parts p;
  int top = rowTop(t, n), bottom = top + t.itemHeight, x = itemLeft(t, n);
  if (hasSlot(t, n)) {
    int cx = x - t.indent / 2, cy = top + t.itemHeight / 2;
    p.button = RECT{cx - kButtonSize / 2, cy - kButtonSize / 2, cx - kButtonSize / 2 + kButtonSize, cy - kButtonSize / 2 + kButtonSize};
  }
  SIZE st = imageSize(t.stateImages), im = imageSize(t.images);
  p.state = RECT{x, top, x + st.cx, bottom};
  x += st.cx;
  p.image = RECT{x, top, x + im.cx, bottom};
  x += im.cx + (im.cx ? 1 : 0);
  std::string text = textOf(t, n);
  // The 4 extra pixels leave 2 on each side of the text; drawNode starts the text 2 pixels in.
  p.label = RECT{x, top, x + textWidth(t.hwnd, t.font, text) + 4, bottom};
  return p;
}

void measure(Tree& t) {
  t.tm = fontMetrics(t.hwnd, t.font);
  SIZE im = imageSize(t.images), st = imageSize(t.stateImages);
  // The tallest of font, image and state image decides. The added 2 also keeps the height above
  // zero, which paint and hitTest need because they divide by it.
  t.itemHeight = std::max({static_cast<int>(t.tm.tmHeight), static_cast<int>(im.cy), static_cast<int>(st.cy)}) + 2;
  // Follows the image width until TVM_SETINDENT fixes it: 16-pixel images give 19, 32-pixel images
  // give 35.
  if (!t.indentSet) t.indent = std::max(19, static_cast<int>(im.cx) + 3);
  layoutChanged(t);
}

// The widest row shown, for the horizontal scroll bar.
int widestRow(Tree& t) {
  int widest = 0;
  // A copy of the list, since asking the parent for a text may change the tree and rebuild the
  // rows during the loop. The copy holds plain pointers, so the loop still has to stop once the
  // rows are dirty.
  const auto rows = rowsOf(t);
  for (Node* n : rows) {
    if (t.gone || t.rowsDirty) break;  // changed while the parent was asked
    std::string text = textOf(t, n);
    // Adding scrollX back cancels the one subtracted in itemLeft, so the width does not depend on
    // how far the view is scrolled.
    widest = std::max(widest, itemLeft(t, n) + t.scrollX + static_cast<int>(imageSize(t.images).cx + imageSize(t.stateImages).cx) +
                                  textWidth(t.hwnd, t.font, text) + 6);
  }
  return widest;
}

void setBar(Tree& t, int bar, int max, int page, int pos) {
  // The range is inclusive, so callers pass the count less one. With 20 rows and a page of 8 the
  // range is 0 to 19 and the furthest position is 19 - 8 + 1 = 12, the same limit that clampScroll
  // sets. Windows hides a bar whose page covers the whole range.
  SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, std::max(0, max), static_cast<UINT>(std::max(0, page)), pos, 0};
  SetScrollInfo(t.hwnd, bar, &si, TRUE);
}

void clampScroll(Tree& t) {
  int rows = static_cast<int>(rowsOf(t).size());
  // Stops when the last row reaches the bottom: 20 rows with 8 visible allow a top of 0 to 12. If
  // every row fits, the limit is 0. Counting at least one visible row keeps top on an existing row
  // in a very low window.
  t.top = std::clamp(t.top, 0, std::max(0, rows - std::max(1, visibleCount(t))));
  t.scrollX = std::clamp(t.scrollX, 0, std::max(0, t.width - static_cast<int>(clientOf(t).right)));
}

// ---- painting ----

void dottedLine(HDC dc, int x0, int y0, int x1, int y1, COLORREF c) {
  if (x0 == x1)
    for (int y = std::min(y0, y1); y <= std::max(y0, y1); ++y) {
      // The dots depend on the client position, not on the start of the line, so pieces drawn row
      // by row join into one even pattern. Both ends are included, which is why callers pass
      // bottom - 1.
      if ((x0 + y) % 2 == 0) SetPixel(dc, x0, y, c);
    }
  else
    for (int x = std::min(x0, x1); x <= std::max(x0, x1); ++x)
      if ((x + y0) % 2 == 0) SetPixel(dc, x, y0, c);
}

void drawLines(Tree& t, HDC dc, Node* n) {
  COLORREF c = GetSysColor(COLOR_GRAYTEXT);
  int top = rowTop(t, n), mid = top + t.itemHeight / 2, bottom = top + t.itemHeight;
  if (hasSlot(t, n)) {
    int x = itemLeft(t, n) - t.indent / 2;
    // Only the first root item has nothing above it, so its line starts at the middle. A first
    // child still joins up to its parent.
    bool above = n->prev || n->parent != &t.root;
    // The last sibling's line ends at the middle, which makes the corner; the others run on to the
    // next row.
    dottedLine(dc, x, above ? top : mid, x, n->next ? bottom - 1 : mid, c);
    dottedLine(dc, x, mid, itemLeft(t, n) - 1, mid, c);
  }
  // The lines of the parents that have more children below.
  for (Node* p = n->parent; p && p != &t.root; p = p->parent) {
    // Each ancestor with a later sibling has a line passing through this row in its own column.
    // Without a root slot, ancestors of depth 0 have no column to draw in.
    if (!p->next || !hasSlot(t, p)) continue;
    int x = itemLeft(t, p) - t.indent / 2;
    dottedLine(dc, x, top, x, bottom - 1, c);
  }
}

void drawButton(HDC dc, const RECT& b, bool expanded) {
  // Filled first to cover the dotted lines that run through the button's centre, so drawLines must
  // come before this.
  fillSolid(dc, b, GetSysColor(COLOR_WINDOW));
  FrameRect(dc, &b, GetSysColorBrush(COLOR_GRAYTEXT));
  HBRUSH ink = GetSysColorBrush(COLOR_WINDOWTEXT);
  int cx = (b.left + b.right) / 2, cy = (b.top + b.bottom) / 2;
  RECT minus{b.left + 2, cy, b.right - 2, cy + 1};
  FillRect(dc, &minus, ink);
  if (!expanded) {
    RECT plus{cx, b.top + 2, cx + 1, b.bottom - 2};
    FillRect(dc, &plus, ink);
  }
}

bool drawNode(Tree& t, HDC dc, Node* n) {
  // Kept because the calls below may ask the parent, which may delete the item; the handle can
  // then be looked up without touching the node.
  uintptr_t h = n->handle;
  Parts p = partsOf(t, n);
  std::string text = textOf(t, n);
  // A drop target is highlighted like the selection, but the choice of image below goes by the
  // real selection alone.
  bool selected = (n->state & TVIS_SELECTED) || t.drop == n;
  int image = imageOf(t, n, n->state & TVIS_SELECTED);
  bool children = hasChildren(t, n);
  // All questions to the parent come before the first drawing call, so this one check covers the
  // rest. Returning false ends the paint loop.
  if (t.gone || !t.nodes.count(h)) return false;
  if (styleOf(t) & TVS_HASLINES) drawLines(t, dc, n);
  if ((styleOf(t) & TVS_HASBUTTONS) && children && !IsRectEmpty(&p.button)) drawButton(dc, p.button, n->state & TVIS_EXPANDED);
  // Bits 12 to 15 hold a one-based index, with 0 for no state image: a state of 0x2000 gives 2,
  // which draws image 1 of the list.
  int stateImage = static_cast<int>((n->state & TVIS_STATEIMAGEMASK) >> 12);
  SIZE st = imageSize(t.stateImages), im = imageSize(t.images);
  if (stateImage > 0 && t.stateImages)
    ImageList_Draw(t.stateImages, stateImage - 1, dc, p.state.left, p.state.top + (t.itemHeight - st.cy) / 2, ILD_TRANSPARENT);
  if (t.images && image >= 0)
    ImageList_Draw(t.images, image, dc, p.image.left, p.image.top + (t.itemHeight - im.cy) / 2, ILD_TRANSPARENT);
  COLORREF ink = GetSysColor(COLOR_WINDOWTEXT);
  // The full highlight needs the focus or a drop target. A selection without focus gets the grey
  // fill under TVS_SHOWSELALWAYS and otherwise no fill.
  if (selected && (t.focused || t.drop == n)) {
    fillSolid(dc, p.label, GetSysColor(COLOR_HIGHLIGHT));
    ink = GetSysColor(COLOR_HIGHLIGHTTEXT);
  } else if (selected && (styleOf(t) & TVS_SHOWSELALWAYS)) {
    fillSolid(dc, p.label, GetSysColor(COLOR_BTNFACE));
  }
  SetTextColor(dc, ink);
  RECT inner{p.label.left + 2, p.label.top, p.label.right, p.label.bottom};
  DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &inner, DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  if (t.focused && t.caret == n) DrawFocusRect(dc, &p.label);
  return true;
}

void paint(Tree& t) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(t.hwnd, &ps);
  HGDIOBJ oldFont = SelectObject(dc, vlm::user::controlFont(t.font));
  int oldMode = SetBkMode(dc, TRANSPARENT);
  FillRect(dc, &ps.rcPaint, GetSysColorBrush(IsWindowEnabled(t.hwnd) ? COLOR_WINDOW : COLOR_BTNFACE));
  const auto rows = rowsOf(t);
  // Only rows touching the update area are drawn. With 18-pixel rows, t.top 3 and an area from 40
  // to 54, both ends give 3 + 2 = 5, so one row is drawn. The bottom edge is exclusive, hence the
  // - 1 in the next line.
  int first = t.top + std::max(0, static_cast<int>(ps.rcPaint.top)) / t.itemHeight;
  int last = std::min(static_cast<int>(rows.size()) - 1, t.top + (static_cast<int>(ps.rcPaint.bottom) - 1) / t.itemHeight);
  for (int r = first; r <= last && !t.gone; ++r) {
    if (t.rowsDirty) break;  // the parent changed the tree while asked: painted again later
    if (!drawNode(t, dc, rows[static_cast<size_t>(r)])) break;
  }
  if (!t.gone) {
    SetBkMode(dc, oldMode);
    SelectObject(dc, oldFont);
    // BeginPaint has already cleared the update area, so this leaves a new one behind and another
    // WM_PAINT follows with fresh rows.
    if (t.rowsDirty) InvalidateRect(t.hwnd, nullptr, TRUE);
  }
  EndPaint(t.hwnd, &ps);
}

// ---- hit tests ----

Node* hitTest(Tree& t, POINT p, UINT* flags) {
  RECT c = clientOf(t);
  *flags = 0;
  if (p.y < 0) *flags |= TVHT_ABOVE;
  if (p.y >= c.bottom) *flags |= TVHT_BELOW;
  if (p.x < 0) *flags |= TVHT_TOLEFT;
  if (p.x >= c.right) *flags |= TVHT_TORIGHT;
  // Outside the client area the flags may combine, such as above and to the left, and there is no
  // item.
  if (*flags) return nullptr;
  const auto& rows = rowsOf(t);
  int r = t.top + p.y / t.itemHeight;
  if (r >= static_cast<int>(rows.size())) {
    *flags = TVHT_NOWHERE;
    return nullptr;
  }
  Node* n = rows[static_cast<size_t>(r)];
  uintptr_t h = n->handle;
  Parts parts = partsOf(t, n);
  bool children = hasChildren(t, n);
  // The parent may have deleted the item or the window while it was asked. The flags are still 0
  // here, so the caller sees a plain miss.
  if (t.gone || !t.nodes.count(h)) return nullptr;
  RECT button = parts.button;
  // Makes the 9-pixel button a 13-pixel target for the mouse.
  InflateRect(&button, 2, 2);
  // The button lies inside the indent, so it has to be tested before the indent or it would never
  // be reported.
  if ((styleOf(t) & TVS_HASBUTTONS) && children && !IsRectEmpty(&parts.button) && PtInRect(&button, p)) *flags = TVHT_ONITEMBUTTON;
  else if (p.x < parts.state.left) *flags = TVHT_ONITEMINDENT;
  else if (PtInRect(&parts.state, p)) *flags = TVHT_ONITEMSTATEICON;
  else if (PtInRect(&parts.image, p)) *flags = TVHT_ONITEMICON;
  else if (PtInRect(&parts.label, p)) *flags = TVHT_ONITEMLABEL;
  else *flags = TVHT_ONITEMRIGHT;
  return n;
}

// ---- the mouse and keys ----

LRESULT notifySimple(Tree& t, UINT code) {
  NMHDR h{};
  return notifyParent(t.hwnd, code, &h);
}

void press(Tree& t, POINT p) {
  if (GetFocus() != t.hwnd) SetFocus(t.hwnd);
  // SetFocus sends messages at once, and their handlers may destroy the window.
  if (t.gone) return;
  UINT flags = 0;
  Node* n = hitTest(t, p, &flags);
  if (t.gone) return;
  t.pressed = true;
  // Stored as a handle because the item may be deleted before the button is released; release
  // looks it up again.
  t.pressItem = n ? n->handle : 0;
  t.pressFlags = flags;
  t.pressAt = p;
  // Brings the release here even if the mouse has left the window by then.
  SetCapture(t.hwnd);
  if (n && flags == TVHT_ONITEMBUTTON) expand(t, n, TVE_TOGGLE, true);
}

void release(Tree& t) {
  // doubleClick does not set pressed, so the release that ends a double click stops here and tells
  // no second NM_CLICK.
  if (!t.pressed) return;
  // Cleared before ReleaseCapture, which sends WM_CAPTURECHANGED back to this window at once.
  t.pressed = false;
  if (GetCapture() == t.hwnd) ReleaseCapture();
  if (notifySimple(t, NM_CLICK) || t.gone) return;
  // TVHT_ONITEM covers the image, state image and label. A press on the button, which expand has
  // already handled, or beside the label selects nothing. The item pressed counts, wherever the
  // mouse is released.
  if (!t.pressItem || !(t.pressFlags & TVHT_ONITEM)) return;
  auto it = t.nodes.find(t.pressItem);
  if (it != t.nodes.end()) select(t, it->second.get(), TVC_BYMOUSE);
}

void doubleClick(Tree& t, POINT p) {
  if (GetFocus() != t.hwnd) SetFocus(t.hwnd);
  if (t.gone) return;
  UINT flags = 0;
  Node* n = hitTest(t, p, &flags);
  if (t.gone) return;
  // The second of two quick presses on the button arrives as a double click, so it toggles again
  // and tells no NM_DBLCLK.
  if (n && flags == TVHT_ONITEMBUTTON) {
    expand(t, n, TVE_TOGGLE, true);
    return;
  }
  uintptr_t h = n ? n->handle : 0;
  if (notifySimple(t, NM_DBLCLK) || t.gone) return;
  // Looked up again by handle, since the parent may have deleted the item while handling
  // NM_DBLCLK.
  if (h && (flags & TVHT_ONITEM) && t.nodes.count(h)) expand(t, t.nodes[h].get(), TVE_TOGGLE, true);
}

void rightRelease(Tree& t, POINT p) {
  if (!t.rightPressed) return;
  t.rightPressed = false;
  if (GetCapture() == t.hwnd) ReleaseCapture();
  if (notifySimple(t, NM_RCLICK) || t.gone) return;
  POINT screen = p;
  ClientToScreen(t.hwnd, &screen);
  // WM_RBUTTONUP is not passed to DefWindowProc, which would otherwise make this message, so it is
  // sent here, in screen coordinates.
  SendMessageA(t.hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(t.hwnd), MAKELPARAM(screen.x, screen.y));
}

void keyPressed(Tree& t, WPARAM vk) {
  NMTVKEYDOWN kd{};
  kd.wVKey = static_cast<WORD>(vk);
  // The answer is not used: the key still acts on the tree unless the window is gone.
  notifyParent(t.hwnd, TVN_KEYDOWN, &kd.hdr);
  if (t.gone) return;
  if (vk == VK_RETURN) {
    notifySimple(t, NM_RETURN);
    return;
  }
  const auto rows = rowsOf(t);
  if (rows.empty()) return;
  Node* cur = t.caret;
  // With no caret, or one whose row is not shown, there is no place to move from. The keys that
  // move by rows then select the first row and the others do nothing.
  if (!cur || cur->row < 0) {
    if (vk == VK_UP || vk == VK_DOWN || vk == VK_HOME || vk == VK_END || vk == VK_PRIOR || vk == VK_NEXT)
      select(t, rows.front(), TVC_BYKEYBOARD);
    return;
  }
  // A page is one row less than fits, so one row stays in view as a guide: with 8 visible, Page
  // Down goes from row 10 to row 17.
  int r = cur->row, last = static_cast<int>(rows.size()) - 1, page = std::max(1, visibleCount(t) - 1);
  Node* target = nullptr;
  switch (vk) {
    case VK_UP: target = r > 0 ? rows[static_cast<size_t>(r - 1)] : nullptr; break;
    case VK_DOWN: target = r < last ? rows[static_cast<size_t>(r + 1)] : nullptr; break;
    case VK_HOME: target = rows.front(); break;
    case VK_END: target = rows.back(); break;
    case VK_PRIOR: target = rows[static_cast<size_t>(std::max(0, r - page))]; break;
    case VK_NEXT: target = rows[static_cast<size_t>(std::min(last, r + page))]; break;
    case VK_LEFT:
      if (cur->state & TVIS_EXPANDED) expand(t, cur, TVE_COLLAPSE, true);
      else if (cur->parent != &t.root) target = cur->parent;
      break;
    case VK_RIGHT: {
      uintptr_t h = cur->handle;
      // hasChildren may ask the parent, so the item is checked again before its state is read.
      if (!hasChildren(t, cur) || t.gone || !t.nodes.count(h)) break;
      if (!(cur->state & TVIS_EXPANDED)) expand(t, cur, TVE_EXPAND, true);
      else target = cur->first;
      break;
    }
    case VK_ADD: expand(t, cur, TVE_EXPAND, true); break;
    case VK_SUBTRACT: expand(t, cur, TVE_COLLAPSE, true); break;
    default: break;
  }
  if (target && !t.gone) select(t, target, TVC_BYKEYBOARD);
}

void onScroll(Tree& t, bool vertical, int code) {
  SCROLLINFO si{sizeof si, SIF_ALL, 0, 0, 0, 0, 0};
  // Read from the bar because it gives the full 32-bit track position, while the scroll message
  // carries only 16 bits of it.
  GetScrollInfo(t.hwnd, vertical ? SB_VERT : SB_HORZ, &si);
  int line = vertical ? 1 : std::max(1, static_cast<int>(t.tm.tmAveCharWidth));
  int page = vertical ? std::max(1, visibleCount(t)) : static_cast<int>(clientOf(t).right);
  int pos = si.nPos;
  switch (code) {
    case SB_LINEUP: pos -= line; break;
    case SB_LINEDOWN: pos += line; break;
    case SB_PAGEUP: pos -= page; break;
    case SB_PAGEDOWN: pos += page; break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: pos = si.nTrackPos; break;
    case SB_TOP: pos = 0; break;
    // Beyond the last valid position, as other steps here may be; layoutChanged clamps it. With 20
    // rows and 8 visible, 19 becomes 12.
    case SB_BOTTOM: pos = si.nMax; break;
    default: return;
  }
  if (vertical) t.top = pos;
  else t.scrollX = pos;
  layoutChanged(t);
}

LRESULT treeMessage(Tree& t, UINT msg, WPARAM wParam, LPARAM lParam, bool* handled) {
  *handled = true;
  switch (msg) {
    case TVM_GETITEMRECT: {
      auto* r = reinterpret_cast<RECT*>(lParam);
      if (!r) return FALSE;
      HTREEITEM h = nullptr;
      std::memcpy(&h, r, sizeof h);  // the item comes in the rectangle
      Node* n = nodeOf(t, h);
      if (!n) return FALSE;
      // Called for its effect: it brings the row numbers up to date before n->row is read. A
      // negative row means the item is not shown.
      rowsOf(t);
      if (n->row < 0) return FALSE;
      *r = nodeRect(t, n, wParam != 0);
      return !t.gone;
    }
    case TVM_GETINDENT: return t.indent;
    case TVM_SETINDENT:
      t.indent = std::max(static_cast<int>(wParam), static_cast<int>(imageSize(t.images).cx) + 3);
      // From now on measure leaves the indent alone, even when the image list or font changes.
      t.indentSet = true;
      layoutChanged(t);
      return TRUE;
    case TVM_GETIMAGELIST:
      return reinterpret_cast<LRESULT>(wParam == TVSIL_STATE ? t.stateImages : wParam == TVSIL_NORMAL ? t.images : nullptr);
    case TVM_SETIMAGELIST: {
      HIMAGELIST* slot = wParam == TVSIL_STATE ? &t.stateImages : wParam == TVSIL_NORMAL ? &t.images : nullptr;
      if (!slot) return 0;
      // The old list goes back to the sender and is not destroyed here.
      HIMAGELIST old = *slot;
      *slot = reinterpret_cast<HIMAGELIST>(lParam);
      measure(t);
      return reinterpret_cast<LRESULT>(old);
    }
    case TVM_GETVISIBLECOUNT: return visibleCount(t);
    case TVM_HITTEST: {
      auto* info = reinterpret_cast<TVHITTESTINFO*>(lParam);
      if (!info) return 0;
      info->hItem = handleOf(hitTest(t, info->pt, &info->flags));
      return reinterpret_cast<LRESULT>(info->hItem);
    }
    default: *handled = false; return 0;
  }
}

LRESULT CALLBACK treeViewProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // Stays in scope for the whole message, since the helpers read t.gone after calls that may have
  // destroyed the window.
  vlm::user::HeldState<Tree> held(hwnd);
  Tree* t = held.get();
  if (msg == WM_NCCREATE) {
    auto* s = new Tree;
    s->hwnd = hwnd;
    vlm::user::HeldState<Tree>::attach(hwnd, s);
    return DefWindowProcA(hwnd, msg, wParam, lParam);
  }
  // Windows sends some messages before WM_NCCREATE, when no state is attached yet.
  if (!t) return DefWindowProcA(hwnd, msg, wParam, lParam);
  if (msg >= TV_FIRST && msg < TV_FIRST + 0x100) {
    // The messages whose lParam points to the sender's data.
    if ((msg == TVM_INSERTITEMA || msg == TVM_GETITEMRECT || msg == TVM_GETITEMA || msg == TVM_SETITEMA ||
         msg == TVM_HITTEST || msg == TVM_SORTCHILDRENCB) &&
        fromAnotherProcess())
      return 0;
    bool handled = false;
    // Item messages are tried first, then those about the view; what neither handles goes to
    // DefWindowProc.
    LRESULT r = itemMessage(*t, msg, wParam, lParam, &handled);
    if (!handled) r = treeMessage(*t, msg, wParam, lParam, &handled);
    return handled ? r : DefWindowProcA(hwnd, msg, wParam, lParam);
  }
  switch (msg) {
    case WM_CREATE: measure(*t); return 0;
    case WM_DESTROY: deleteAll(*t); return 0;
    case WM_NCDESTROY:
      held.detach(hwnd);
      return DefWindowProcA(hwnd, msg, wParam, lParam);
    case WM_PAINT: paint(*t); return 0;
    case WM_ERASEBKGND: return 1;  // the paint fills everything
    case WM_SIZE: layoutChanged(*t); return 0;
    case WM_STYLECHANGED: layoutChanged(*t); return 0;
    case WM_SETFONT:
      t->font = reinterpret_cast<HFONT>(wParam);
      measure(*t);
      return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(t->font);
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      // Set before the redraw and the notification, because drawNode picks the highlight and the
      // focus rectangle by it.
      t->focused = msg == WM_SETFOCUS;
      if (t->caret) redrawNode(*t, t->caret);
      notifySimple(*t, msg == WM_SETFOCUS ? NM_SETFOCUS : NM_KILLFOCUS);
      return 0;
    case WM_ENABLE: InvalidateRect(hwnd, nullptr, TRUE); return 0;
    // Keeps a dialog from taking the arrow keys to move between its controls.
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_LBUTTONDOWN: press(*t, pointOf(lParam)); return 0;
    case WM_LBUTTONUP: release(*t); return 0;
    case WM_LBUTTONDBLCLK: doubleClick(*t, pointOf(lParam)); return 0;
    case WM_RBUTTONDOWN:
      if (GetFocus() != hwnd) SetFocus(hwnd);
      if (!t->gone) {
        t->rightPressed = true;
        SetCapture(hwnd);
      }
      return 0;
    case WM_RBUTTONUP: rightRelease(*t, pointOf(lParam)); return 0;
    case WM_CAPTURECHANGED:
      // lParam is the window that gains the capture. Losing it to another window, or to none,
      // cancels a press under way; taking it again for this window does not.
      if (reinterpret_cast<HWND>(lParam) != hwnd) t->pressed = t->rightPressed = false;
      return 0;
    case WM_KEYDOWN: keyPressed(*t, wParam); return 0;
    case WM_VSCROLL:
    case WM_HSCROLL: onScroll(*t, msg == WM_VSCROLL, LOWORD(wParam)); return 0;
    case WM_MOUSEWHEEL: {
      // A notch of 120 away from the user gives -3, three rows up; 240 gives -6. layoutChanged
      // clamps the result.
      int lines = -static_cast<short>(HIWORD(wParam)) / 120 * 3;
      t->top += lines;
      layoutChanged(*t);
      return 0;
    }
    default: return DefWindowProcA(hwnd, msg, wParam, lParam);
  }
}

}  // namespace

// Counts whole rows only: 150 pixels with 18-pixel rows give 8. It is 0 when not even one row
// fits, so callers that need a page size raise it to 1.
int visibleCount(const Tree& t) { return static_cast<int>(clientOf(t).bottom) / std::max(1, t.itemHeight); }

void layoutChanged(Tree& t) {
  // Showing or hiding a scroll bar resizes the client area and sends WM_SIZE, which calls this
  // again. The flag stops that recursion.
  if (t.updatingScroll || t.gone) return;
  t.updatingScroll = true;
  t.width = widestRow(t);
  // Each bar takes room from the other: a vertical bar narrows the view, which may call for a
  // horizontal one, which in turn hides a row. Repeating lets both settle.
  for (int pass = 0; pass < 3 && !t.gone; ++pass) {
    clampScroll(t);
    setBar(t, SB_VERT, static_cast<int>(rowsOf(t).size()) - 1, std::max(1, visibleCount(t)), t.top);
    setBar(t, SB_HORZ, t.width - 1, static_cast<int>(clientOf(t).right), t.scrollX);
  }
  if (t.gone) return;
  // The last setBar may have changed the client size once more, so the positions are fitted to the
  // final one.
  clampScroll(t);
  t.updatingScroll = false;
  InvalidateRect(t.hwnd, nullptr, TRUE);
}

void scrollTo(Tree& t, int top) {
  t.top = top;
  layoutChanged(t);
}

RECT nodeRect(Tree& t, Node* n, bool labelOnly) {
  // The rectangle is worked out from n->row, which has to be current. The item should be one that
  // is shown; TVM_GETITEMRECT checks this before it calls.
  rowsOf(t);
  if (labelOnly) return partsOf(t, n).label;
  int top = rowTop(t, n);
  return RECT{0, top, clientOf(t).right, top + t.itemHeight};
}

void redrawNode(Tree& t, Node* n) {
  rowsOf(t);
  // The upper bound is inclusive to take in a partly visible last row: with top 3 and 8 whole
  // rows, row 11 may still show. An item not shown has a negative row and is skipped.
  if (n->row < t.top || n->row > t.top + visibleCount(t)) return;
  RECT r = nodeRect(t, n, false);
  InvalidateRect(t.hwnd, &r, TRUE);
}

}  // namespace tv

WNDCLASSEXA treeViewClass() { return describeControl(WC_TREEVIEWA, tv::treeViewProc, static_cast<int>(sizeof(LONG_PTR))); }

}  // namespace vlm::comctl
