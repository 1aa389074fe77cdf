/*
 * Measures, hit-tests and paints the part of a window outside its client area. frameInsets turns
 * the style bits into a thickness for each side, and the client area, caption, close button and
 * menu bar are derived from it, so layout, hit testing and drawing share the same numbers. The
 * menu bar is measured and drawn through one shared set of callbacks. Hit testing and painting
 * also read the window's stored client rectangle, so that must be brought up to date after a style
 * change before either runs.
 */
#include "paint/NonClient.h"

#include <algorithm>

#include "input/ThreadState.h"
#include "windows/WindowClasses.h"
#include "paint/ScrollBars.h"
#include "windows/Geometry.h"

namespace vlm::user {

namespace {

// Built on first use, so the hooks can be registered at any point of start-up; until then each
// callback is null.
MenuBarHooks& hooks() {
  static MenuBarHooks h;
  return h;
}

// WS_CAPTION is WS_BORDER and WS_DLGFRAME together, so both bits must be set; testing for either
// alone would give a merely bordered window a caption.
bool hasCaption(DWORD style) { return (style & WS_CAPTION) == WS_CAPTION; }

// The height callback is tested here, so code that got true may call it without a test of its own.
bool hasMenuBar(const Window& w) {
  return !w.isChild() && w.id != 0 && hooks().height && w.parent != proto::kMessageOnlyParent;
}


void drawClose(HDC dc, RECT r, bool enabled) {
  FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
  DrawEdge(dc, &r, EDGE_RAISED, BF_RECT);
  // An x of two diagonal strokes, two pixels wide.
  HBRUSH ink = GetSysColorBrush(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT);
  // Four pixels stay free on each side: a 16 by 14 button gets a 6 pixel x starting at column 5,
  // row 4. A button of 8 pixels or less gives no strokes, just the face.
  int size = std::min(r.right - r.left, r.bottom - r.top) - 8;
  int x0 = (r.left + r.right - size) / 2, y0 = (r.top + r.bottom - size) / 2;
  for (int i = 0; i < size; ++i) {
    RECT a{x0 + i, y0 + i, x0 + i + 2, y0 + i + 1};
    RECT b{x0 + size - 2 - i, y0 + i, x0 + size - i, y0 + i + 1};
    FillRect(dc, &a, ink);
    FillRect(dc, &b, ink);
  }
}

}  // namespace

HFONT frameFont(bool bold) {
  auto make = [](LONG weight) {
    LOGFONTA lf{};
    // A negative height asks for the height of the characters: 8 points at 96 dots per inch is
    // 10.67, rounded to 11.
    lf.lfHeight = -11;
    lf.lfWeight = weight;
    std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "MS Sans Serif");
    return CreateFontIndirectA(&lf);
  };
  // Both fonts are created once and shared by all callers, who must not delete them.
  static const HFONT normal = make(FW_NORMAL), heavy = make(FW_BOLD);
  return bold ? heavy : normal;
}

void setMenuBarHooks(const MenuBarHooks& h) { hooks() = h; }
const MenuBarHooks& menuBarHooks() { return hooks(); }

// The class style has the last word; without a callback a window may be closed.
bool frameMayClose(const Window& w) {
  if (w.cls->info.style & CS_NOCLOSE) return false;
  return !hooks().closable || hooks().closable(w.hwnd());
}

// The frame kinds exclude each other and the widest is tested first. A caption includes the
// WS_DLGFRAME bit, so a captioned window without a sizing frame gets the dialog frame's width.
// With a frame of 4, a client edge of 2 and a caption of 19, the result is 6 on three sides and 25
// at the top.
RECT frameInsets(DWORD style, DWORD exStyle) {
  int edge = 0;
  if (style & WS_THICKFRAME)
    edge = GetSystemMetrics(SM_CXFRAME);
  else if ((style & WS_DLGFRAME) || (exStyle & WS_EX_DLGMODALFRAME))
    edge = GetSystemMetrics(SM_CXDLGFRAME);
  else if (style & WS_BORDER)
    edge = GetSystemMetrics(SM_CXBORDER);
  if (exStyle & WS_EX_CLIENTEDGE) edge += GetSystemMetrics(SM_CXEDGE);
  else if (exStyle & WS_EX_STATICEDGE) edge += GetSystemMetrics(SM_CXBORDER);
  RECT r{edge, edge, edge, edge};
  if (hasCaption(style)) r.top += GetSystemMetrics(SM_CYCAPTION);
  return r;
}

