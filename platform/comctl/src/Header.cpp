// The header control ("SysHeader32"): a row of items side by side, each a
// raised button with a text (and an image) as wide as the item's width.
// With HDS_BUTTONS a press and release on an item tells the parent
// HDN_ITEMCLICKA; a drag of the divider at an item's right edge changes
// its width (shown as it goes, taken when the button is let go), a double
// click on a divider tells HDN_DIVIDERDBLCLICKA. The list view keeps one as
// its column headings.
#include <algorithm>
#include <string>
#include <vector>

#include "ControlClasses.h"
#include "ControlSupport.h"

namespace vlm::comctl {

namespace {

constexpr int kDividerSlop = 3;  // a divider is hit this far either side
constexpr int kTextMargin = 6;

struct Item {
  std::string text;
  int width = 0;
  int fmt = HDF_LEFT | HDF_STRING;
  LPARAM param = 0;
  int image = -1;
  HBITMAP bitmap = nullptr;
};

struct Header {
  std::vector<Item> items;
  // The font and the image list are borrowed: the header keeps the handles and does not destroy
  // them.
  HFONT font = nullptr;
  HIMAGELIST images = nullptr;
  int pressed = -1;           // the item a press went down on
  bool pressedInside = false;  // the pointer is still on it
  int tracking = -1;          // the item whose divider is dragged
  // Where the drag began, the width the item had then, and the width shown now. The item's own
  // width stays as it was until the button is let go.
  int trackFromX = 0, trackFromWidth = 0, trackWidth = 0;
  int calls = 0;  // see ControlState.h
  bool gone = false;
};

DWORD styleOf(HWND hwnd) { return static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE)); }
bool valid(const Header& h, int i) { return i >= 0 && i < static_cast<int>(h.items.size()); }

// While a divider is dragged its item takes trackWidth here, so painting and hit tests follow the
// pointer before the new width is stored.
int widthOf(const Header& h, int i) {
  return i == h.tracking ? h.trackWidth : h.items[static_cast<size_t>(i)].width;
}

RECT itemRect(HWND hwnd, const Header& h, int i) {
  RECT c{};
  GetClientRect(hwnd, &c);
  int left = 0;
  // The items lie side by side from 0, so the left edge is the sum of the widths before: with
  // widths 50 and 80, item 1 runs from 50 to 130. i must be valid.
  for (int k = 0; k < i; ++k) left += widthOf(h, k);
  return RECT{left, 0, left + widthOf(h, i), c.bottom};
}

int height(HWND hwnd, const Header& h) { return fontMetrics(hwnd, h.font).tmHeight + 6; }

// The item under a point and what of it.
int hitTest(HWND hwnd, const Header& h, POINT p, UINT* flags) {
  RECT c{};
  GetClientRect(hwnd, &c);
  *flags = 0;
  if (p.x < 0) *flags |= HHT_TOLEFT;
  if (p.x >= c.right) *flags |= HHT_TORIGHT;
  if (p.y < 0) *flags |= HHT_ABOVE;
  if (p.y >= c.bottom) *flags |= HHT_BELOW;
  if (*flags) return -1;
  // A divider first, the rightmost one near the point (so an item of no
  // width is found too).
  int n = static_cast<int>(h.items.size());
  // With widths 50, 0 and 80 the dividers lie at 50, 50 and 130. A point at x 52 meets item 1
  // first, which has no width and so answers HHT_ONDIVOPEN. Going from the left, item 0 would take
  // the hit and the mouse could not open item 1 again.
  for (int i = n - 1; i >= 0; --i) {
    RECT r = itemRect(hwnd, h, i);
    if (p.x >= r.right - kDividerSlop && p.x <= r.right + kDividerSlop) {
      *flags = r.right == r.left ? HHT_ONDIVOPEN : HHT_ONDIVIDER;
      return i;
    }
  }
  // Only points away from the dividers get here. An item with another on its left and a width of 7
  // or less has none: the two dividers cover it.
  for (int i = 0; i < n; ++i) {
    RECT r = itemRect(hwnd, h, i);
    if (p.x >= r.left && p.x < r.right) {
      *flags = HHT_ONHEADER;
      return i;
    }
  }
  *flags = HHT_NOWHERE;
  return -1;
}

