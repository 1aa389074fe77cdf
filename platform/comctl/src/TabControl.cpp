// The tab control: a row of tabs (or, with TCS_MULTILINE, several rows)
// over a display area framed by a raised edge. The selected tab stands out
// of its row and joins the frame; in several rows, the row of the selected
// tab is the one next to the frame and the rows turn round to bring it
// there. One row too narrow for its tabs shows two arrows at its end that
// scroll it. The state (items, selection, font, layout) lives behind the
// window's first extra bytes.
#include <algorithm>
#include <string>
#include <vector>

#include "ControlClasses.h"
#include "ControlSupport.h"
#include "user/controlsupport.h"

namespace vlm::comctl {

namespace {

constexpr int kMargin = 2;       // room above and left of the tabs for the raised one
constexpr int kInset = 4;        // from the frame's outside to the display area
constexpr int kArrowWidth = 16;  // each of the scroll arrows
constexpr int kMinTabWidth = 40;

struct Tab {
  std::string text;
  int image = -1;
  LPARAM param = 0;
  DWORD state = 0;
  RECT rect{};  // where it stands unselected, in client coordinates
  int row = 0;  // in the rows as they were filled, 0 first
};

struct TabState {
  int calls = 0;
  bool gone = false;
  std::vector<Tab> tabs;
  int selected = -1;
  HFONT font = nullptr;
  HIMAGELIST images = nullptr;
  SIZE padding{6, 3};
  SIZE fixed{0, 0};  // TCM_SETITEMSIZE
  int minWidth = -1;
  int first = 0;  // the first tab shown in one scrolled row
  // The layout, made again when something it depends on changes.
  int rows = 1;
  int rowHeight = 0;
  bool arrows = false;  // one row too narrow: the scroll arrows show
  bool pressed = false;  // a press on a tab, for NM_CLICK when let go
};

using Held = vlm::user::HeldState<TabState>;

DWORD styleOf(HWND hwnd) { return static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE)); }

RECT clientOf(HWND hwnd) {
  RECT r{};
  GetClientRect(hwnd, &r);
  return r;
}

// The size of the image list's images; none without a list.
SIZE imageSize(const TabState& s) {
  int cx = 0, cy = 0;
  if (!s.images || !ImageList_GetIconSize(s.images, &cx, &cy)) return {0, 0};
  return {cx, cy};
}

bool hasImage(const TabState& s, const Tab& t) {
  return s.images && t.image >= 0 && t.image < ImageList_GetImageCount(s.images);
}

int naturalWidth(HWND hwnd, const TabState& s, const Tab& t) {
  if ((styleOf(hwnd) & TCS_FIXEDWIDTH) && s.fixed.cx > 0) return s.fixed.cx;
  int w = textWidth(hwnd, s.font, t.text) + 2 * s.padding.cx;
  // An image stands left of the text, a padding apart.
  if (hasImage(s, t)) w += imageSize(s).cx + s.padding.cx;
  return std::max(w, s.minWidth >= 0 ? s.minWidth : kMinTabWidth);
}