RECT menuBarRect(const Window& w) {
  if (!hasMenuBar(w)) return RECT{};
  RECT f = frameInsets(w.style, w.exStyle);
  int width = w.width() - f.left - f.right;
  // The height is asked for the width between the insets, the same width clientOfFrame passes, so
  // the bar ends where the client area begins.
  int h = hooks().height(w.hwnd(), width);
  return RECT{f.left, f.top, f.left + width, f.top + h};
}

RECT clientOfFrame(const Window& w, const RECT& window) {
  RECT f = frameInsets(w.style, w.exStyle);
  RECT c{window.left + f.left, window.top + f.top, window.right - f.right, window.bottom - f.bottom};
  // This comes before the scroll bars are taken off, because the menu bar runs above the vertical
  // one and is measured at the full width.
  if (hasMenuBar(w)) c.top += hooks().height(w.hwnd(), c.right - c.left);
  if (w.style & WS_VSCROLL) c.right -= GetSystemMetrics(SM_CXVSCROLL);
  if (w.style & WS_HSCROLL) c.bottom -= GetSystemMetrics(SM_CYHSCROLL);
  // A window smaller than its frame gets an empty client area at the left or top inset, not one
  // with its sides crossed.
  c.right = std::max(c.left, c.right);
  c.bottom = std::max(c.top, c.bottom);
  return c;
}

RECT captionRect(const Window& w) {
  if (!hasCaption(w.style)) return RECT{};
  RECT f = frameInsets(w.style, w.exStyle);
  // The last row of the caption's height is left out, for the line paintFrame draws below the bar.
  // With a frame of 4 and a caption of 19, the bar covers rows 4 to 21 and the line is row 22.
  int top = f.top - GetSystemMetrics(SM_CYCAPTION);
  return RECT{f.left, top, w.width() - f.right, f.top - 1};
}

RECT closeButtonRect(const Window& w) {
  RECT c = captionRect(w);
  if (!(w.style & WS_SYSMENU) || c.right <= c.left) return RECT{};
  // Two pixels stay free above, below and to the right, and the button is two wider than high: an
  // 18 pixel bar gives a 16 by 14 button.
  int h = c.bottom - c.top - 4;
  return RECT{c.right - 2 - (h + 2), c.top + 2, c.right - 2, c.top + 2 + h};
}

LRESULT hitTestFrame(const Window& w, POINT screen) {
  POINT o = screenOrigin(w);
  POINT p{screen.x - o.x, screen.y - o.y};
  if (!inside(RECT{0, 0, w.width(), w.height()}, p)) return HTNOWHERE;
  if (inside(w.client, p)) return HTCLIENT;
  if (inside(windowScrollBarRect(w, SB_VERT), p)) return HTVSCROLL;
  if (inside(windowScrollBarRect(w, SB_HORZ), p)) return HTHSCROLL;
  if (inside(menuBarRect(w), p)) return HTMENU;
  // The button lies within the caption, so it must be tested first.
  if (inside(closeButtonRect(w), p)) return HTCLOSE;
  if (inside(captionRect(w), p)) return HTCAPTION;
  if (w.style & WS_THICKFRAME) {
    int e = GetSystemMetrics(SM_CXFRAME);
    // A corner point is near two sides at once, so the corners are tested before the sides. With a
    // frame of 4 in a window 100 wide, the point (98, 2) is the top right corner.
    bool left = p.x < e, right = p.x >= w.width() - e, top = p.y < e, bottom = p.y >= w.height() - e;
    if (top && left) return HTTOPLEFT;
    if (top && right) return HTTOPRIGHT;
    if (bottom && left) return HTBOTTOMLEFT;
    if (bottom && right) return HTBOTTOMRIGHT;
    if (left) return HTLEFT;
    if (right) return HTRIGHT;
    if (top) return HTTOP;
    if (bottom) return HTBOTTOM;
  }
  // What remains includes fixed borders, the line under the caption and the square between two
  // scroll bars.
  return HTBORDER;
}

