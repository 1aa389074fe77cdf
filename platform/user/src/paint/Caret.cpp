// The caret of a thread: a window's text-insertion mark. Its state is kept
// here; it is not drawn into the window's image, so that pictures of a
// window are the same whenever they are taken.
#include "input/ThreadState.h"
#include "link/ProcessInfo.h"
#include "link/Errors.h"
#include "windows/Window.h"

namespace {

struct Caret {
  HWND owner = nullptr;
  POINT pos{0, 0};
  SIZE size{0, 0};
  int hidden = 1;  // a new caret is hidden until shown
};

thread_local Caret caret;
UINT blinkMs = 530;

bool owns(HWND hWnd) { return caret.owner && (!hWnd || hWnd == caret.owner); }

}  // namespace

BOOL WINAPI CreateCaret(HWND hWnd, HBITMAP hBitmap, int nWidth, int nHeight) {
  if (!vlm::user::WindowTree::own(hWnd)) return vlm::user::fail(FALSE, ERROR_ACCESS_DENIED);
  caret = Caret{};
  caret.owner = hWnd;
  if (hBitmap && hBitmap != reinterpret_cast<HBITMAP>(1)) {
    BITMAP bm{};
    if (GetObjectA(hBitmap, sizeof bm, &bm)) {
      nWidth = bm.bmWidth;
      nHeight = bm.bmHeight;
    }
  }
  caret.size = SIZE{nWidth ? nWidth : GetSystemMetrics(SM_CXBORDER), nHeight ? nHeight : GetSystemMetrics(SM_CYBORDER)};
  return TRUE;
}

BOOL WINAPI DestroyCaret(void) {
  if (!caret.owner) return FALSE;
  caret = Caret{};
  return TRUE;
}

BOOL WINAPI ShowCaret(HWND hWnd) {
  if (!owns(hWnd)) return FALSE;
  if (caret.hidden > 0) --caret.hidden;
  return TRUE;
}

BOOL WINAPI HideCaret(HWND hWnd) {
  if (!owns(hWnd)) return FALSE;
  ++caret.hidden;
  return TRUE;
}

BOOL WINAPI SetCaretPos(int X, int Y) {
  if (!caret.owner) return FALSE;
  caret.pos = POINT{X, Y};
  return TRUE;
}

BOOL WINAPI GetCaretPos(LPPOINT lpPoint) {
  if (!lpPoint || !caret.owner) return FALSE;
  *lpPoint = caret.pos;
  return TRUE;
}

UINT WINAPI GetCaretBlinkTime(void) { return blinkMs; }

BOOL WINAPI SetCaretBlinkTime(UINT uMSeconds) {
  blinkMs = uMSeconds;
  return TRUE;
}
