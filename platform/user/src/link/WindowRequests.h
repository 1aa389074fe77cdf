// What one process asks of another process's windows, which only their own
// thread may touch: show, enable or activate one, its geometry, the tree
// below it, input for it (the test driver's clicks and keys), a picture of
// it. A request travels as WM_VLM_WINDOWS sent to the window (wParam the
// request's op, its bytes copied there and the answer's back, as for
// WM_VLM_DATA); the window layer of the receiving thread serves it and no
// window procedure sees it. Every request is defined here with its answer;
// the receiver's dispatch is made from the list at the end.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "queue/InputEvent.h"
#include "user/vlmdata.h"
#include "user/wirecodec.h"
#include "user/winuser.h"

// The layer's own message for these requests (see WM_VLM_FIRST).
#define WM_VLM_WINDOWS (WM_VLM_FIRST + 2)

namespace vlm::user::remote {

enum : uint32_t { kOk = 0, kNoWindow = 1, kRefused = 2 };

struct Rect {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  template <class V> void fields(V& v) { v(left, top, right, bottom); }
};

struct Result {
  uint32_t status = kOk;
  int64_t value = 0;
  template <class V> void fields(V& v) { v(status, value); }
};

// ShowWindow, EnableWindow, SetForegroundWindow of another thread's window:
// value is what the call answered there.
struct Show {
  static constexpr uint32_t op = 1;
  using Answer = Result;
  uint32_t hwnd = 0;
  int32_t cmd = 0;
  template <class V> void fields(V& v) { v(hwnd, cmd); }
};
struct Enable {
  static constexpr uint32_t op = 2;
  using Answer = Result;
  uint32_t hwnd = 0;
  uint8_t enable = 0;
  template <class V> void fields(V& v) { v(hwnd, enable); }
};
struct Activate {
  static constexpr uint32_t op = 3;
  using Answer = Result;
  uint32_t hwnd = 0;
  template <class V> void fields(V& v) { v(hwnd); }
};

// The window's rectangle and client area on the screen.
struct GeometryReply {
  uint32_t status = kOk;
  Rect window, client;
  template <class V> void fields(V& v) { v(status, window, client); }
};
struct Geometry {
  static constexpr uint32_t op = 4;
  using Answer = GeometryReply;
  uint32_t hwnd = 0;
  template <class V> void fields(V& v) { v(hwnd); }
};

// The window and everything below it, each window followed by its
// descendants, children in z-order. Texts are cut at maxText bytes.
struct Node {
  uint32_t hwnd = 0, parent = 0, depth = 0;
  std::string className, text;
  int64_t id = 0;
  Rect window, client;  // on the screen
  uint32_t style = 0, exStyle = 0;
  uint8_t focus = 0, active = 0, capture = 0;
  template <class V> void fields(V& v) {
    v(hwnd, parent, depth, className, text, id, window, client, style, exStyle, focus, active, capture);
  }
};
struct TreeReply {
  uint32_t status = kOk;
  std::vector<Node> nodes;
  template <class V> void fields(V& v) { v(status, nodes); }
};
struct Tree {
  static constexpr uint32_t op = 5;
  using Answer = TreeReply;
  uint32_t hwnd = 0;
  uint32_t maxText = 256;
  template <class V> void fields(V& v) { v(hwnd, maxText); }
};

// Input for the thread of window `hwnd`, taken as the display's input is.
// The mouse events' points are on the screen, or, with `relative`, in
// hwnd's client area (from the middle of it with `centre`): the thread
// puts them on the screen where the window is now. Answered once the
// thread has taken the events and handled the messages they made, so that
// what the input did is done when the sender goes on.
struct Input {
  static constexpr uint32_t op = 6;
  using Answer = Result;
  uint32_t hwnd = 0;
  uint8_t relative = 0, centre = 0;
  std::vector<InputEvent> events;
  template <class V> void fields(V& v) { v(hwnd, relative, centre, events); }
};

// A PNG picture of the window with its children, painted up to date.
struct ShotReply {
  uint32_t status = kOk;
  std::string png;
  template <class V> void fields(V& v) { v(status, png); }
};
struct Shot {
  static constexpr uint32_t op = 7;
  using Answer = ShotReply;
  uint32_t hwnd = 0;
  template <class V> void fields(V& v) { v(hwnd); }
};

// The entry of a list box or combo box a user would pick: found by its
// text (the exact text first, else ignoring case) or, with an empty text,
// by its index, and scrolled into view as the list's scroll bar would. The
// answer names the window the entry is shown in (the list box, or the
// combo box's drop-down list) and the entry's rectangle in that window's
// client area; kNoItem when there is no such entry.
constexpr uint32_t kNoItem = 3;
struct ItemReply {
  uint32_t status = kOk;
  uint32_t list = 0;
  int32_t index = -1;
  Rect rect;
  template <class V> void fields(V& v) { v(status, list, index, rect); }
};
struct Item {
  static constexpr uint32_t op = 8;
  using Answer = ItemReply;
  uint32_t hwnd = 0;
  int32_t index = -1;
  std::string text;
  template <class V> void fields(V& v) { v(hwnd, index, text); }
};

// Opens the window's menus as a user would and chooses the item at the end
// of `path` (item names; '&' and the accelerator's text left out): through
// the menu bar, the system menu, or the menus open now. Answered once the
// command has been handled: value is the command, or for kRefused the
// reason (drive::MenuResult).
struct Menu {
  static constexpr uint32_t op = 9;
  using Answer = Result;
  uint32_t hwnd = 0;
  uint8_t system = 0;
  std::vector<std::string> path;
  template <class V> void fields(V& v) { v(hwnd, system, path); }
};

// A shell drop of files on the window, at a point of its client area (its
// centre with `centre`): the window that takes it is the deepest visible
// window there or the nearest of its parents that accepts files
// (WS_EX_ACCEPTFILES); it is posted WM_DROPFILES with the drop's block
// (user/dropfiles.h). value: that window; kRefused when no window there
// accepts files or the files make no drop.
struct DropFiles {
  static constexpr uint32_t op = 10;
  using Answer = Result;
  uint32_t hwnd = 0;
  uint8_t centre = 0;
  int32_t x = 0, y = 0;
  std::vector<std::string> files;
  template <class V> void fields(V& v) { v(hwnd, centre, x, y, files); }
};

using Requests = wire::List<Show, Enable, Activate, Geometry, Tree, Input, Shot, Item, Menu, DropFiles>;
static_assert(wire::uniqueOps(Requests{}));
using AllMessages = wire::List<Result, Show, Enable, Activate, GeometryReply, Geometry, Node,
                               TreeReply, Tree, Input, ShotReply, Shot, ItemReply, Item, Menu, DropFiles>;
static_assert(wire::listsAll(AllMessages{}, Requests{}));

}  // namespace vlm::user::remote

namespace vlm::user {

// Sends the encoded request to the window's thread; its encoded answer, or
// nullopt (with the last error) when the window is gone or the time ran out.
std::optional<std::string> askWindowBytes(HWND hwnd, uint32_t op, std::string request, int timeoutMs);

template <class Req>
std::optional<typename Req::Answer> askWindow(HWND hwnd, Req req, int timeoutMs = -1) {
  auto bytes = askWindowBytes(hwnd, Req::op, wire::encode(req), timeoutMs);
  if (!bytes) return std::nullopt;
  return wire::decode<typename Req::Answer>(*bytes);
}

}  // namespace vlm::user