// Lays the tabs out for the window's width: their rectangles, the rows, the
// row height and whether the arrows show.
void layout(HWND hwnd, TabState& s) {
  RECT c = clientOf(hwnd);
  int text = fontMetrics(hwnd, s.font).tmHeight;
  s.rowHeight = s.fixed.cy > 0 ? s.fixed.cy : std::max<int>(text, imageSize(s).cy) + 2 * s.padding.cy + 1;
  int width = std::max(0, static_cast<int>(c.right) - 2 * kMargin);
  std::vector<int> widths;
  for (const Tab& t : s.tabs) widths.push_back(naturalWidth(hwnd, s, t));
  bool multi = styleOf(hwnd) & TCS_MULTILINE;
  s.rows = 1;
  s.arrows = false;
  if (!multi) {
    int total = 0;
    for (int w : widths) total += w;
    s.arrows = total > width && s.tabs.size() > 1;
    if (!s.arrows) s.first = 0;
    s.first = std::clamp(s.first, 0, std::max(0, static_cast<int>(s.tabs.size()) - 1));
    int x = kMargin;
    for (int i = 0; i < s.first; ++i) x -= widths[i];
    for (size_t i = 0; i < s.tabs.size(); ++i) {
      s.tabs[i].row = 0;
      s.tabs[i].rect = RECT{x, kMargin, x + widths[i], kMargin + s.rowHeight};
      x += widths[i];
    }
    return;
  }
  // Rows filled in order; each but a lone row is stretched to the width.
  std::vector<std::vector<size_t>> rows(1);
  int used = 0;
  for (size_t i = 0; i < s.tabs.size(); ++i) {
    if (!rows.back().empty() && used + widths[i] > width) {
      rows.emplace_back();
      used = 0;
    }
    rows.back().push_back(i);
    used += widths[i];
  }
  s.rows = static_cast<int>(rows.size());
  bool stretch = s.rows > 1 && !(styleOf(hwnd) & TCS_RAGGEDRIGHT);
  int selectedRow = 0;
  for (int r = 0; r < s.rows; ++r)
    for (size_t i : rows[r])
      if (static_cast<int>(i) == s.selected) selectedRow = r;
  for (int r = 0; r < s.rows; ++r) {
    int sum = 0;
    for (size_t i : rows[r]) sum += widths[i];
    int spare = stretch ? std::max(0, width - sum) : 0;
    int n = static_cast<int>(rows[r].size());
    // From the top: the row after the selected one first, the selected one
    // last, next to the frame.
    int place = (r + s.rows - 1 - selectedRow) % s.rows;
    int x = kMargin;
    for (int k = 0; k < n; ++k) {
      size_t i = rows[r][k];
      int w = widths[i] + spare / n + (k < spare % n ? 1 : 0);
      int top = kMargin + place * s.rowHeight;
      s.tabs[i].row = r;
      s.tabs[i].rect = RECT{x, top, x + w, top + s.rowHeight};
      x += w;
    }
  }
}

// Where the frame of the display area begins.
int frameTop(const TabState& s) { return kMargin + s.rows * s.rowHeight; }

// The strip the tabs may show in (left of the arrows when they show).
RECT tabStrip(HWND hwnd, const TabState& s) {
  RECT c = clientOf(hwnd);
  return RECT{0, 0, s.arrows ? c.right - 2 * kArrowWidth : c.right, frameTop(s)};
}

RECT arrowRect(HWND hwnd, const TabState& s, bool right) {
  RECT c = clientOf(hwnd);
  int top = frameTop(s) - std::min(s.rowHeight, kArrowWidth) - 1;
  int left = c.right - (right ? kArrowWidth : 2 * kArrowWidth);
  return RECT{left, top, left + kArrowWidth, top + std::min(s.rowHeight, kArrowWidth)};
}

// A tab as drawn: the selected one stands out of its row.
RECT drawnRect(const TabState& s, int i) {
  RECT r = s.tabs[i].rect;
  if (i == s.selected) {
    InflateRect(&r, 2, 0);
    r.top -= 2;
    r.bottom += 1;
  }
  return r;
}

int hitTest(HWND hwnd, const TabState& s, POINT p, UINT* flags) {
  if (flags) *flags = TCHT_NOWHERE;
  RECT strip = tabStrip(hwnd, s);
  if (p.x < strip.left || p.x >= strip.right || p.y < 0 || p.y > frameTop(s)) return -1;
  auto inside = [&](int i) {
    RECT r = drawnRect(s, i);
    return PtInRect(&r, p) != 0;
  };
  int found = -1;
  if (s.selected >= 0 && inside(s.selected))
    found = s.selected;
  else
    for (size_t i = 0; i < s.tabs.size() && found < 0; ++i)
      if (inside(static_cast<int>(i))) found = static_cast<int>(i);
  if (found >= 0 && flags) *flags = TCHT_ONITEMLABEL;
  return found;
}

void redraw(HWND hwnd) { InvalidateRect(hwnd, nullptr, TRUE); }

