// The button window procedure: push buttons (the default one framed),
// check boxes, radio buttons, group boxes, owner-drawn buttons (the parent
// draws them on WM_DRAWITEM) and buttons with a bitmap or an icon. The
// check state, the font, whether it is held down and the picture live in
// the window's extra bytes. A click is a press and a release over the
// button, the space bar, or BM_CLICK.
#include <vector>

#include "controls/Controls.h"
#include "dialogs/DialogState.h"
#include "kernel/asciicase.h"

namespace vlm::user {

namespace {

// Each slot is one LONG_PTR wide, so with 8-byte pointers the four sit at 0, 8, 16 and 24.
// buttonClass reserves exactly four; a fifth slot needs that count raised too, or its reads and
// writes fall outside the window's extra bytes.
constexpr int kCheckOffset = 0;
constexpr int kFontOffset = static_cast<int>(sizeof(LONG_PTR));
constexpr int kStateOffset = 2 * static_cast<int>(sizeof(LONG_PTR));
constexpr int kImageOffset = 3 * static_cast<int>(sizeof(LONG_PTR));
constexpr LONG_PTR kPushed = 1;
constexpr int kBoxSize = 13;  // a check box's square and a radio button's circle
constexpr int kTextGap = 4;

DWORD styleOf(HWND hwnd) { return static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE)); }
DWORD kindOf(HWND hwnd) { return styleOf(hwnd) & BS_TYPEMASK; }

// Decides which kinds have a check state at all. The BM_ messages use it to ignore the check slot
// for the others, and paint uses it to choose paintCheck.
bool keepsCheck(DWORD kind) {
  switch (kind) {
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON:
    case BS_3STATE:
    case BS_AUTO3STATE: return true;
    default: return false;
  }
}
bool isRadio(DWORD kind) { return kind == BS_RADIOBUTTON || kind == BS_AUTORADIOBUTTON; }

// The class name is tested before the kind, because the low style bits mean something else in
// other window classes. A name too long for the buffer is cut to 15 characters and so cannot equal
// "Button".
bool isAutoRadio(HWND hwnd) {
  char name[16];
  return GetClassNameA(hwnd, name, sizeof(name)) && equalsNoCase(name, "Button") &&
         kindOf(hwnd) == BS_AUTORADIOBUTTON;
}

// Sends the message instead of writing the slot, so the filtering and the repaint in BM_SETCHECK
// also apply when uncheckGroup changes a sibling.
void setCheck(HWND hwnd, WPARAM check) { SendMessageA(hwnd, BM_SETCHECK, check, 0); }
bool pushed(HWND hwnd) { return GetWindowLongPtrA(hwnd, kStateOffset) == kPushed; }

// The other automatic radio buttons of the button's group lose their check:
// the group runs from the last sibling with WS_GROUP at or before the button
// up to the next sibling with WS_GROUP.
void uncheckGroup(HWND button) {
  HWND parent = GetParent(button);
  if (!parent) return;
  std::vector<HWND> all;
  for (HWND h = GetWindow(parent, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT)) all.push_back(h);
  size_t at = 0;
  while (at < all.size() && all[at] != button) ++at;
  if (at == all.size()) return;
  // With siblings A (WS_GROUP), B, C and D (WS_GROUP) and C clicked, at is 2, first walks back to
  // 0, and the loop clears A and B and stops at D. If no sibling up to the button has WS_GROUP,
  // the group starts at index 0.
  size_t first = at;
  while (first > 0 && !(styleOf(all[first]) & WS_GROUP)) --first;
  for (size_t i = first; i < all.size(); ++i) {
    // The i > at test keeps the group's own first button, which has WS_GROUP itself, from ending
    // the walk.
    if (i > at && (styleOf(all[i]) & WS_GROUP)) break;
    if (i != at && isAutoRadio(all[i])) setCheck(all[i], BST_UNCHECKED);
  }
}