void paintFrame(const WindowPtr& w) {
  HDC dc = GetWindowDC(w->hwnd());
  if (!dc) return;
  RECT all{0, 0, w->width(), w->height()};
  // The outer frame, from the outside in.
  RECT r = all;
  // The branches follow the order in frameInsets, so that what is drawn matches the width set
  // aside.
  if (w->style & WS_THICKFRAME) {
    DrawEdge(dc, &r, EDGE_RAISED, BF_RECT | BF_ADJUST);
    // DrawEdge has taken two pixels and shrunk the rectangle by them; a frame of 4 leaves two
    // rings to fill.
    int rest = GetSystemMetrics(SM_CXFRAME) - 2;
    for (int i = 0; i < rest; ++i) {
      FrameRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
      InflateRect(&r, -1, -1);
    }
  } else if ((w->style & WS_DLGFRAME) || (w->exStyle & WS_EX_DLGMODALFRAME)) {
    DrawEdge(dc, &r, EDGE_RAISED, BF_RECT | BF_ADJUST);
    FrameRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
    InflateRect(&r, -1, -1);
  } else if (w->style & WS_BORDER) {
    FrameRect(dc, &r, GetSysColorBrush(COLOR_WINDOWFRAME));
    InflateRect(&r, -1, -1);
  }
  if (hasCaption(w->style)) {
    RECT cap = captionRect(*w);
    bool active = threadState().active == w->handle;
    FillRect(dc, &cap, GetSysColorBrush(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION));
    RECT line{cap.left, cap.bottom, cap.right, cap.bottom + 1};
    FillRect(dc, &line, GetSysColorBrush(COLOR_BTNFACE));
    RECT text = cap;
    text.left += 4;
    RECT close = closeButtonRect(*w);
    // The title stops short of the button, and DrawTextA ends it with an ellipsis if it does not
    // fit.
    if (close.right > close.left) text.right = close.left - 2;
    HGDIOBJ oldFont = SelectObject(dc, frameFont(true));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
    DrawTextA(dc, w->title.c_str(), static_cast<int>(w->title.size()), &text,
              DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX | DT_END_ELLIPSIS);
    SelectObject(dc, oldFont);
    if (close.right > close.left) drawClose(dc, close, frameMayClose(*w));
  }
  RECT bar = menuBarRect(*w);
  if (bar.right > bar.left) hooks().paint(w->hwnd(), dc, bar);
  // The edges around the client area and its scroll bars.
  RECT inner = w->client;
  // The edge goes around the scroll bars as well as the client area, so the rectangle grows back
  // over them first.
  if (w->style & WS_VSCROLL) inner.right += GetSystemMetrics(SM_CXVSCROLL);
  if (w->style & WS_HSCROLL) inner.bottom += GetSystemMetrics(SM_CYHSCROLL);
  if (w->exStyle & WS_EX_CLIENTEDGE) {
    RECT e = inner;
    InflateRect(&e, GetSystemMetrics(SM_CXEDGE), GetSystemMetrics(SM_CYEDGE));
    DrawEdge(dc, &e, EDGE_SUNKEN, BF_RECT);
  } else if (w->exStyle & WS_EX_STATICEDGE) {
    RECT e = inner;
    InflateRect(&e, 1, 1);
    DrawEdge(dc, &e, BDR_SUNKENOUTER, BF_RECT);
  }
  bool enabled = !(w->style & WS_DISABLED);
  for (int which : {SB_VERT, SB_HORZ}) {
    RECT sb = windowScrollBarRect(*w, which);
    if (sb.right <= sb.left || sb.bottom <= sb.top) continue;
    const ScrollState& s = which == SB_VERT ? w->vscroll : w->hscroll;
    drawScrollBar(dc, layoutScrollBar(sb, which == SB_VERT, s), s, enabled, -1);
  }
  // Neither bar covers the square where they meet, so it is filled here.
  if ((w->style & WS_VSCROLL) && (w->style & WS_HSCROLL)) {
    RECT corner{w->client.right, w->client.bottom, w->client.right + GetSystemMetrics(SM_CXVSCROLL),
                w->client.bottom + GetSystemMetrics(SM_CYHSCROLL)};
    FillRect(dc, &corner, GetSysColorBrush(COLOR_BTNFACE));
  }
  // Giving the context back also records the drawn area for the display.
  ReleaseDC(w->hwnd(), dc);
}

}  // namespace vlm::user

BOOL WINAPI AdjustWindowRectEx(LPRECT lpRect, DWORD dwStyle, BOOL bMenu, DWORD dwExStyle) {
  if (!lpRect) return FALSE;
  RECT f = vlm::user::frameInsets(dwStyle, dwExStyle);
  lpRect->left -= f.left;
  lpRect->top -= f.top;
  lpRect->right += f.right;
  lpRect->bottom += f.bottom;
  // There is no window to measure a menu for, so one row is assumed, even if the real bar turns
  // out higher. Scroll bars are not counted.
  if (bMenu && !(dwStyle & WS_CHILD)) lpRect->top -= GetSystemMetrics(SM_CYMENU);
  return TRUE;
}

BOOL WINAPI AdjustWindowRect(LPRECT lpRect, DWORD dwStyle, BOOL bMenu) {
  return AdjustWindowRectEx(lpRect, dwStyle, bMenu, 0);
}