// Returns the parent's answer, which callers about to change something read as a refusal when it
// is not zero. The parent may destroy the control or alter its items meanwhile, so h.gone and
// indexes need a new check afterwards.
LRESULT notifyItem(HWND hwnd, UINT code, int i, HDITEMA* item = nullptr) {
  NMHEADERA nm{};
  nm.iItem = i;
  nm.iButton = 0;
  nm.pitem = item;
  return notifyParent(hwnd, code, &nm.hdr);
}

// ---- drawing ----

void drawItem(HWND hwnd, const Header& h, HDC dc, int i) {
  const Item& it = h.items[static_cast<size_t>(i)];
  RECT r = itemRect(hwnd, h, i);
  bool down = i == h.pressed && h.pressedInside;
  FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
  RECT edge = r;
  DrawEdge(dc, &edge, down ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT | (down ? BF_FLAT : BF_SOFT));
  RECT inner{r.left + kTextMargin, r.top + 1, r.right - kTextMargin, r.bottom - 1};
  if (down) OffsetRect(&inner, 1, 1);
  int cx = 0, cy = 0;
  // The image is drawn when its whole width fits. GetIconSize fails for a list that is gone, so a
  // stale handle just leaves the image out. An image 16 wide starts 6 from the item's left edge
  // and the text area 25 from it (6 + 16 + 3).
  if ((it.fmt & HDF_IMAGE) && it.image >= 0 && ImageList_GetIconSize(h.images, &cx, &cy) &&
      inner.right - inner.left >= cx) {
    ImageList_Draw(h.images, it.image, dc, inner.left, inner.top + (inner.bottom - inner.top - cy) / 2,
                   ILD_TRANSPARENT);
    inner.left += cx + kTextMargin / 2;
  }
  if (!(it.fmt & HDF_STRING) || it.text.empty() || inner.right <= inner.left) return;
  UINT align = (it.fmt & HDF_JUSTIFYMASK) == HDF_RIGHT ? DT_RIGHT : (it.fmt & HDF_JUSTIFYMASK) == HDF_CENTER ? DT_CENTER : DT_LEFT;
  SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
  SetBkMode(dc, TRANSPARENT);
  DrawTextA(dc, it.text.c_str(), static_cast<int>(it.text.size()), &inner,
            align | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
}

void paint(HWND hwnd, Header& h) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  HGDIOBJ oldFont = SelectObject(dc, vlm::user::controlFont(h.font));
  RECT c{};
  GetClientRect(hwnd, &c);
  int right = 0;
  for (int i = 0; i < static_cast<int>(h.items.size()); ++i) {
    RECT r = itemRect(hwnd, h, i);
    // Taken for items outside the update area too, as the empty heading begins at the last item's
    // right edge.
    right = r.right;
    RECT hit{};
    if (IntersectRect(&hit, &r, &ps.rcPaint)) drawItem(hwnd, h, dc, i);
  }
  // What lies right of the last item is an empty heading.
  RECT rest{right, 0, std::max(right, static_cast<int>(c.right)), c.bottom};
  if (rest.right > rest.left) {
    FillRect(dc, &rest, GetSysColorBrush(COLOR_BTNFACE));
    DrawEdge(dc, &rest, EDGE_RAISED, BF_RECT | BF_SOFT);
  }
  SelectObject(dc, oldFont);
  EndPaint(hwnd, &ps);
}

// ---- items ----

void store(Item& it, const HDITEMA& in) {
  // Members not named in the mask keep their value, so an inserted item falls back on the defaults
  // of Item. A negative width becomes 0.
  if (in.mask & HDI_WIDTH) it.width = std::max(0, in.cxy);
  // The text is copied, so the caller's buffer may go afterwards; a null or callback text is kept
  // as an empty one.
  if (in.mask & HDI_TEXT) it.text = in.pszText && in.pszText != LPSTR_TEXTCALLBACKA ? in.pszText : "";
  if (in.mask & HDI_FORMAT) it.fmt = in.fmt;
  if (in.mask & HDI_LPARAM) it.param = in.lParam;
  if (in.mask & HDI_IMAGE) it.image = in.iImage;
  if (in.mask & HDI_BITMAP) it.bitmap = in.hbm;
}