// The tabs and the frame's top edge, where the focus and the enabling show.
// The display area below is left alone: a property sheet's page lies over
// it, and painting it again would paint over the page and its controls.
void redrawTabs(HWND hwnd, const TabState& s) {
  RECT c = clientOf(hwnd);
  RECT tabs{0, 0, c.right, frameTop(s) + 1};
  InvalidateRect(hwnd, &tabs, TRUE);
}

// Scrolls one row so that the tab shows whole.
void bringIntoView(HWND hwnd, TabState& s, int i) {
  if (!s.arrows || i < 0) return;
  RECT strip = tabStrip(hwnd, s);
  if (i < s.first) s.first = i;
  // The selected tab stands out two pixels to each side.
  while (s.first < i && s.tabs[i].rect.right + 2 > strip.right) {
    ++s.first;
    layout(hwnd, s);
  }
  layout(hwnd, s);
}

void select(HWND hwnd, TabState& s, int i) {
  s.selected = i;
  layout(hwnd, s);
  bringIntoView(hwnd, s, i);
  redraw(hwnd);
}

// The user's choice of a tab: asked first, then told. Answers whether the
// selection changed.
bool choose(HWND hwnd, int i) {
  Held held(hwnd);
  TabState* s = held.get();
  if (!s || i < 0 || i >= static_cast<int>(s->tabs.size()) || i == s->selected) return false;
  if (notifyParent(hwnd, TCN_SELCHANGING)) return false;
  if (s->gone || i >= static_cast<int>(s->tabs.size())) return false;
  select(hwnd, *s, i);
  notifyParent(hwnd, TCN_SELCHANGE);
  return true;
}

void paintTab(HDC dc, const TabState& s, int i, bool focused, bool enabled) {
  RECT r = drawnRect(s, i);
  bool selected = i == s.selected;
  RECT face = r;
  face.left += 1, face.top += 1, face.right -= 1;
  FillRect(dc, &face, GetSysColorBrush(COLOR_BTNFACE));
  HPEN light = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNHIGHLIGHT));
  HPEN shadow = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
  HPEN dark = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_3DDKSHADOW));
  int bottom = r.bottom;
  HGDIOBJ old = SelectObject(dc, light);
  MoveToEx(dc, r.left, bottom - 1, nullptr);
  LineTo(dc, r.left, r.top + 2);
  LineTo(dc, r.left + 2, r.top);
  LineTo(dc, r.right - 2, r.top);
  SelectObject(dc, shadow);
  MoveToEx(dc, r.right - 2, r.top + 1, nullptr);
  LineTo(dc, r.right - 2, bottom);
  SelectObject(dc, dark);
  MoveToEx(dc, r.right - 1, r.top + 2, nullptr);
  LineTo(dc, r.right - 1, bottom);
  SelectObject(dc, old);
  DeleteObject(light);
  DeleteObject(shadow);
  DeleteObject(dark);

  RECT text = s.tabs[i].rect;
  if (selected) OffsetRect(&text, 0, -1);
  UINT align = DT_CENTER;
  if (hasImage(s, s.tabs[i])) {
    // The image and the text centred together, the image first.
    SIZE image = imageSize(s), words{};
    const std::string& t = s.tabs[i].text;
    GetTextExtentPoint32A(dc, t.c_str(), static_cast<int>(t.size()), &words);
    int width = image.cx + (t.empty() ? 0 : s.padding.cx + words.cx);
    int x = text.left + std::max<int>(s.padding.cx, (text.right - text.left - width) / 2);
    ImageList_Draw(s.images, s.tabs[i].image, dc, x, (text.top + text.bottom - image.cy) / 2, ILD_TRANSPARENT);
    text.left = x + image.cx + s.padding.cx;
    align = DT_LEFT;
  }
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
  DrawTextA(dc, s.tabs[i].text.c_str(), -1, &text, DT_SINGLELINE | align | DT_VCENTER);
  if (selected && focused) {
    RECT focus = text;
    InflateRect(&focus, -3, -3);
    DrawFocusRect(dc, &focus);
  }
}

