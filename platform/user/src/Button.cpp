// The button window procedure. The check state and the font live in the
// window's extra bytes; the buttons draw nothing yet.
#include "Button.h"

#include <strings.h>
#include <vector>

namespace vlm::user {

namespace {

constexpr int kCheckOffset = 0;
constexpr int kFontOffset = static_cast<int>(sizeof(LONG_PTR));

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
  return GetClassNameA(hwnd, name, sizeof(name)) && strcasecmp(name, "Button") == 0 &&
         kindOf(hwnd) == BS_AUTORADIOBUTTON;
}

void setCheck(HWND hwnd, WPARAM check) { SendMessageA(hwnd, BM_SETCHECK, check, 0); }

struct Siblings {
  HWND parent;
  std::vector<HWND> windows;
};

BOOL CALLBACK collectSibling(HWND hwnd, LPARAM lParam) {
  auto* s = reinterpret_cast<Siblings*>(lParam);
  if (GetParent(hwnd) == s->parent) s->windows.push_back(hwnd);
  return TRUE;
}

// The other automatic radio buttons of the button's group lose their check:
// the group runs from the last sibling with WS_GROUP at or before the button
// up to the next sibling with WS_GROUP.
void uncheckGroup(HWND button) {
  Siblings siblings{GetParent(button), {}};
  if (!siblings.parent) return;
  EnumChildWindows(siblings.parent, collectSibling, reinterpret_cast<LPARAM>(&siblings));
  const std::vector<HWND>& all = siblings.windows;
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
      return 0;
    }
    case BM_CLICK: click(hwnd); return 0;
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
  wc.cbWndExtra = 2 * static_cast<int>(sizeof(LONG_PTR));
  wc.lpszClassName = "Button";
  return wc;
}

}  // namespace vlm::user