void fetch(const Header& h, int i, HDITEMA& out) {
  const Item& it = h.items[static_cast<size_t>(i)];
  // The stored width, even while a drag shows another.
  if (out.mask & HDI_WIDTH) out.cxy = it.width;
  if (out.mask & HDI_TEXT) copyText(it.text, out.pszText, out.cchTextMax);
  if (out.mask & HDI_FORMAT) out.fmt = it.fmt;
  if (out.mask & HDI_LPARAM) out.lParam = it.param;
  if (out.mask & HDI_IMAGE) out.iImage = it.image;
  if (out.mask & HDI_BITMAP) out.hbm = it.bitmap;
  if (out.mask & HDI_ORDER) out.iOrder = i;
}

// HDM_SETITEMA: the parent may refuse the change.
LRESULT setItem(HWND hwnd, Header& h, int i, const HDITEMA* in) {
  if (!valid(h, i) || !in) return FALSE;
  // The parent is handed a copy, so a member it overwrites there does not change what is stored
  // from `in`.
  HDITEMA copy = *in;
  if (notifyItem(hwnd, HDN_ITEMCHANGINGA, i, &copy) || h.gone || !valid(h, i)) return FALSE;
  store(h.items[static_cast<size_t>(i)], *in);
  InvalidateRect(hwnd, nullptr, TRUE);
  // Comes after the redraw request because the window may be gone once the parent has been told; h
  // is not touched after it.
  notifyItem(hwnd, HDN_ITEMCHANGEDA, i, &copy);
  return TRUE;
}

// ---- mouse ----

void press(HWND hwnd, Header& h, POINT p) {
  UINT flags = 0;
  int i = hitTest(hwnd, h, p, &flags);
  if (i < 0) return;
  // Dividers come before the style check, so widths can be dragged without HDS_BUTTONS.
  if (flags & (HHT_ONDIVIDER | HHT_ONDIVOPEN)) {
    HDITEMA item{};
    item.mask = HDI_WIDTH;
    item.cxy = h.items[static_cast<size_t>(i)].width;
    if (notifyItem(hwnd, HDN_BEGINTRACKA, i, &item) || h.gone || !valid(h, i)) return;
    h.tracking = i;
    h.trackFromX = p.x;
    h.trackFromWidth = h.trackWidth = h.items[static_cast<size_t>(i)].width;
    // With the capture, moves and the button's release still come here when the pointer leaves the
    // window.
    SetCapture(hwnd);
    return;
  }
  if (!(styleOf(hwnd) & HDS_BUTTONS)) return;
  h.pressed = i;
  h.pressedInside = true;
  SetCapture(hwnd);
  InvalidateRect(hwnd, nullptr, TRUE);
}

void move(HWND hwnd, Header& h, POINT p) {
  if (h.tracking >= 0) {
    // Reckoned from where the drag began, not from the last move: a press at x 130 on a width of
    // 80 gives 50 at x 100, and 0 at x 40, where the sum is -10.
    int width = std::max(0, h.trackFromWidth + p.x - h.trackFromX);
    if (width == h.trackWidth) return;
    HDITEMA item{};
    item.mask = HDI_WIDTH;
    item.cxy = width;
    // A refusal leaves the last accepted width on show, and the drag goes on.
    if (notifyItem(hwnd, HDN_TRACKA, h.tracking, &item) || h.gone) return;
    h.trackWidth = width;
    InvalidateRect(hwnd, nullptr, TRUE);
    return;
  }
  if (h.pressed < 0) return;
  RECT r = itemRect(hwnd, h, h.pressed);
  bool inside = PtInRect(&r, p) != FALSE;
  if (inside == h.pressedInside) return;
  h.pressedInside = inside;
  InvalidateRect(hwnd, nullptr, TRUE);
}

