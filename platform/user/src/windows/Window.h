// A window of this process, and the process's window tree. The process is
// the authority on its own windows: the tree (each window's children in
// z-order), the rectangles (in the parent's client coordinates), the
// non-client insets, update regions, scroll bars. The desktop server keeps
// a mirror of what other processes may ask (see Publish.h).
//
// The tree is shared by the process's threads: its structure and the
// records' fields change under the tree's lock, and a window is changed by
// its own thread only. A record stays alive (shared_ptr) while a procedure
// of its window runs, even when the window is destroyed meanwhile.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "gdi/region.h"
#include "link/Protocol.h"
#include "user/winuser.h"
#include "windows/ChildOrder.h"

namespace vlm::gdi {
class Image;
}

namespace vlm::user {

struct WindowClass;

// A window scroll bar's state (SetScrollInfo).
struct ScrollState {
  int min = 0, max = 100, page = 0, pos = 0, track = 0;
  UINT arrows = 0;  // ESB_DISABLE_* flags
};

// What a shown top-level window has: the picture it and its children paint
// into, the part of it not yet shown on the display, and the display's
// handle for it.
struct TopLevelImage {
  std::shared_ptr<gdi::Image> image;
  gdi::Rgn dirty;              // in the top-level window's coordinates
  unsigned long displayId = 0;  // the display's window (X11), 0 headless
};

struct Window {
  uint32_t handle = 0;
  DWORD threadId = 0;
  std::shared_ptr<WindowClass> cls;
  WNDPROC proc = nullptr;
  std::string title;
  DWORD style = 0, exStyle = 0;
  uint32_t parent = 0;  // 0 for a top-level window, proto::kMessageOnlyParent
  uint32_t owner = 0;
  ChildOrder children;  // in z-order, topmost first
  HINSTANCE instance = nullptr;
  LONG_PTR id = 0;  // a child's control id; a top-level window's menu
  LONG_PTR userData = 0;
  std::vector<char> extra;
  HICON icons[2] = {};  // WM_SETICON: ICON_SMALL, ICON_BIG
  // Geometry: the window's rectangle in its parent's client coordinates
  // (on the screen for a top-level window), and its client area in the
  // window's own coordinates (the window's top-left corner is 0, 0).
  RECT rect{};
  RECT client{};
  // Painting.
  gdi::Rgn update;  // in client coordinates
  bool erase = false;        // WM_ERASEBKGND is due with the next BeginPaint
  bool frameDirty = false;   // the non-client area is to be drawn (WM_NCPAINT)
  bool internalPaint = false;
  bool redraw = true;        // WM_SETREDRAW
  // Window scroll bars (WS_HSCROLL, WS_VSCROLL).
  ScrollState hscroll, vscroll;
  // Placement: the restored rectangle and the minimised and maximised
  // positions (-1, -1: none set).
  RECT normal{};
  POINT minPos{-1, -1}, maxPos{-1, -1};
  std::shared_ptr<TopLevelImage> top;  // a top-level window that has been shown
  bool created = false;     // WM_NCCREATE was answered
  bool destroying = false;  // DestroyWindow runs for it
  bool destroyed = false;   // gone from the tree

  HWND hwnd() const { return reinterpret_cast<HWND>(static_cast<ULONG_PTR>(handle)); }
  bool isChild() const { return (style & WS_CHILD) != 0 && parent != 0 && parent != proto::kMessageOnlyParent; }
  int width() const { return rect.right - rect.left; }
  int height() const { return rect.bottom - rect.top; }
  proto::WindowInfo info() const;
};

using WindowPtr = std::shared_ptr<Window>;

uint32_t handleOf(HWND hwnd);
HWND hwndOf(uint32_t handle);

// The process's windows.
class WindowTree {
 public:
  static std::recursive_mutex& lock();
  static WindowPtr get(uint32_t handle);
  static WindowPtr get(HWND hwnd) { return get(handleOf(hwnd)); }
  // A window of the calling thread; null for any other (the calls that
  // change a window are its own thread's).
  static WindowPtr own(HWND hwnd);
  // Adds a window: a child goes below its siblings.
  static void add(const WindowPtr& w);
  // Takes the window out of the tree (and out of its parent's children).
  static void remove(const WindowPtr& w);
  static std::vector<WindowPtr> ofThread(DWORD threadId);
  static std::vector<WindowPtr> all();
  // The window's children, topmost first, as they are now.
  static std::vector<WindowPtr> children(const Window& w);
  // The window's parent when it is a child of a window of this process.
  static WindowPtr parentOf(const Window& w);
  // The top-level window a window belongs to (itself for a top-level one).
  static WindowPtr topLevelOf(const WindowPtr& w);
  // Moves a child in its parent's z-order: after null to the top, after
  // HWND_BOTTOM to the bottom, else just below `after` (a sibling).
  static void restack(const Window& w, HWND after);
};

// Whether `handle` is `ancestor` or lies below it, among this process's
// windows.
bool isSelfOrDescendant(uint32_t ancestor, uint32_t handle);

// Calls the window's procedure; 0 when it has none. The record lives
// through the call.
LRESULT callWindowProc(const WindowPtr& w, UINT msg, WPARAM wParam, LPARAM lParam);

// While it lives, the messages the layer gives this thread's windows (those
// of a window's creation) are this process's: sendingProcess() names it,
// also inside a message another process sent.
class OwnMessages {
 public:
  OwnMessages();
  ~OwnMessages();
  OwnMessages(const OwnMessages&) = delete;
  OwnMessages& operator=(const OwnMessages&) = delete;

 private:
  DWORD outer_;
};

}  // namespace vlm::user