void paint(HWND hwnd, TabState& s) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  RECT c = clientOf(hwnd);
  FillRect(dc, &c, GetSysColorBrush(COLOR_BTNFACE));
  HGDIOBJ oldFont = SelectObject(dc, vlm::user::controlFont(s.font));
  RECT frame{c.left, frameTop(s), c.right, c.bottom};
  DrawEdge(dc, &frame, EDGE_RAISED, BF_RECT | BF_SOFT);
  bool focused = GetFocus() == hwnd, enabled = IsWindowEnabled(hwnd);
  RECT strip = tabStrip(hwnd, s);
  SaveDC(dc);
  IntersectClipRect(dc, strip.left, strip.top, strip.right, frameTop(s) + 1);
  for (size_t i = 0; i < s.tabs.size(); ++i)
    if (static_cast<int>(i) != s.selected) paintTab(dc, s, static_cast<int>(i), focused, enabled);
  if (s.selected >= 0) paintTab(dc, s, s.selected, focused, enabled);
  RestoreDC(dc, -1);
  if (s.arrows) {
    bool atStart = s.first == 0;
    bool atEnd = s.tabs.back().rect.right <= strip.right;
    RECT left = arrowRect(hwnd, s, false), right = arrowRect(hwnd, s, true);
    DrawFrameControl(dc, &left, DFC_SCROLL, DFCS_SCROLLLEFT | (atStart ? DFCS_INACTIVE : 0));
    DrawFrameControl(dc, &right, DFC_SCROLL, DFCS_SCROLLRIGHT | (atEnd ? DFCS_INACTIVE : 0));
  }
  SelectObject(dc, oldFont);
  EndPaint(hwnd, &ps);
}

// A press on the scroll arrows moves the row by a tab.
bool pressArrow(HWND hwnd, TabState& s, POINT p) {
  if (!s.arrows) return false;
  for (bool right : {false, true}) {
    RECT r = arrowRect(hwnd, s, right);
    if (!PtInRect(&r, p)) continue;
    RECT strip = tabStrip(hwnd, s);
    if (right && s.tabs.back().rect.right > strip.right) ++s.first;
    if (!right && s.first > 0) --s.first;
    layout(hwnd, s);
    redraw(hwnd);
    return true;
  }
  return false;
}

void copyItemOut(const Tab& t, TCITEMA& item) {
  if ((item.mask & TCIF_TEXT) && item.pszText && item.cchTextMax > 0) {
    size_t n = std::min(t.text.size(), static_cast<size_t>(item.cchTextMax - 1));
    t.text.copy(item.pszText, n);
    item.pszText[n] = '\0';
  }
  if (item.mask & TCIF_IMAGE) item.iImage = t.image;
  if (item.mask & TCIF_PARAM) item.lParam = t.param;
  if (item.mask & TCIF_STATE) item.dwState = t.state & item.dwStateMask;
}

void copyItemIn(Tab& t, const TCITEMA& item) {
  if ((item.mask & TCIF_TEXT) && item.pszText) t.text = item.pszText;
  if (item.mask & TCIF_IMAGE) t.image = item.iImage;
  if (item.mask & TCIF_PARAM) t.param = item.lParam;
  if (item.mask & TCIF_STATE) t.state = (t.state & ~item.dwStateMask) | (item.dwState & item.dwStateMask);
}

LRESULT insertItem(HWND hwnd, TabState& s, WPARAM at, const TCITEMA* item) {
  if (!item || static_cast<int>(at) < 0) return -1;
  size_t i = std::min(static_cast<size_t>(at), s.tabs.size());
  Tab t;
  copyItemIn(t, *item);
  s.tabs.insert(s.tabs.begin() + static_cast<std::ptrdiff_t>(i), t);
  if (s.selected < 0)
    s.selected = 0;
  else if (static_cast<int>(i) <= s.selected)
    ++s.selected;
  layout(hwnd, s);
  redraw(hwnd);
  return static_cast<LRESULT>(i);
}

bool deleteItem(HWND hwnd, TabState& s, WPARAM at) {
  if (at >= s.tabs.size()) return false;
  int i = static_cast<int>(at);
  s.tabs.erase(s.tabs.begin() + i);
  if (i == s.selected)
    s.selected = -1;
  else if (i < s.selected)
    --s.selected;
  layout(hwnd, s);
  redraw(hwnd);
  return true;
}