// The common end of a mouse click, the space bar and BM_CLICK. The automatic kinds update their
// check first, so a parent that reads it while handling BN_CLICKED gets the new value. The other
// kinds are only reported and keep the check they had.
void click(HWND hwnd) {
  if (!IsWindowEnabled(hwnd)) return;
  LONG_PTR check = GetWindowLongPtrA(hwnd, kCheckOffset);
  switch (kindOf(hwnd)) {
    case BS_AUTOCHECKBOX: setCheck(hwnd, check == BST_UNCHECKED ? BST_CHECKED : BST_UNCHECKED); break;
    // Cycles through unchecked 0, checked 1 and indeterminate 2, then back: (2 + 1) % 3 is 0.
    case BS_AUTO3STATE: setCheck(hwnd, static_cast<WPARAM>((check + 1) % 3)); break;
    case BS_AUTORADIOBUTTON:
      setCheck(hwnd, BST_CHECKED);
      uncheckGroup(hwnd);
      break;
    default: break;
  }
  notifyParent(hwnd, BN_CLICKED);
}

void setPushed(HWND hwnd, bool down) {
  // Mouse moves call this over and over while the button is held, so an unchanged state returns
  // before it causes a repaint.
  if (pushed(hwnd) == down) return;
  SetWindowLongPtrA(hwnd, kStateOffset, down ? kPushed : 0);
  InvalidateRect(hwnd, nullptr, TRUE);
}

