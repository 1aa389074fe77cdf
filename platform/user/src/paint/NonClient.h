// A window's non-client area as its styles make it: border, frame, edges,
// caption with its buttons, window scroll bars and the menu bar. What
// DefWindowProc answers for WM_NCCALCSIZE, WM_NCHITTEST and WM_NCPAINT.
#pragma once

#include "windows/Window.h"

namespace vlm::user {

// The thickness of the frame on each side (the caption included at the
// top; scroll bars and the menu bar not).
RECT frameInsets(DWORD style, DWORD exStyle);
// The client area the frame leaves of a window rectangle (any coordinates).
RECT clientOfFrame(const Window& w, const RECT& window);
// The part of the window under a point on the screen (HT*).
LRESULT hitTestFrame(const Window& w, POINT screen);
// Draws the frame into the window's own context.
void paintFrame(const WindowPtr& w);
// In the window's coordinates: the caption bar, and its close button.
RECT captionRect(const Window& w);
RECT closeButtonRect(const Window& w);

// The frame's font (the dialog font, MS Sans Serif 8 pt): bold for the
// caption, normal for the menus.
HFONT frameFont(bool bold);

// The menu bar of a top-level window is the menus' (they register these):
// its height for the window's width, its drawing, a press on it, Alt and a
// letter (' ': the system menu), and whether the system menu lets the
// frame close the window.
struct MenuBarHooks {
  int (*height)(HWND hwnd, int width) = nullptr;
  void (*paint)(HWND hwnd, HDC dc, const RECT& bar) = nullptr;
  void (*press)(HWND hwnd, POINT screen) = nullptr;
  bool (*key)(HWND hwnd, char key) = nullptr;
  bool (*closable)(HWND hwnd) = nullptr;
};
// Whether the frame may close the window (the close button, Alt+F4).
bool frameMayClose(const Window& w);
void setMenuBarHooks(const MenuBarHooks& hooks);
const MenuBarHooks& menuBarHooks();
// The menu bar's rectangle in the window's coordinates (empty: none).
RECT menuBarRect(const Window& w);

}  // namespace vlm::user
