#include "xebase/KvSecurityControl.h"

namespace {

// The stand-in button class: the check state and the font in the window's
// extra bytes.
constexpr const char* kStandInClass = "KvSecurityButton";
constexpr int kCheckOffset = 0;
// The font follows the check state: with 8-byte LONG_PTR the offsets are 0 and 8, within the 16
// extra bytes registered below.
constexpr int kFontOffset = static_cast<int>(sizeof(LONG_PTR));

// Extra bytes start as zero, so a new window answers unchecked and without a font until told
// otherwise.
LRESULT CALLBACK standInButtonProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case BM_GETCHECK: return GetWindowLongPtrA(hwnd, kCheckOffset);
    case BM_SETCHECK: SetWindowLongPtrA(hwnd, kCheckOffset, static_cast<LONG_PTR>(wParam)); return 0;
    case WM_GETFONT: return GetWindowLongPtrA(hwnd, kFontOffset);
    case WM_SETFONT: SetWindowLongPtrA(hwnd, kFontOffset, static_cast<LONG_PTR>(wParam)); return 0;
    default: return DefWindowProcA(hwnd, msg, wParam, lParam);
  }
}

}  // namespace

BOOL KvControlFont::createFrom(HWND window) {
  // A font already held is kept, so later calls ignore their window.
  if (m_font) return TRUE;
  m_font = reinterpret_cast<HFONT>(SendMessageA(window, WM_GETFONT, 0, 0));
  return m_font != nullptr;
}

const char* KvButtonControl::buttonClass() {
  WNDCLASSA info;
  // Asked on each call, so windows created after a "Button" class appears use it.
  if (GetClassInfoA(nullptr, "Button", &info)) return "Button";
  if (!GetClassInfoA(nullptr, kStandInClass, &info)) {
    WNDCLASSA standIn{};
    standIn.lpfnWndProc = standInButtonProc;
    standIn.cbWndExtra = 2 * static_cast<int>(sizeof(LONG_PTR));
    standIn.lpszClassName = kStandInClass;
    RegisterClassA(&standIn);
  }
  return kStandInClass;
}

KvButtonControl::~KvButtonControl() {
  if (m_hWnd) DestroyWindow(m_hWnd);
}

BOOL KvButtonControl::Create(const char* caption, DWORD style, const RECT& rect, HWND parent,
                             UINT id) {
  // The menu argument carries the control's identifier, as it does for child windows. Width and
  // height are derived from the edges: left 10 and right 110 give 100.
  m_hWnd = CreateWindowExA(0, buttonClass(), caption, style, rect.left, rect.top,
                           rect.right - rect.left, rect.bottom - rect.top, parent,
                           reinterpret_cast<HMENU>(static_cast<ULONG_PTR>(id)), nullptr,
                           nullptr);
  return m_hWnd != nullptr;
}

void KvButtonControl::SetFont(const KvControlFont& font) {
  SendMessageA(m_hWnd, WM_SETFONT, reinterpret_cast<WPARAM>(font.GetSafeHandle()), TRUE);
}

HFONT KvButtonControl::GetFont() const {
  return reinterpret_cast<HFONT>(SendMessageA(m_hWnd, WM_GETFONT, 0, 0));
}

int KvButtonControl::GetCheck() const {
  return static_cast<int>(SendMessageA(m_hWnd, BM_GETCHECK, 0, 0));
}

void KvButtonControl::SetCheck(int check) {
  SendMessageA(m_hWnd, BM_SETCHECK, static_cast<WPARAM>(check), 0);
}

// The leading :: selects the system function; without it the method's own name would hide it.
BOOL KvButtonControl::EnableWindow(BOOL enable) { return ::EnableWindow(m_hWnd, enable); }
