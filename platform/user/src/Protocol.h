// The desktop server's protocol: every request, reply and notice between a
// client (a thread that uses windows) and the desktop server, with its
// fields, defined once here. Both sides encode and decode through
// `fields()`, so a message is never laid out in two places.
//
// A frame on the Unix stream socket is: u32 body length, u16 op, u32 seq,
// then the body's fields in order (integers little-endian, strings and byte
// blocks as u32 length + bytes, lists as u32 count + items). A request's
// reply carries the request's seq; notices (Deliver) carry seq 0.
//
// Sent messages between two threads go straight from one to the other once
// the sender knows the receiver's peer address (FindPeer): on that channel
// the sender writes Send frames and the receiver answers with SendReply
// frames of the same seq; nothing else travels there.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vlm::user::proto {

constexpr uint32_t kVersion = 3;
// A frame's body never exceeds this: writers refuse to make a larger one,
// and a reader skips one it meets and answers it kTooLarge.
constexpr uint32_t kMaxFrame = 64u << 20;
constexpr uint32_t kHeaderSize = 10;

enum class Op : uint16_t {
  Hello = 1,       // client -> server, reply HelloReply
  HelloReply,
  CreateWindow,    // -> CreateWindowReply
  CreateWindowReply,
  UpdateWindow,    // -> Status
  DestroyWindow,   // -> Status
  FindWindow,      // -> FindWindowReply
  FindWindowReply,
  ListWindows,     // -> ListWindowsReply
  ListWindowsReply,
  GetWindow,       // -> WindowInfoReply
  WindowInfoReply,
  Post,            // -> Status
  Send,            // -> SendReply (when the target has answered or gone)
  SendReply,
  Deliver,         // server -> client: a posted or sent message for its window
  Reply,           // client -> server: the answer to a delivered send, no reply
  TableSet,        // -> Status
  TableGet,        // -> TableGetReply
  TableGetReply,
  TableDel,        // -> Status
  Status,
  FindPeer,        // -> PeerReply
  PeerReply,
  ZOrder,          // -> Status
};

// Status codes in replies (the window layer turns them into GetLastError).
enum : uint32_t {
  kOk = 0,
  kNoWindow = 1,       // no such window (or its process has gone)
  kNotOwner = 2,       // the window belongs to another client
  kTargetGone = 3,     // the target's process left before it answered
  kNotFound = 4,       // no table entry of that name
  kBadRequest = 5,
  kHandleTaken = 6,    // re-registering a handle another window holds
  kBadParent = 7,      // the new parent is the window itself or one of its descendants
  kTooLarge = 8,       // the request, or its answer, does not fit in a frame
  kSyncOnly = 9,       // a posted message whose parameters would carry a pointer
};

// The parent of message-only windows (HWND_MESSAGE): they are never listed
// and never found among the top-level windows.
constexpr uint32_t kMessageOnlyParent = 0xFFFFFFFD;

// A window as the desktop sees it.
struct WindowInfo {
  uint32_t hwnd = 0, parent = 0, owner = 0;
  uint32_t pid = 0, tid = 0;
  uint32_t style = 0, exStyle = 0;
  std::string className, title;
  template <class V> void fields(V& v) {
    v(hwnd, parent, owner, pid, tid, style, exStyle, className, title);
  }
};

// The client's process is the one the socket's credentials name; tid must
// be a thread of it. peerAddress: the abstract Unix socket on which the
// thread takes direct sends from other threads.
struct Hello {
  static constexpr Op op = Op::Hello;
  uint32_t version = kVersion, tid = 0;
  std::string program, peerAddress;
  template <class V> void fields(V& v) { v(version, tid, program, peerAddress); }
};
struct HelloReply {
  static constexpr Op op = Op::HelloReply;
  uint32_t status = kOk, version = kVersion, serverPid = 0;
  template <class V> void fields(V& v) { v(status, version, serverPid); }
};

// hwnd 0 asks for a new handle; a non-zero hwnd re-registers a window the
// client already has (after the server was restarted).
struct CreateWindow {
  static constexpr Op op = Op::CreateWindow;
  WindowInfo window;
  template <class V> void fields(V& v) { v(window); }
};
struct CreateWindowReply {
  static constexpr Op op = Op::CreateWindowReply;
  uint32_t status = kOk, hwnd = 0;
  template <class V> void fields(V& v) { v(status, hwnd); }
};

// Replaces the changeable fields (parent, owner, style, exStyle, title).
// Only the window's own process may; a parent that would make a loop is
// refused (kBadParent).
struct UpdateWindow {
  static constexpr Op op = Op::UpdateWindow;
  WindowInfo window;
  template <class V> void fields(V& v) { v(window); }
};

struct DestroyWindow {
  static constexpr Op op = Op::DestroyWindow;
  uint32_t hwnd = 0;
  template <class V> void fields(V& v) { v(hwnd); }
};

