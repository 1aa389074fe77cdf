// The button window procedure. The check state, the font and whether it is
// held down live in the window's extra bytes. A click is a press and a
// release over the button (or BM_CLICK); a push button is drawn raised, or
// sunken while held, with its text centred.
#include <vector>

#include "controls/Controls.h"
#include "kernel/asciicase.h"

namespace vlm::user {

namespace {

constexpr int kCheckOffset = 0;
constexpr int kFontOffset = static_cast<int>(sizeof(LONG_PTR));
constexpr int kStateOffset = 2 * static_cast<int>(sizeof(LONG_PTR));
constexpr LONG_PTR kPushed = 1;

DWORD styleOf(HWND hwnd) { return static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE)); }
DWORD kindOf(HWND hwnd) { return styleOf(hwnd) & BS_TYPEMASK; }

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

bool isAutoRadio(HWND hwnd) {
  char name[16];
  return GetClassNameA(hwnd, name, sizeof(name)) && equalsNoCase(name, "Button") &&
         kindOf(hwnd) == BS_AUTORADIOBUTTON;
}

void setCheck(HWND hwnd, WPARAM check) { SendMessageA(hwnd, BM_SETCHECK, check, 0); }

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
  size_t first = at;
  while (first > 0 && !(styleOf(all[first]) & WS_GROUP)) --first;
  for (size_t i = first; i < all.size(); ++i) {
    if (i > at && (styleOf(all[i]) & WS_GROUP)) break;
    if (i != at && isAutoRadio(all[i])) setCheck(all[i], BST_UNCHECKED);
  }
}

void click(HWND hwnd) {
  if (!IsWindowEnabled(hwnd)) return;
  LONG_PTR check = GetWindowLongPtrA(hwnd, kCheckOffset);
  switch (kindOf(hwnd)) {
    case BS_AUTOCHECKBOX: setCheck(hwnd, check == BST_UNCHECKED ? BST_CHECKED : BST_UNCHECKED); break;
    case BS_AUTO3STATE: setCheck(hwnd, static_cast<WPARAM>((check + 1) % 3)); break;
    case BS_AUTORADIOBUTTON:
      setCheck(hwnd, BST_CHECKED);
      uncheckGroup(hwnd);
      break;
    default: break;
  }
  if (HWND parent = GetParent(hwnd))
    SendMessageA(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(hwnd), BN_CLICKED),
                 reinterpret_cast<LPARAM>(hwnd));
}

void setPushed(HWND hwnd, bool pushed) {
  if ((GetWindowLongPtrA(hwnd, kStateOffset) == kPushed) == pushed) return;
  SetWindowLongPtrA(hwnd, kStateOffset, pushed ? kPushed : 0);
  InvalidateRect(hwnd, nullptr, TRUE);
}

bool under(HWND hwnd, LPARAM lParam) {
  RECT r;
  GetClientRect(hwnd, &r);
  POINT p{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
  return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

void paint(HWND hwnd) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  RECT r;
  GetClientRect(hwnd, &r);
  DWORD kind = kindOf(hwnd);
  bool pushed = GetWindowLongPtrA(hwnd, kStateOffset) == kPushed;
  if (kind == BS_PUSHBUTTON || kind == BS_DEFPUSHBUTTON) {
    FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
    RECT edge = r;
    if (kind == BS_DEFPUSHBUTTON) {
      FrameRect(dc, &edge, GetSysColorBrush(COLOR_WINDOWFRAME));
      InflateRect(&edge, -1, -1);
    }
    DrawEdge(dc, &edge, pushed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT | (pushed ? BF_FLAT : 0));
    if (pushed) OffsetRect(&r, 1, 1);
  }
  char text[256] = "";
  GetWindowTextA(hwnd, text, sizeof text);
  HGDIOBJ font = reinterpret_cast<HGDIOBJ>(GetWindowLongPtrA(hwnd, kFontOffset));
  HGDIOBJ oldFont = SelectObject(dc, font ? font : GetStockObject(DEFAULT_GUI_FONT));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(IsWindowEnabled(hwnd) ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
  DrawTextA(dc, text, -1, &r, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
  SelectObject(dc, oldFont);
  EndPaint(hwnd, &ps);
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
      SetWindowLongPtrA(hwnd, kCheckOffset, static_cast<LONG_PTR>(check));
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    }
    case BM_CLICK: click(hwnd); return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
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
      setPushed(hwnd, false);
      if (under(hwnd, lParam)) click(hwnd);
      return 0;
    case WM_CAPTURECHANGED: setPushed(hwnd, false); return 0;
    case WM_PAINT: paint(hwnd); return 0;
    case WM_SETFONT: SetWindowLongPtrA(hwnd, kFontOffset, static_cast<LONG_PTR>(wParam)); return 0;
    case WM_GETFONT: return GetWindowLongPtrA(hwnd, kFontOffset);
    default: return DefWindowProcA(hwnd, msg, wParam, lParam);
  }
}

}  // namespace

WNDCLASSEXA buttonClass() {
  WNDCLASSEXA wc{};
  wc.cbSize = sizeof(wc);
  wc.style = CS_DBLCLKS | CS_VREDRAW | CS_HREDRAW | CS_GLOBALCLASS;
  wc.lpfnWndProc = buttonProc;
  wc.cbWndExtra = 3 * static_cast<int>(sizeof(LONG_PTR));
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  wc.lpszClassName = "Button";
  return wc;
}

}  // namespace vlm::user