// The end of a press or a drag; `done` when the button was let go (not the
// capture taken away).
void release(HWND hwnd, Header& h, bool done) {
  if (h.tracking >= 0) {
    int i = h.tracking, width = h.trackWidth;
    // Cleared before ReleaseCapture, which sends WM_CAPTURECHANGED back into release at once: that
    // inner call finds no drag or press and returns, so the end is told once. The press below
    // keeps the same order.
    h.tracking = -1;
    if (GetCapture() == hwnd) ReleaseCapture();
    HDITEMA item{};
    item.mask = HDI_WIDTH;
    item.cxy = width;
    notifyItem(hwnd, HDN_ENDTRACKA, i, &item);
    if (!h.gone && done && width != h.items[static_cast<size_t>(i)].width) setItem(hwnd, h, i, &item);
    // setItem redraws only if it stored the width; after a refusal or a lost capture this brings
    // back the old one.
    if (!h.gone) InvalidateRect(hwnd, nullptr, TRUE);
    return;
  }
  if (h.pressed < 0) return;
  int i = h.pressed;
  bool click = done && h.pressedInside;
  h.pressed = -1;
  h.pressedInside = false;
  if (GetCapture() == hwnd) ReleaseCapture();
  InvalidateRect(hwnd, nullptr, TRUE);
  if (click) notifyItem(hwnd, HDN_ITEMCLICKA, i);
}

void doubleClick(HWND hwnd, Header& h, POINT p) {
  UINT flags = 0;
  int i = hitTest(hwnd, h, p, &flags);
  if (i < 0) return;
  if (flags & (HHT_ONDIVIDER | HHT_ONDIVOPEN)) {
    notifyItem(hwnd, HDN_DIVIDERDBLCLICKA, i);
    return;
  }
  notifyItem(hwnd, HDN_ITEMDBLCLICKA, i);
  // Windows sends WM_LBUTTONDBLCLK in place of the second WM_LBUTTONDOWN, so the press has to
  // start here for its release to count as a click too.
  if (!h.gone) press(hwnd, h, p);
}

// ---- the procedure ----

LRESULT headerMessage(HWND hwnd, Header& h, UINT msg, WPARAM wParam, LPARAM lParam) {
  int i = static_cast<int>(wParam);
  switch (msg) {
    case HDM_GETITEMCOUNT: return static_cast<LRESULT>(h.items.size());
    case HDM_INSERTITEMA: {
      auto* in = reinterpret_cast<const HDITEMA*>(lParam);
      if (!in || i < 0) return -1;
      // An index past the end appends: 99 with 3 items gives 3, which is also the answer.
      i = std::min(i, static_cast<int>(h.items.size()));
      Item it;
      store(it, *in);
      h.items.insert(h.items.begin() + i, std::move(it));
      InvalidateRect(hwnd, nullptr, TRUE);
      return i;
    }
    case HDM_DELETEITEM:
      if (!valid(h, i)) return FALSE;
      h.items.erase(h.items.begin() + i);
      if (h.pressed >= static_cast<int>(h.items.size())) h.pressed = -1;
      if (h.tracking >= static_cast<int>(h.items.size())) h.tracking = -1;
      InvalidateRect(hwnd, nullptr, TRUE);
      return TRUE;
    case HDM_GETITEMA: {
      auto* out = reinterpret_cast<HDITEMA*>(lParam);
      if (!valid(h, i) || !out) return FALSE;
      fetch(h, i, *out);
      return TRUE;
    }
    case HDM_SETITEMA: return setItem(hwnd, h, i, reinterpret_cast<const HDITEMA*>(lParam));
    case HDM_LAYOUT: {
      auto* layout = reinterpret_cast<HDLAYOUT*>(lParam);
      if (!layout || !layout->prc || !layout->pwpos) return FALSE;
      RECT& r = *layout->prc;
      // Tells the caller where the header should go without moving it. With a rectangle from top 0
      // and a height of 22, the header gets 0 to 22 and the rectangle's top becomes 22; a hidden
      // header takes nothing.
      int cy = (styleOf(hwnd) & HDS_HIDDEN) ? 0 : height(hwnd, h);
      *layout->pwpos = WINDOWPOS{hwnd, nullptr, r.left, r.top, r.right - r.left, cy, SWP_NOZORDER | SWP_NOACTIVATE};
      r.top += cy;
      return TRUE;
    }
    case HDM_HITTEST: {
      auto* info = reinterpret_cast<HDHITTESTINFO*>(lParam);
      if (!info) return -1;
      info->iItem = hitTest(hwnd, h, info->pt, &info->flags);
      return info->iItem;
    }
    case HDM_GETITEMRECT: {
      auto* out = reinterpret_cast<RECT*>(lParam);
      if (!valid(h, i) || !out) return FALSE;
      *out = itemRect(hwnd, h, i);
      return TRUE;
    }
    case HDM_SETIMAGELIST: {
      // The old list goes back to the caller and is not destroyed.
      HIMAGELIST old = h.images;
      h.images = reinterpret_cast<HIMAGELIST>(lParam);
      InvalidateRect(hwnd, nullptr, TRUE);
      return reinterpret_cast<LRESULT>(old);
    }
    case HDM_GETIMAGELIST: return reinterpret_cast<LRESULT>(h.images);
    default: return -2;  // not a header message
  }
}