// Children of `parent` (0: top-level windows) after `after` (0: from the
// first) in z-order whose class and/or title equal the given ones, ignoring
// case.
struct FindWindow {
  static constexpr Op op = Op::FindWindow;
  uint32_t parent = 0, after = 0;
  uint8_t byClass = 0, byTitle = 0;
  std::string className, title;
  template <class V> void fields(V& v) { v(parent, after, byClass, byTitle, className, title); }
};
struct FindWindowReply {
  static constexpr Op op = Op::FindWindowReply;
  uint32_t hwnd = 0;
  template <class V> void fields(V& v) { v(hwnd); }
};

// Every window of the desktop, top-level windows in z-order, each followed
// by its descendants.
struct ListWindows {
  static constexpr Op op = Op::ListWindows;
  template <class V> void fields(V&) {}
};
struct ListWindowsReply {
  static constexpr Op op = Op::ListWindowsReply;
  std::vector<WindowInfo> windows;
  template <class V> void fields(V& v) { v(windows); }
};

struct GetWindow {
  static constexpr Op op = Op::GetWindow;
  uint32_t hwnd = 0;
  template <class V> void fields(V& v) { v(hwnd); }
};
struct WindowInfoReply {
  static constexpr Op op = Op::WindowInfoReply;
  uint32_t status = kOk;
  WindowInfo window;
  template <class V> void fields(V& v) { v(status, window); }
};

// A message for a window. wParam and lParam travel as 64-bit numbers; a
// payload carries what lParam points to for the messages that carry data
// (WM_COPYDATA, WM_SETTEXT, ...), copied. Such messages are only sent: a
// Post of one is refused (kSyncOnly).
struct Post {
  static constexpr Op op = Op::Post;
  uint32_t hwnd = 0, message = 0;
  uint64_t wParam = 0;
  int64_t lParam = 0;
  std::string payload;
  template <class V> void fields(V& v) { v(hwnd, message, wParam, lParam, payload); }
};
struct Send {
  static constexpr Op op = Op::Send;
  uint32_t hwnd = 0, message = 0;
  uint64_t wParam = 0;
  int64_t lParam = 0;
  std::string payload;
  template <class V> void fields(V& v) { v(hwnd, message, wParam, lParam, payload); }
};
struct SendReply {
  static constexpr Op op = Op::SendReply;
  uint32_t status = kOk;
  int64_t result = 0;
  std::string payload;  // data the receiver hands back (WM_GETTEXT's text, ...)
  template <class V> void fields(V& v) { v(status, result, payload); }
};
// sendId 0: a posted message; otherwise the receiver answers with Reply.
struct Deliver {
  static constexpr Op op = Op::Deliver;
  uint32_t sendId = 0, hwnd = 0, message = 0;
  uint64_t wParam = 0;
  int64_t lParam = 0;
  std::string payload;
  uint32_t senderPid = 0, senderTid = 0;
  template <class V> void fields(V& v) {
    v(sendId, hwnd, message, wParam, lParam, payload, senderPid, senderTid);
  }
};
struct Reply {
  static constexpr Op op = Op::Reply;
  uint32_t sendId = 0;
  int64_t result = 0;
  std::string payload;
  template <class V> void fields(V& v) { v(sendId, result, payload); }
};

// The desktop's name table: opaque values under case-sensitive keys, owned
// by the client that set them and removed when it leaves (the automation
// layer keeps its class registrations and running objects here).
struct TableSet {
  static constexpr Op op = Op::TableSet;
  std::string key, value;
  template <class V> void fields(V& v) { v(key, value); }
};
struct TableGet {
  static constexpr Op op = Op::TableGet;
  std::string key;
  template <class V> void fields(V& v) { v(key); }
};
struct TableGetReply {
  static constexpr Op op = Op::TableGetReply;
  uint32_t status = kOk;
  std::string value;
  uint32_t ownerPid = 0;
  template <class V> void fields(V& v) { v(status, value, ownerPid); }
};
struct TableDel {
  static constexpr Op op = Op::TableDel;
  std::string key;
  template <class V> void fields(V& v) { v(key); }
};

// The thread that owns a window, and where it takes direct sends.
struct FindPeer {
  static constexpr Op op = Op::FindPeer;
  uint32_t hwnd = 0;
  template <class V> void fields(V& v) { v(hwnd); }
};
struct PeerReply {
  static constexpr Op op = Op::PeerReply;
  uint32_t status = kOk, pid = 0, tid = 0;
  std::string address;
  template <class V> void fields(V& v) { v(status, pid, tid, address); }
};

// Moves a window among its siblings: after 0 to the top, after 1 to the
// bottom, else just below window `after` (no change when that is the window
// itself or not one of its siblings).
struct ZOrder {
  static constexpr Op op = Op::ZOrder;
  uint32_t hwnd = 0, after = 0;
  template <class V> void fields(V& v) { v(hwnd, after); }
};

struct Status {
  static constexpr Op op = Op::Status;
  uint32_t status = kOk;
  template <class V> void fields(V& v) { v(status); }
};

}  // namespace vlm::user::proto
