// The desktop server's protocol: every request with its answer, and every
// notice, between a client (a thread that uses windows) and the desktop
// server, defined once here. Both sides encode and decode through
// `fields()`, so a message is never laid out in two places; the server's
// dispatch and the fuzzer are made from the lists at the end.
//
// A frame on the Unix stream socket is: u32 body length, u16 op, u32 seq,
// then the body's fields in order (integers little-endian, strings and byte
// blocks as u32 length + bytes, lists as u32 count + items). A request's
// answer carries the request's seq. A request sent with seq 0 is a notice:
// the server does what it asks and answers nothing (clients send their
// window changes so, without waiting). Notices of the server carry seq 0.
//
// Every answer starts with a status; a request the server cannot read is
// answered with its answer type, status kBadRequest, and an op it does not
// know (or a frame too large) with a Status.
//
// Sent messages between two threads go straight from one to the other once
// the sender knows the receiver's peer address (FindPeer): on that channel
// the sender writes Send frames and the receiver answers with SendReply
// frames of the same seq; nothing else travels there.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "user/wirecodec.h"

namespace vlm::user::proto {

constexpr uint32_t kVersion = 6;
// A frame's body never exceeds this: writers refuse to make a larger one,
// and a reader skips one it meets and answers it kTooLarge.
constexpr uint32_t kMaxFrame = 64u << 20;
constexpr uint32_t kHeaderSize = 10;

// Status codes in answers (translated into GetLastError codes in one place,
// see Errors.h).
enum : uint32_t {
  kOk = 0,
  kNoWindow = 1,       // no such window (or its process has gone)
  kNotOwner = 2,       // the window belongs to another client
  kTargetGone = 3,     // the target's process left before it answered
  kNotFound = 4,       // no table entry of that name
  kBadRequest = 5,
  kHandleTaken = 6,    // registering a handle another window holds or another client reserved
  kBadParent = 7,      // the new parent is the window itself or one of its descendants
  kTooLarge = 8,       // the request, or its answer, does not fit in a frame
  kSyncOnly = 9,       // a posted message whose parameters would carry a pointer
  kExists = 10,        // an entry of that name is there already
  kNotOpen = 11,       // the clipboard is not open by this client
  kBusy = 12,          // the clipboard is open by another client
};

// The parent of message-only windows (HWND_MESSAGE): they are never listed
// and never found among the top-level windows.
constexpr uint32_t kMessageOnlyParent = 0xFFFFFFFD;

// A window as the desktop sees it. The rectangle is a top-level window's,
// on the screen; a child's is its own process's business (all zero here).
struct WindowInfo {
  uint32_t hwnd = 0, parent = 0, owner = 0;
  uint32_t pid = 0, tid = 0;
  uint32_t style = 0, exStyle = 0;
  std::string className, title;
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  template <class V> void fields(V& v) {
    v(hwnd, parent, owner, pid, tid, style, exStyle, className, title, left, top, right, bottom);
  }
};

// The answer of requests that answer nothing but how they went.
struct Status {
  static constexpr uint16_t op = 1;
  uint32_t status = kOk;
  template <class V> void fields(V& v) { v(status); }
};
// The answer type of a request that is never answered.
struct NoAnswer {
  uint32_t status = kOk;
  template <class V> void fields(V& v) { v(status); }
};

// The client's process is the one the socket's credentials name; tid must
// be a thread of it. peerAddress: the abstract Unix socket on which the
// thread takes direct sends from other threads.
struct HelloReply {
  static constexpr uint16_t op = 2;
  uint32_t status = kOk, version = kVersion, serverPid = 0;
  template <class V> void fields(V& v) { v(status, version, serverPid); }
};
struct Hello {
  static constexpr uint16_t op = 3;
  using Answer = HelloReply;
  uint32_t version = kVersion, tid = 0;
  std::string program, peerAddress;
  template <class V> void fields(V& v) { v(version, tid, program, peerAddress); }
};

// Handles set aside for the client's next windows, so that it can create
// them without waiting for the server (no other client is given them).
struct HandlesReply {
  static constexpr uint16_t op = 4;
  uint32_t status = kOk;
  std::vector<uint32_t> handles;
  template <class V> void fields(V& v) { v(status, handles); }
};
struct ReserveHandles {
  static constexpr uint16_t op = 5;
  using Answer = HandlesReply;
  uint32_t count = 0;  // at most 256 at a time
  template <class V> void fields(V& v) { v(count); }
};

// hwnd 0 asks for a new handle; otherwise the handle is one the client
// reserved, or one of its windows registered again after the server was
// restarted.
struct CreateWindowReply {
  static constexpr uint16_t op = 6;
  uint32_t status = kOk, hwnd = 0;
  template <class V> void fields(V& v) { v(status, hwnd); }
};
struct CreateWindow {
  static constexpr uint16_t op = 7;
  using Answer = CreateWindowReply;
  WindowInfo window;
  template <class V> void fields(V& v) { v(window); }
};

// Replaces the changeable fields (parent, owner, style, exStyle, title,
// rectangle). Only the window's own process may; a parent that would make a
// loop is refused (kBadParent).
struct UpdateWindow {
  static constexpr uint16_t op = 8;
  using Answer = Status;
  WindowInfo window;
  template <class V> void fields(V& v) { v(window); }
};

// Removes the window and its descendants; only its own process may.
struct DestroyWindow {
  static constexpr uint16_t op = 9;
  using Answer = Status;
  uint32_t hwnd = 0;
  template <class V> void fields(V& v) { v(hwnd); }
};

// Moves a window among its siblings: after 0 to the top, after 1 to the
// bottom, else just below window `after` (no change when that is the window
// itself or not one of its siblings).
struct ZOrder {
  static constexpr uint16_t op = 10;
  using Answer = Status;
  uint32_t hwnd = 0, after = 0;
  template <class V> void fields(V& v) { v(hwnd, after); }
};

// Children of `parent` (0: top-level windows) after `after` (0: from the
// first) in z-order whose class and/or title equal the given ones, ignoring
// case.
struct FindWindowReply {
  static constexpr uint16_t op = 11;
  uint32_t status = kOk, hwnd = 0;
  template <class V> void fields(V& v) { v(status, hwnd); }
};
struct FindWindow {
  static constexpr uint16_t op = 12;
  using Answer = FindWindowReply;
  uint32_t parent = 0, after = 0;
  uint8_t byClass = 0, byTitle = 0;
  std::string className, title;
  template <class V> void fields(V& v) { v(parent, after, byClass, byTitle, className, title); }
};

// A window's relative in the desktop's tree: cmd is GW_HWNDFIRST,
// GW_HWNDLAST, GW_HWNDNEXT, GW_HWNDPREV or GW_CHILD (GW_OWNER is the
// window's record). Answered with FindWindowReply (hwnd 0: none).
struct Relative {
  static constexpr uint16_t op = 13;
  using Answer = FindWindowReply;
  uint32_t hwnd = 0, cmd = 0;
  template <class V> void fields(V& v) { v(hwnd, cmd); }
};

// The windows below `root` (0: every window of the desktop, message-only
// windows aside), each parent's children in z-order, each window followed
// by its descendants; with topOnly, the root's children alone.
struct ListWindowsReply {
  static constexpr uint16_t op = 14;
  uint32_t status = kOk;
  std::vector<WindowInfo> windows;
  template <class V> void fields(V& v) { v(status, windows); }
};
struct ListWindows {
  static constexpr uint16_t op = 15;
  using Answer = ListWindowsReply;
  uint32_t root = 0;
  uint8_t topOnly = 0;
  template <class V> void fields(V& v) { v(root, topOnly); }
};

struct WindowInfoReply {
  static constexpr uint16_t op = 16;
  uint32_t status = kOk;
  WindowInfo window;
  template <class V> void fields(V& v) { v(status, window); }
};
struct GetWindow {
  static constexpr uint16_t op = 17;
  using Answer = WindowInfoReply;
  uint32_t hwnd = 0;
  template <class V> void fields(V& v) { v(hwnd); }
};

// A message for a window. wParam and lParam travel as 64-bit numbers; a
// payload carries what lParam points to for the messages that carry data
// (WM_COPYDATA, WM_SETTEXT, ...), copied. Such messages are only sent: a
// Post of one is refused (kSyncOnly).
struct Post {
  static constexpr uint16_t op = 18;
  using Answer = Status;
  uint32_t hwnd = 0, message = 0;
  uint64_t wParam = 0;
  int64_t lParam = 0;
  std::string payload;
  template <class V> void fields(V& v) { v(hwnd, message, wParam, lParam, payload); }
};
// Answered when the target has answered or gone (through the server), or
// by the target itself on a direct channel.
struct SendReply {
  static constexpr uint16_t op = 19;
  uint32_t status = kOk;
  int64_t result = 0;
  std::string payload;  // data the receiver hands back (WM_GETTEXT's text, ...)
  template <class V> void fields(V& v) { v(status, result, payload); }
};
struct Send {
  static constexpr uint16_t op = 20;
  using Answer = SendReply;
  uint32_t hwnd = 0, message = 0;
  uint64_t wParam = 0;
  int64_t lParam = 0;
  std::string payload;
  template <class V> void fields(V& v) { v(hwnd, message, wParam, lParam, payload); }
};
// The answer to a send the server delivered (sendId of the Deliver).
struct Reply {
  static constexpr uint16_t op = 21;
  using Answer = NoAnswer;
  uint32_t sendId = 0;
  int64_t result = 0;
  std::string payload;
  template <class V> void fields(V& v) { v(sendId, result, payload); }
};

// The desktop's name table: opaque values under case-sensitive keys, owned
// by the client that set them and removed when it leaves (the automation
// layer keeps its class registrations and running objects here).
struct TableSet {
  static constexpr uint16_t op = 22;
  using Answer = Status;
  std::string key, value;
  template <class V> void fields(V& v) { v(key, value); }
};
struct TableGetReply {
  static constexpr uint16_t op = 23;
  uint32_t status = kOk;
  std::string value;
  uint32_t ownerPid = 0;
  template <class V> void fields(V& v) { v(status, value, ownerPid); }
};
struct TableGet {
  static constexpr uint16_t op = 24;
  using Answer = TableGetReply;
  std::string key;
  template <class V> void fields(V& v) { v(key); }
};
struct TableDel {
  static constexpr uint16_t op = 25;
  using Answer = Status;
  std::string key;
  template <class V> void fields(V& v) { v(key); }
};

// The thread that owns a window, and where it takes direct sends.
struct PeerReply {
  static constexpr uint16_t op = 26;
  uint32_t status = kOk, pid = 0, tid = 0;
  std::string address;
  template <class V> void fields(V& v) { v(status, pid, tid, address); }
};
struct FindPeer {
  static constexpr uint16_t op = 27;
  using Answer = PeerReply;
  uint32_t hwnd = 0;
  template <class V> void fields(V& v) { v(hwnd); }
};

// Server -> client. A posted (sendId 0) or sent message for one of the
// client's windows; the client answers a sent one with Reply. The sender is
// the server's record of the client that sent it.
struct Deliver {
  static constexpr uint16_t op = 28;
  uint32_t sendId = 0, hwnd = 0, message = 0;
  uint64_t wParam = 0;
  int64_t lParam = 0;
  std::string payload;
  uint32_t senderPid = 0, senderTid = 0;
  template <class V> void fields(V& v) {
    v(sendId, hwnd, message, wParam, lParam, payload, senderPid, senderTid);
  }
};

// Server -> every client: a process of the desktop has ended (its last
// connection closed). Whatever it held in other processes is let go.
struct ProcessLeft {
  static constexpr uint16_t op = 29;
  uint32_t pid = 0;
  template <class V> void fields(V& v) { v(pid); }
};

// Server -> a client it cannot take, its descriptors being used up: the
// connection's only frame before it closes, so the client fails at once.
struct NoRoom {
  static constexpr uint16_t op = 30;
  uint32_t clients = 0;  // the connections the server serves
  template <class V> void fields(V& v) { v(clients); }
};

// The desktop's notification area: icons that windows show, each named by
// its owner window and an id, with the owner's callback message and a tip.
// An icon goes with its owner window. `flags` says what an icon has (the
// shell's NIF_MESSAGE 1, NIF_ICON 2, NIF_TIP 4); the picture itself stays
// in the owner's process, which shows it on a screen.
constexpr uint32_t kMaxTrayTip = 63;  // bytes of a tip, as the shell's record holds it
struct TrayIconInfo {
  uint32_t hwnd = 0, id = 0, flags = 0, callbackMessage = 0;
  std::string tip;
  uint32_t pid = 0;  // the owner's process (set by the server)
  template <class V> void fields(V& v) { v(hwnd, id, flags, callbackMessage, tip, pid); }
};
// action 0 adds (kExists when the owner has an icon of that id), 1 replaces
// what the icon has (the owner's process keeps what a change leaves as it
// was), 2 removes (kNotFound without such an icon). Only the owner window's
// own process may; a tip too long is refused.
enum : uint32_t { kTrayAdd = 0, kTrayModify = 1, kTrayDelete = 2 };
struct ChangeTrayIcon {
  static constexpr uint16_t op = 31;
  using Answer = Status;
  uint32_t action = 0;
  TrayIconInfo icon;
  template <class V> void fields(V& v) { v(action, icon); }
};
// The icons in the order they were added; of one owner window, or all (0).
struct TrayIconsReply {
  static constexpr uint16_t op = 32;
  uint32_t status = kOk;
  std::vector<TrayIconInfo> icons;
  template <class V> void fields(V& v) { v(status, icons); }
};
struct ListTrayIcons {
  static constexpr uint16_t op = 33;
  using Answer = TrayIconsReply;
  uint32_t owner = 0;
  template <class V> void fields(V& v) { v(owner); }
};

// The desktop's clipboard, kept by the server for every process of the
// desktop: formats in the order they were set, each with its bytes or
// promised by the owner (delayed rendering, rendered by the owner's window
// on WM_RENDERFORMAT), and the names of registered formats. A client opens
// it (one at a time), empties it (its open window becomes the owner), sets
// and reads formats while it has it open; the owner's process may render a
// promised format whoever has it open. A promised format goes when the
// owner's process ends, data stays until the clipboard is emptied.
// The most bytes one format may hold, and all formats together.
constexpr uint32_t kMaxClipboardFormat = kMaxFrame - 4096;
constexpr uint64_t kMaxClipboardTotal = 4ull * kMaxFrame;
// A format's bytes beyond this size travel in a block file of the desktop's
// run directory (clip/) instead of the frame: the setter writes it under a
// new name "in-<random hex>" and names it in ClipSet; the server takes it
// over under a name of its own ("s-<number>"), which readers are given in
// ClipData and read it by; the server removes it when the format goes.
constexpr uint32_t kInlineClipboardFormat = 64u << 10;
constexpr char kClipboardBlockDir[] = "clip";
// Registered formats are numbered from here, one per name (case ignored).
constexpr uint32_t kFirstRegisteredFormat = 0xC000;
constexpr uint32_t kLastRegisteredFormat = 0xFFFF;
constexpr size_t kMaxFormatName = 255;

// kBusy: another client has it open. Else the window that owns the
// clipboard, which no other client can change while the opener has it.
struct ClipOpenReply {
  static constexpr uint16_t op = 47;
  uint32_t status = kOk, owner = 0;
  template <class V> void fields(V& v) { v(status, owner); }
};
struct ClipOpen {
  static constexpr uint16_t op = 34;
  using Answer = ClipOpenReply;
  uint32_t hwnd = 0;
  template <class V> void fields(V& v) { v(hwnd); }
};
// Clients send it as a notice (unanswered); an open that finds the
// clipboard taken serves the other clients' notices first.
struct ClipClose {
  static constexpr uint16_t op = 35;
  using Answer = Status;
  template <class V> void fields(V&) {}
};
// The window that owned the clipboard before (it is told it lost it).
// Clients send it as a notice, having learnt the owner when they opened.
struct ClipEmptyReply {
  static constexpr uint16_t op = 36;
  uint32_t status = kOk, previousOwner = 0;
  template <class V> void fields(V& v) { v(status, previousOwner); }
};
struct ClipEmpty {
  static constexpr uint16_t op = 37;
  using Answer = ClipEmptyReply;
  template <class V> void fields(V&) {}
};
// Sets a format (replacing it), or promises it (delayed: the owner renders
// it when asked; only for a clipboard that has an owner). kTooLarge when
// the clipboard would hold more than it may.
struct ClipSetReply {
  static constexpr uint16_t op = 38;
  uint32_t status = kOk, version = 0, generation = 0;
  template <class V> void fields(V& v) { v(status, version, generation); }
};
struct ClipSet {
  static constexpr uint16_t op = 39;
  using Answer = ClipSetReply;
  uint32_t format = 0;
  uint8_t delayed = 0;
  std::string data;
  std::string block;  // or the bytes are in this block file, blockSize of them
  uint32_t blockSize = 0;
  template <class V> void fields(V& v) { v(format, delayed, data, block, blockSize); }
};
// A format's bytes (kNotFound: not on the clipboard). `version` names this
// setting of the format: asked with the version the client holds, the
// answer says `same` and carries no bytes. A promised format answers
// `delayed` and the owner to ask.
struct ClipData {
  static constexpr uint16_t op = 40;
  uint32_t status = kOk;
  uint32_t version = 0, generation = 0, owner = 0;
  uint8_t delayed = 0, same = 0;
  std::string data;
  std::string block;  // or the bytes are in this block file, blockSize of them
  uint32_t blockSize = 0;
  template <class V> void fields(V& v) { v(status, version, generation, owner, delayed, same, data, block, blockSize); }
};
struct ClipGet {
  static constexpr uint16_t op = 41;
  using Answer = ClipData;
  uint32_t format = 0, knownVersion = 0;
  template <class V> void fields(V& v) { v(format, knownVersion); }
};
// What is on the clipboard: its sequence number (grows with every change),
// generation (grows with every emptying), owner, the window that has it
// open, the formats in order and which of them are promised.
struct ClipStateReply {
  static constexpr uint16_t op = 42;
  uint32_t status = kOk;
  uint32_t sequence = 0, generation = 0, owner = 0, openWindow = 0;
  uint8_t openByCaller = 0;
  std::vector<uint32_t> formats, delayed;
  template <class V> void fields(V& v) {
    v(status, sequence, generation, owner, openWindow, openByCaller, formats, delayed);
  }
};
struct ClipState {
  static constexpr uint16_t op = 43;
  using Answer = ClipStateReply;
  template <class V> void fields(V&) {}
};
// A registered format's number, the same for a name in every process of
// the desktop; its name back from the number (kNotFound for none).
struct ClipFormatReply {
  static constexpr uint16_t op = 44;
  uint32_t status = kOk, format = 0;
  std::string name;
  template <class V> void fields(V& v) { v(status, format, name); }
};
struct ClipRegister {
  static constexpr uint16_t op = 45;
  using Answer = ClipFormatReply;
  std::string name;
  template <class V> void fields(V& v) { v(name); }
};
struct ClipFormatName {
  static constexpr uint16_t op = 46;
  using Answer = ClipFormatReply;
  uint32_t format = 0;
  template <class V> void fields(V& v) { v(format); }
};

// What a client asks of the server.
using ServerRequests =
    wire::List<Hello, ReserveHandles, CreateWindow, UpdateWindow, DestroyWindow, ZOrder, FindWindow,
               Relative, ListWindows, GetWindow, Post, Send, Reply, TableSet, TableGet, TableDel,
               FindPeer, ChangeTrayIcon, ListTrayIcons, ClipOpen, ClipClose, ClipEmpty, ClipSet, ClipGet,
               ClipState, ClipRegister, ClipFormatName>;
// Everything that travels on a connection, in either direction.
using AllMessages =
    wire::List<Status, HelloReply, Hello, HandlesReply, ReserveHandles, CreateWindowReply,
               CreateWindow, UpdateWindow, DestroyWindow, ZOrder, FindWindowReply, FindWindow,
               Relative, ListWindowsReply, ListWindows, WindowInfoReply, GetWindow, Post, SendReply,
               Send, Reply, TableSet, TableGetReply, TableGet, TableDel, PeerReply, FindPeer,
               Deliver, ProcessLeft, NoRoom, ChangeTrayIcon, TrayIconsReply, ListTrayIcons, ClipOpenReply, ClipOpen,
               ClipClose, ClipEmptyReply, ClipEmpty, ClipSetReply, ClipSet, ClipData, ClipGet,
               ClipStateReply, ClipState, ClipFormatReply, ClipRegister, ClipFormatName>;
static_assert(wire::uniqueOps(AllMessages{}));
static_assert(wire::listsAll(AllMessages{}, ServerRequests{}));

}  // namespace vlm::user::proto