LRESULT CALLBACK headerProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  vlm::user::HeldState<Header> held(hwnd);
  Header* h = held.get();
  if (msg == WM_NCCREATE) {
    vlm::user::HeldState<Header>::attach(hwnd, new Header);
    return DefWindowProcA(hwnd, msg, wParam, lParam);
  }
  if (!h) return DefWindowProcA(hwnd, msg, wParam, lParam);
  // The messages whose lParam points to the sender's data.
  if ((msg == HDM_INSERTITEMA || msg == HDM_GETITEMA || msg == HDM_SETITEMA || msg == HDM_LAYOUT ||
       msg == HDM_HITTEST || msg == HDM_GETITEMRECT) &&
      fromAnotherProcess())
    return 0;
  if (msg >= HDM_FIRST && msg <= HDM_GETIMAGELIST) {
    LRESULT r = headerMessage(hwnd, *h, msg, wParam, lParam);
    // -1 is a true answer (a failed insert, a missed hit test), so -2 marks the messages that go
    // on to the switch below.
    if (r != -2) return r;
  }
  switch (msg) {
    case WM_NCDESTROY:
      held.detach(hwnd);
      return DefWindowProcA(hwnd, msg, wParam, lParam);
    case WM_PAINT: paint(hwnd, *h); return 0;
    case WM_ERASEBKGND: return 1;  // the paint covers everything
    case WM_SETFONT:
      h->font = reinterpret_cast<HFONT>(wParam);
      if (LOWORD(lParam)) InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(h->font);
    case WM_LBUTTONDOWN: press(hwnd, *h, pointOf(lParam)); return 0;
    case WM_LBUTTONDBLCLK: doubleClick(hwnd, *h, pointOf(lParam)); return 0;
    case WM_MOUSEMOVE: move(hwnd, *h, pointOf(lParam)); return 0;
    case WM_LBUTTONUP: release(hwnd, *h, true); return 0;
    case WM_CAPTURECHANGED:
      // lParam is the window that takes the capture; another one taking it ends the drag without
      // storing the width.
      if (reinterpret_cast<HWND>(lParam) != hwnd) release(hwnd, *h, false);
      return 0;
    case WM_SETCURSOR: {
      // WM_SETCURSOR carries no point, so the pointer's place is asked for.
      POINT p{};
      GetCursorPos(&p);
      ScreenToClient(hwnd, &p);
      UINT flags = 0;
      if (reinterpret_cast<HWND>(wParam) == hwnd && hitTest(hwnd, *h, p, &flags) >= 0 &&
          (flags & (HHT_ONDIVIDER | HHT_ONDIVOPEN))) {
        SetCursor(LoadCursorA(nullptr, IDC_SIZEWE));
        return TRUE;
      }
      return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
    default: return DefWindowProcA(hwnd, msg, wParam, lParam);
  }
}

}  // namespace

// The extra bytes have room for one pointer, the window's Header.
WNDCLASSEXA headerClass() {
  return describeControl(WC_HEADERA, headerProc, static_cast<int>(sizeof(LONG_PTR)));
}

}  // namespace vlm::comctl