bool under(HWND hwnd, LPARAM lParam) {
  RECT r;
  GetClientRect(hwnd, &r);
  // The casts to short keep the sign: with the capture held the mouse may be left of or above the
  // client area, and 0xFFFB must read as -5, not 65531. The right and bottom edges count as
  // outside.
  POINT p{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
  return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

std::string textOf(HWND hwnd) {
  char text[256] = "";
  GetWindowTextA(hwnd, text, sizeof text);
  return text;
}

void drawCheckMark(HDC dc, const RECT& box, COLORREF colour) {
  HPEN pen = CreatePen(PS_SOLID, 1, colour);
  HGDIOBJ old = SelectObject(dc, pen);
  // A tick seven pixels wide, three strokes thick.
  for (int i = 0; i < 3; ++i) {
    // LineTo leaves out its end point, so each stroke covers the x offsets 3 to 9: down from (3,5)
    // to (5,7), then up to (9,3).
    MoveToEx(dc, box.left + 3, box.top + 5 + i, nullptr);
    LineTo(dc, box.left + 5, box.top + 7 + i);
    LineTo(dc, box.left + 10, box.top + 2 + i);
  }
  SelectObject(dc, old);
  DeleteObject(pen);
}

void drawBox(HWND hwnd, HDC dc, const RECT& box, LONG_PTR check, bool down) {
  bool enabled = IsWindowEnabled(hwnd);
  if (isRadio(kindOf(hwnd))) {
    HPEN shadow = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
    HGDIOBJ oldPen = SelectObject(dc, shadow);
    // The pen and brush to put back are the ones returned by these first selections; the
    // selections for the dot below drop their return values.
    HGDIOBJ oldBrush = SelectObject(dc, GetSysColorBrush(down || !enabled ? COLOR_BTNFACE : COLOR_WINDOW));
    Ellipse(dc, box.left, box.top, box.right - 1, box.bottom - 1);
    if (check == BST_CHECKED) {
      SelectObject(dc, GetStockObject(NULL_PEN));
      SelectObject(dc, GetSysColorBrush(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
      // Offsets 4 to 9 in the 13-pixel box give a five-pixel dot with four pixels free on either
      // side.
      Ellipse(dc, box.left + 4, box.top + 4, box.left + 9, box.top + 9);
    }
    // The created pen must be out of the DC before it is deleted. The system colour brushes and
    // the stock pen are shared, so they are not deleted.
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(shadow);
    return;
  }
  RECT r = box;
  // BF_ADJUST shrinks r to the inside of the edge, so the fill below does not paint over it. The
  // tick is placed from the unchanged box.
  DrawEdge(dc, &r, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
  bool grey = down || !enabled || check == BST_INDETERMINATE;
  FillRect(dc, &r, GetSysColorBrush(grey ? COLOR_BTNFACE : COLOR_WINDOW));
  if (check != BST_UNCHECKED)
    drawCheckMark(dc, box, GetSysColor(check == BST_INDETERMINATE || !enabled ? COLOR_BTNSHADOW : COLOR_WINDOWTEXT));
}

void drawFocus(HWND hwnd, HDC dc, RECT r) {
  if (GetFocus() == hwnd) DrawFocusRect(dc, &r);
}

void paintPush(HWND hwnd, HDC dc, RECT r, bool down) {
  DWORD kind = kindOf(hwnd), style = styleOf(hwnd);
  HBRUSH face = controlBrush(hwnd, WM_CTLCOLORBTN, dc);
  FillRect(dc, &r, face ? face : GetSysColorBrush(COLOR_BTNFACE));
  RECT edge = r;
  if (kind == BS_DEFPUSHBUTTON) {
    FrameRect(dc, &edge, GetSysColorBrush(COLOR_WINDOWFRAME));
    // Moves the raised or sunken edge one pixel in, so that it does not cover the default button's
    // frame.
    InflateRect(&edge, -1, -1);
  }
  DrawEdge(dc, &edge, down ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT | (down ? BF_FLAT : 0));
  RECT content = r;
  // The caption or picture moves one pixel right and down while pressed; the focus rectangle is
  // taken from r and stays put.
  if (down) OffsetRect(&content, 1, 1);
  HANDLE image = reinterpret_cast<HANDLE>(GetWindowLongPtrA(hwnd, kImageOffset));
  if ((style & (BS_BITMAP | BS_ICON)) && image) {
    SIZE s = pictureSize(image, style & BS_ICON);
    drawPicture(dc, (content.left + content.right - s.cx) / 2, (content.top + content.bottom - s.cy) / 2, image,
                style & BS_ICON);
  } else {
    std::string text = textOf(hwnd);
    SetTextColor(dc, GetSysColor(IsWindowEnabled(hwnd) ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    DrawTextA(dc, text.c_str(), -1, &content, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
  }
  RECT focus = r;
  InflateRect(&focus, -4, -4);
  drawFocus(hwnd, dc, focus);
}

void paintCheck(HWND hwnd, HDC dc, RECT r, bool down) {
  HBRUSH back = controlBrush(hwnd, WM_CTLCOLORSTATIC, dc);
  FillRect(dc, &r, back);
  bool leftText = (styleOf(hwnd) & BS_LEFTTEXT) != 0;
  // Centres the box: in a client area 21 pixels high, (0 + 21 - 13) / 2 gives 4, so it spans 4 to
  // 17.
  int top = (r.top + r.bottom - kBoxSize) / 2;
  RECT box = leftText ? RECT{r.right - kBoxSize, top, r.right, top + kBoxSize} : RECT{r.left, top, r.left + kBoxSize, top + kBoxSize};
  drawBox(hwnd, dc, box, GetWindowLongPtrA(hwnd, kCheckOffset), down);
  RECT text = r;
  if (leftText)
    text.right -= kBoxSize + kTextGap;
  else
    text.left += kBoxSize + kTextGap;
  std::string s = textOf(hwnd);
  if (!IsWindowEnabled(hwnd)) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
  UINT format = (styleOf(hwnd) & BS_MULTILINE) ? DT_WORDBREAK : DT_SINGLELINE | DT_VCENTER;
  DrawTextA(dc, s.c_str(), -1, &text, format);
  // The focus rectangle goes round the text.
  RECT measured = text;
  DrawTextA(dc, s.c_str(), -1, &measured, format | DT_CALCRECT);
  // Moves the measured rectangle to where DT_VCENTER put the line: text 13 high in an area 21 high
  // moves down by 4. Wrapped text starts at the top and needs no shift.
  if (!(format & DT_WORDBREAK)) OffsetRect(&measured, 0, (text.bottom - text.top - (measured.bottom - measured.top)) / 2);
  InflateRect(&measured, 1, 1);
  IntersectRect(&measured, &measured, &r);
  drawFocus(hwnd, dc, measured);
}

void paintGroup(HWND hwnd, HDC dc, RECT r) {
  HBRUSH back = controlBrush(hwnd, WM_CTLCOLORSTATIC, dc);
  std::string s = textOf(hwnd);
  TEXTMETRICA tm{};
  GetTextMetricsA(dc, &tm);
  RECT frame = r;
  // Lowers the frame's top to the middle of the caption's line: with a tmHeight of 13 it starts 6
  // pixels down.
  frame.top += tm.tmHeight / 2;
  DrawEdge(dc, &frame, EDGE_ETCHED, BF_RECT);
  if (s.empty()) return;
  RECT text{r.left + 8, r.top, r.right - 8, r.top + tm.tmHeight};
  RECT measured = text;
  DrawTextA(dc, s.c_str(), -1, &measured, DT_SINGLELINE | DT_CALCRECT);
  // Two more pixels on each side make the filled patch cut a gap in the frame's top line slightly
  // wider than the caption, which is then drawn into it.
  measured.left -= 2, measured.right += 2;
  FillRect(dc, &measured, back);
  if (!IsWindowEnabled(hwnd)) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
  DrawTextA(dc, s.c_str(), -1, &text, DT_SINGLELINE);
}

void paint(HWND hwnd) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  RECT r;
  GetClientRect(hwnd, &r);
  DWORD kind = kindOf(hwnd);
  bool down = pushed(hwnd);
  if (kind == BS_OWNERDRAW) {
    UINT state = (down ? ODS_SELECTED : 0) | (GetFocus() == hwnd ? ODS_FOCUS : 0) | (IsWindowEnabled(hwnd) ? 0 : ODS_DISABLED);
    ownerDraw(hwnd, ODT_BUTTON, dc, ODA_DRAWENTIRE, state);
    EndPaint(hwnd, &ps);
    return;
  }
  HGDIOBJ oldFont = SelectObject(dc, controlFont(reinterpret_cast<HGDIOBJ>(GetWindowLongPtrA(hwnd, kFontOffset))));
  SetBkMode(dc, TRANSPARENT);
  if (kind == BS_GROUPBOX)
    paintGroup(hwnd, dc, r);
  else if (keepsCheck(kind))
    paintCheck(hwnd, dc, r, down);
  else
    paintPush(hwnd, dc, r, down);
  SelectObject(dc, oldFont);
  EndPaint(hwnd, &ps);
}

LRESULT dialogCode(HWND hwnd) {
  DWORD kind = kindOf(hwnd);
  if (kind == BS_GROUPBOX) return DLGC_STATIC;
  if (kind == BS_DEFPUSHBUTTON) return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
  // An owner-drawn button is never the dialog's default: making it one
  // would change its style to a plain push button and end its drawing.
  if (kind == BS_PUSHBUTTON) return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
  if (isRadio(kind)) return DLGC_BUTTON | DLGC_RADIOBUTTON;
  return DLGC_BUTTON;
}

// A focused push button is its dialog's default meanwhile.
void focusChanged(HWND hwnd, HWND focus) {
  // dialogCode serves as the test, so only BS_PUSHBUTTON and BS_DEFPUSHBUTTON take part. The focus
  // argument is the button itself when it gains the focus and the window taking over when it loses
  // it.
  if (dialogCode(hwnd) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON))
    updateDefaultButton(dialogOf(GetParent(hwnd)), focus);
}

LRESULT CALLBACK buttonProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case BM_GETCHECK:
      return keepsCheck(kindOf(hwnd)) ? GetWindowLongPtrA(hwnd, kCheckOffset) : BST_UNCHECKED;
    case BM_SETCHECK: {
      DWORD kind = kindOf(hwnd);
      if (!keepsCheck(kind)) return 0;
      // Only three-state boxes show the third state; the others take it as checked.
      WPARAM check = wParam & 3;
      if (check == BST_INDETERMINATE && kind != BS_3STATE && kind != BS_AUTO3STATE)
        check = BST_CHECKED;
      if (GetWindowLongPtrA(hwnd, kCheckOffset) == static_cast<LONG_PTR>(check)) return 0;
      SetWindowLongPtrA(hwnd, kCheckOffset, static_cast<LONG_PTR>(check));
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    }
    case BM_GETSTATE:
      // The check values stay below the two flags, so they combine without overlap: a checked,
      // pressed and focused box gives 1 | 4 | 8 = 13.
      return (keepsCheck(kindOf(hwnd)) ? GetWindowLongPtrA(hwnd, kCheckOffset) : 0) | (pushed(hwnd) ? BST_PUSHED : 0) |
             (GetFocus() == hwnd ? BST_FOCUS : 0);
    case BM_SETSTATE: setPushed(hwnd, wParam != 0); return 0;
    case BM_SETSTYLE: {
      DWORD style = (styleOf(hwnd) & ~static_cast<DWORD>(BS_TYPEMASK)) | (static_cast<DWORD>(wParam) & BS_TYPEMASK);
      SetWindowLongA(hwnd, GWL_STYLE, static_cast<LONG>(style));
      if (lParam) InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    }
    case BM_GETIMAGE: return GetWindowLongPtrA(hwnd, kImageOffset);
    case BM_SETIMAGE: {
      // The previous handle goes back to the sender; the button does not delete it.
      LONG_PTR old = SetWindowLongPtrA(hwnd, kImageOffset, static_cast<LONG_PTR>(lParam));
      InvalidateRect(hwnd, nullptr, TRUE);
      return old;
    }
    case BM_CLICK: click(hwnd); return 0;
    case WM_GETDLGCODE: return dialogCode(hwnd);
    case WM_NCHITTEST:
      // A group box frames other controls: the mouse goes through it to them.
      if (kindOf(hwnd) == BS_GROUPBOX) return HTTRANSPARENT;
      return DefWindowProcA(hwnd, msg, wParam, lParam);
    case WM_LBUTTONDBLCLK:
      // The remaining kinds fall through to the press below, so the second press of a quick double
      // click still counts as a click of its own.
      if (isRadio(kindOf(hwnd)) || kindOf(hwnd) == BS_OWNERDRAW || (styleOf(hwnd) & BS_NOTIFY)) {
        notifyParent(hwnd, BN_DOUBLECLICKED);
        return 0;
      }
      [[fallthrough]];
    case WM_LBUTTONDOWN:
      if (kindOf(hwnd) == BS_GROUPBOX) return 0;
      SetCapture(hwnd);
      SetFocus(hwnd);
      setPushed(hwnd, true);
      return 0;
    case WM_MOUSEMOVE:
      if (GetCapture() == hwnd) setPushed(hwnd, under(hwnd, lParam));
      return 0;
    case WM_LBUTTONUP:
      if (GetCapture() != hwnd) return 0;
      ReleaseCapture();
      // The capture and the pressed state are cleared before click, because the parent may open a
      // dialog or destroy the window while it handles BN_CLICKED.
      setPushed(hwnd, false);
      if (under(hwnd, lParam)) click(hwnd);
      return 0;
    // When the capture goes elsewhere the press is dropped, and a later release without the
    // capture does not click.
    case WM_CAPTURECHANGED: setPushed(hwnd, false); return 0;
    case WM_KEYDOWN:
      // Bit 30 is set when the key was already down, so auto-repeat does not press the button
      // again.
      if (wParam == VK_SPACE && !(lParam & (1 << 30))) setPushed(hwnd, true);
      return 0;
    case WM_KEYUP:
      if (wParam == VK_SPACE && pushed(hwnd)) {
        setPushed(hwnd, false);
        click(hwnd);
      }
      return 0;
    case WM_CHAR: return 0;
    case WM_SETFOCUS:
      InvalidateRect(hwnd, nullptr, TRUE);
      focusChanged(hwnd, hwnd);
      if (styleOf(hwnd) & BS_NOTIFY) notifyParent(hwnd, BN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      // Drops a press made with the space bar, whose release will go to another window. A mouse
      // press is left to the capture.
      if (pushed(hwnd) && GetCapture() != hwnd) setPushed(hwnd, false);
      InvalidateRect(hwnd, nullptr, TRUE);
      focusChanged(hwnd, reinterpret_cast<HWND>(wParam));
      if (styleOf(hwnd) & BS_NOTIFY) notifyParent(hwnd, BN_KILLFOCUS);
      return 0;
    case WM_ENABLE: InvalidateRect(hwnd, nullptr, TRUE); return 0;
    case WM_SETTEXT: {
      // The default procedure stores the text that textOf reads back, so the repaint is asked for
      // after it.
      LRESULT r = DefWindowProcA(hwnd, msg, wParam, lParam);
      InvalidateRect(hwnd, nullptr, TRUE);
      return r;
    }
    case WM_PAINT: paint(hwnd); return 0;
    case WM_SETFONT:
      SetWindowLongPtrA(hwnd, kFontOffset, static_cast<LONG_PTR>(wParam));
      if (LOWORD(lParam)) InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_GETFONT: return GetWindowLongPtrA(hwnd, kFontOffset);
    default: return DefWindowProcA(hwnd, msg, wParam, lParam);
  }
}

}  // namespace

WNDCLASSEXA buttonClass() {
  return controlClass("Button", buttonProc, CS_DBLCLKS | CS_VREDRAW | CS_HREDRAW, 4 * static_cast<int>(sizeof(LONG_PTR)));
}

}  // namespace vlm::user