void adjustRect(const TabState& s, bool larger, RECT* r) {
  int top = frameTop(s) + kInset;
  if (larger) {
    r->left -= kInset, r->right += kInset, r->bottom += kInset, r->top -= top;
  } else {
    r->left += kInset, r->right -= kInset, r->bottom -= kInset, r->top += top;
  }
}


// Messages whose parameters point to the sender's data (or objects).
bool carriesPointer(UINT msg) {
  switch (msg) {
    case TCM_GETITEMA:
    case TCM_SETITEMA:
    case TCM_INSERTITEMA:
    case TCM_GETITEMRECT:
    case TCM_HITTEST:
    case TCM_ADJUSTRECT:
    case TCM_SETIMAGELIST:
      return true;
    default: return false;
  }
}

LRESULT CALLBACK tabProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (carriesPointer(msg) && fromAnotherProcess()) return 0;
  if (msg == WM_NCCREATE) {
    Held::attach(hwnd, new TabState);
    return DefWindowProcA(hwnd, msg, wParam, lParam);
  }
  Held held(hwnd);
  TabState* s = held.get();
  if (!s) return DefWindowProcA(hwnd, msg, wParam, lParam);
  switch (msg) {
    case WM_NCDESTROY: held.detach(hwnd); return DefWindowProcA(hwnd, msg, wParam, lParam);
    case WM_CREATE: layout(hwnd, *s); return 0;
    case WM_SIZE:
    case WM_STYLECHANGED:
      layout(hwnd, *s);
      redraw(hwnd);
      return DefWindowProcA(hwnd, msg, wParam, lParam);
    case WM_SETFONT:
      s->font = reinterpret_cast<HFONT>(wParam);
      layout(hwnd, *s);
      if (LOWORD(lParam)) redraw(hwnd);
      return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(s->font);
    case WM_PAINT: paint(hwnd, *s); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_ENABLE: redrawTabs(hwnd, *s); return 0;
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    // Only the tabs and the arrows are the control's: a click on the
    // display area goes to what lies below (a property sheet's page).
    case WM_NCHITTEST: {
      POINT p = pointOf(lParam);
      ScreenToClient(hwnd, &p);
      bool onArrows = false;
      for (bool right : {false, true}) {
        RECT r = arrowRect(hwnd, *s, right);
        onArrows = onArrows || (s->arrows && PtInRect(&r, p));
      }
      return hitTest(hwnd, *s, p, nullptr) >= 0 || onArrows ? HTCLIENT : HTTRANSPARENT;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      POINT p = pointOf(lParam);
      if (pressArrow(hwnd, *s, p)) return 0;
      int i = hitTest(hwnd, *s, p, nullptr);
      if (i < 0) return 0;
      if (!(styleOf(hwnd) & TCS_FOCUSNEVER)) SetFocus(hwnd);
      if (s->gone) return 0;
      s->pressed = true;
      choose(hwnd, i);
      return 0;
    }
    case WM_LBUTTONUP:
      if (s->pressed) {
        s->pressed = false;
        RECT c = clientOf(hwnd);
        POINT p = pointOf(lParam);
        if (PtInRect(&c, p)) notifyParent(hwnd, NM_CLICK);
      }
      return 0;
    case WM_RBUTTONUP: notifyParent(hwnd, NM_RCLICK); return 0;
    case WM_KEYDOWN: {
      NMTCKEYDOWN k{};
      k.wVKey = static_cast<WORD>(wParam);
      k.flags = static_cast<UINT>(lParam);
      notifyParent(hwnd, TCN_KEYDOWN, &k.hdr);
      if (s->gone || s->tabs.empty()) return 0;
      int n = static_cast<int>(s->tabs.size()), at = std::max(s->selected, 0);
      switch (wParam) {
        case VK_LEFT: choose(hwnd, at - 1); break;
        case VK_RIGHT: choose(hwnd, at + 1); break;
        case VK_HOME: choose(hwnd, 0); break;
        case VK_END: choose(hwnd, n - 1); break;
        default: break;
      }
      return 0;
    }
    case TCM_GETITEMCOUNT: return static_cast<LRESULT>(s->tabs.size());
    case TCM_INSERTITEMA: return insertItem(hwnd, *s, wParam, reinterpret_cast<const TCITEMA*>(lParam));
    case TCM_GETITEMA:
    case TCM_SETITEMA: {
      auto* item = reinterpret_cast<TCITEMA*>(lParam);
      if (!item || wParam >= s->tabs.size()) return FALSE;
      if (msg == TCM_GETITEMA) {
        copyItemOut(s->tabs[wParam], *item);
      } else {
        copyItemIn(s->tabs[wParam], *item);
        layout(hwnd, *s);
        redraw(hwnd);
      }
      return TRUE;
    }
    case TCM_DELETEITEM: return deleteItem(hwnd, *s, wParam);
    case TCM_DELETEALLITEMS:
      s->tabs.clear();
      s->selected = -1;
      s->first = 0;
      layout(hwnd, *s);
      redraw(hwnd);
      return TRUE;
    case TCM_GETCURSEL:
    case TCM_GETCURFOCUS: return s->selected;
    case TCM_SETCURSEL: {
      int old = s->selected;
      if (wParam >= s->tabs.size()) return -1;
      if (static_cast<int>(wParam) != old) select(hwnd, *s, static_cast<int>(wParam));
      return old;
    }
    case TCM_SETCURFOCUS: choose(hwnd, static_cast<int>(wParam)); return 0;
    case TCM_GETITEMRECT: {
      auto* r = reinterpret_cast<RECT*>(lParam);
      if (!r || wParam >= s->tabs.size()) return FALSE;
      *r = s->tabs[wParam].rect;
      return TRUE;
    }
    case TCM_HITTEST: {
      auto* info = reinterpret_cast<TCHITTESTINFO*>(lParam);
      if (!info) return -1;
      return hitTest(hwnd, *s, info->pt, &info->flags);
    }
    case TCM_ADJUSTRECT:
      if (lParam) adjustRect(*s, wParam != 0, reinterpret_cast<RECT*>(lParam));
      return 0;
    case TCM_GETROWCOUNT: return s->rows;
    case TCM_SETITEMSIZE: {
      LRESULT old = MAKELONG(s->fixed.cx > 0 ? s->fixed.cx : 0, s->rowHeight);
      s->fixed = SIZE{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
      layout(hwnd, *s);
      redraw(hwnd);
      return old;
    }
    case TCM_SETPADDING:
      s->padding = SIZE{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
      layout(hwnd, *s);
      redraw(hwnd);
      return 0;
    case TCM_SETMINTABWIDTH: {
      int old = s->minWidth >= 0 ? s->minWidth : kMinTabWidth;
      s->minWidth = static_cast<int>(lParam);
      layout(hwnd, *s);
      redraw(hwnd);
      return old;
    }
    case TCM_GETIMAGELIST: return reinterpret_cast<LRESULT>(s->images);
    case TCM_SETIMAGELIST: {
      HIMAGELIST old = s->images;
      s->images = reinterpret_cast<HIMAGELIST>(lParam);
      layout(hwnd, *s);
      redraw(hwnd);
      return reinterpret_cast<LRESULT>(old);
    }
    // An image taken out of the list: the tabs after it follow, its own
    // tab has none.
    case TCM_REMOVEIMAGE: {
      int gone = static_cast<int>(wParam);
      if (!s->images || !ImageList_Remove(s->images, gone)) return 0;
      for (Tab& t : s->tabs)
        if (t.image == gone)
          t.image = -1;
        else if (t.image > gone)
          --t.image;
      layout(hwnd, *s);
      redraw(hwnd);
      return 0;
    }
    default: return DefWindowProcA(hwnd, msg, wParam, lParam);
  }
}

}  // namespace

WNDCLASSEXA tabControlClass() {
  return describeControl(WC_TABCONTROLA, tabProc, static_cast<int>(sizeof(LONG_PTR)), CS_DBLCLKS);
}

}  // namespace vlm::comctl
