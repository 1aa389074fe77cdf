// The loop of a drag that holds the mouse (a bar dragged to a side, the
// rubber band): messages come from the queue until `onMouse`, told each
// mouse move and the left button's release with the point in the client
// area of the message's window, answers that the drag is over; Escape or the
// right button cancels it, and so does another window taking the mouse.
// Everything else is dispatched as usual.
#pragma once

#include "afx/afxwin.h"

template <class OnMouse>
void afxTrackCapturedMouse(HWND hWnd, OnMouse onMouse) {
  for (;;) {
    MSG msg;
    if (!::GetMessageA(&msg, nullptr, 0, 0)) {
      ::PostQuitMessage(static_cast<int>(msg.wParam));
      return;
    }
    if (::GetCapture() != hWnd) return;  // someone took the mouse
    switch (msg.message) {
      case WM_MOUSEMOVE:
      case WM_LBUTTONUP: {
        CPoint pt(static_cast<short>(LOWORD(msg.lParam)), static_cast<short>(HIWORD(msg.lParam)));
        if (onMouse(msg, pt)) return;
        break;
      }
      case WM_KEYDOWN:
        if (msg.wParam == VK_ESCAPE) return;
        break;
      case WM_RBUTTONDOWN:
        return;
      default:
        ::DispatchMessageA(&msg);
        break;
    }
  }
}
