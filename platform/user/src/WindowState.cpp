// A window's state: text, visibility, enabled state, parent, owner, styles
// and the per-window values. A window of this process answers from its own
// record; a window of another process from the desktop server's.
#include <cstring>

#include "LocalWindows.h"
#include "ProcessInfo.h"
#include "RemoteWindow.h"
#include "ServerLink.h"
#include "kernel/winbase.h"

using namespace vlm::user;

namespace vlm::user {

// Asks the server anew on each call; nothing is cached. An empty result covers a null handle, no
// link, a failed call and a refusal alike.
std::optional<proto::WindowInfo> remoteWindowInfo(HWND hwnd) {
  if (!hwnd) return std::nullopt;
  ServerLink* link = ServerLink::current();
  if (!link) return std::nullopt;
  proto::GetWindow req;
  req.hwnd = handleOf(hwnd);
  auto r = link->call(req);
  if (!r || r->status != proto::kOk) return std::nullopt;
  return r->window;
}

}  // namespace vlm::user

namespace {

// The window's record, from this process or from the server.
std::optional<proto::WindowInfo> infoOf(HWND hwnd) {
  // A local record saves the round trip to the server. The process and thread ids are filled in
  // here so that callers get them from either source.
  if (auto w = LocalWindows::get(hwnd)) {
    auto i = w->info();
    i.pid = currentProcessId();
    i.tid = w->threadId;
    return i;
  }
  return remoteWindowInfo(hwnd);
}

HWND parentOf(const proto::WindowInfo& i) {
  // The message-only parent is a protocol constant and not a window, so callers see no parent.
  return i.parent == proto::kMessageOnlyParent ? nullptr : hwndOf(i.parent);
}

}  // namespace

// A window being destroyed still counts until DestroyWindow removes its record, which is after
// WM_NCDESTROY.
BOOL WINAPI IsWindow(HWND hWnd) { return infoOf(hWnd).has_value(); }

BOOL WINAPI IsWindowVisible(HWND hWnd) {
  // Visible when it and all its ancestors have WS_VISIBLE.
  for (int depth = 0; hWnd && depth < 256; ++depth) {
    auto i = infoOf(hWnd);
    if (!i || !(i->style & WS_VISIBLE)) return FALSE;
    // The climb ends at the first window without WS_CHILD, so an owner's visibility plays no part.
    // The depth limit in the loop keeps a ring of parents from running forever.
    if (!(i->style & WS_CHILD)) return TRUE;
    hWnd = parentOf(*i);
  }
  return hWnd == nullptr;
}

BOOL WINAPI IsWindowEnabled(HWND hWnd) {
  auto i = infoOf(hWnd);
  // Looks at the window's own bit; a disabled parent is not considered.
  return i && !(i->style & WS_DISABLED);
}

namespace vlm::user {

// The receiving end of the requests that ShowWindow and EnableWindow send when the caller is not
// on the window's thread. Run on that thread, the same functions take their direct path. False
// means the message is neither request and *result is untouched.
bool serveWindowRequest(HWND hwnd, UINT msg, WPARAM wParam, LRESULT* result) {
  if (msg == kShowWindowRequest)
    *result = ShowWindow(hwnd, static_cast<int>(wParam));
  else if (msg == kEnableWindowRequest)
    *result = EnableWindow(hwnd, static_cast<BOOL>(wParam));
  else
    return false;
  return true;
}

}  // namespace vlm::user

// Answers whether the window was visible before, not whether the call worked.
BOOL WINAPI ShowWindow(HWND hWnd, int nCmdShow) {
  auto w = LocalWindows::get(hWnd);
  // A caller on another thread or in another process sends the command as a message, so the change
  // and its notifications happen on the window's own thread.
  if (!w || w->threadId != currentThreadId())
    return SendMessageA(hWnd, kShowWindowRequest, static_cast<WPARAM>(nCmdShow), 0) != 0;
  BOOL wasVisible = (w->style & WS_VISIBLE) != 0;
  bool show = nCmdShow != SW_HIDE;
  if (show != static_cast<bool>(wasVisible)) {
    // Sent before the bit changes, so the handler still finds the old state. Showing a window that
    // is already visible sends nothing.
    SendMessageA(hWnd, WM_SHOWWINDOW, show, 0);
    if (show)
      w->style |= WS_VISIBLE;
    else
      w->style &= ~WS_VISIBLE;
    publishWindow(*w);
  }
  // Minimising is tracked apart from visibility: a hidden window given SW_SHOWMINIMIZED is first
  // made visible and published, then marked and published again. Of the show commands, SW_RESTORE
  // is the one that clears the mark; SW_SHOW leaves it.
  if (nCmdShow == SW_MINIMIZE || nCmdShow == SW_SHOWMINIMIZED || nCmdShow == SW_SHOWMINNOACTIVE) {
    w->style |= WS_MINIMIZE;
    publishWindow(*w);
  } else if (nCmdShow == SW_RESTORE && (w->style & WS_MINIMIZE)) {
    w->style &= ~WS_MINIMIZE;
    publishWindow(*w);
  }
  noteShown(hWnd, nCmdShow);
  return wasVisible;
}

// Answers whether the window was disabled before, so 0 is the normal result of disabling an
// enabled window.
BOOL WINAPI EnableWindow(HWND hWnd, BOOL bEnable) {
  auto w = LocalWindows::get(hWnd);
  if (!w || w->threadId != currentThreadId())
    return SendMessageA(hWnd, kEnableWindowRequest, bEnable ? TRUE : FALSE, 0) != 0;
  BOOL wasDisabled = (w->style & WS_DISABLED) != 0;
  // Equal values mean a change, since one flag says enable and the other says disabled: enabling a
  // disabled window (true, true) or disabling an enabled one (false, false) goes in, while
  // enabling an enabled one (true, false) does nothing.
  if (static_cast<bool>(bEnable) == static_cast<bool>(wasDisabled)) {
    if (bEnable)
      w->style &= ~WS_DISABLED;
    else
      w->style |= WS_DISABLED;
    publishWindow(*w);
    // Unlike WM_SHOWWINDOW, this follows the change, so the handler already finds the new state.
    SendMessageA(hWnd, WM_ENABLE, bEnable ? TRUE : FALSE, 0);
  }
  return wasDisabled;
}

BOOL WINAPI SetWindowTextA(HWND hWnd, LPCSTR lpString) {
  if (!IsWindow(hWnd)) return FALSE;
  // A null text is sent as an empty one. The result is the procedure's answer, so a title refused
  // in DefWindowProcA gives FALSE here.
  return SendMessageA(hWnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(lpString ? lpString : "")) != 0;
}

int WINAPI GetWindowTextA(HWND hWnd, LPSTR lpString, int nMaxCount) {
  if (!lpString || nMaxCount <= 0) return 0;
  // Ends the buffer at once, so a caller that ignores a failure still reads an empty string.
  lpString[0] = '\0';
  auto w = LocalWindows::get(hWnd);
  // On the window's own thread its procedure is asked, and it may answer with text other than the
  // recorded title.
  if (w && w->threadId == currentThreadId())
    return static_cast<int>(SendMessageA(hWnd, WM_GETTEXT, static_cast<WPARAM>(nMaxCount),
                                         reinterpret_cast<LPARAM>(lpString)));
  // Another thread's or process's window: its caption, without asking it.
  auto i = infoOf(hWnd);
  if (!i) return 0;
  // One place is kept for the terminator: a title of 10 characters with nMaxCount = 5 copies and
  // answers 4. nMaxCount is at least 1 here, so the subtraction cannot wrap.
  size_t n = std::min<size_t>(i->title.size(), static_cast<size_t>(nMaxCount) - 1);
  std::memcpy(lpString, i->title.data(), n);
  lpString[n] = '\0';
  return static_cast<int>(n);
}

int WINAPI GetWindowTextLengthA(HWND hWnd) {
  auto w = LocalWindows::get(hWnd);
  // Splits the cases as GetWindowTextA does, so the length and the text come from the same source.
  if (w && w->threadId == currentThreadId())
    return static_cast<int>(SendMessageA(hWnd, WM_GETTEXTLENGTH, 0, 0));
  auto i = infoOf(hWnd);
  return i ? static_cast<int>(i->title.size()) : 0;
}

int WINAPI GetClassNameA(HWND hWnd, LPSTR lpClassName, int nMaxCount) {
  if (!lpClassName || nMaxCount <= 0) return 0;
  lpClassName[0] = '\0';
  auto i = infoOf(hWnd);
  if (!i) return 0;
  size_t n = std::min<size_t>(i->className.size(), static_cast<size_t>(nMaxCount) - 1);
  std::memcpy(lpClassName, i->className.data(), n);
  lpClassName[n] = '\0';
  return static_cast<int>(n);
}

HWND WINAPI GetParent(HWND hWnd) {
  auto i = infoOf(hWnd);
  if (!i) return nullptr;
  // A child answers its parent, a top-level window its owner.
  return (i->style & WS_CHILD) ? parentOf(*i) : hwndOf(i->owner);
}

// Works on windows of this process and answers the parent before. A window that had none also
// gives null, so null alone does not mean failure.
HWND WINAPI SetParent(HWND hWndChild, HWND hWndNewParent) {
  auto w = LocalWindows::get(hWndChild);
  if (!w) return nullptr;
  uint32_t parent =
      hWndNewParent == HWND_MESSAGE ? proto::kMessageOnlyParent : handleOf(hWndNewParent);
  // A window never goes below itself: the new parent may be neither the
  // window nor one of its descendants (the server checks it again).
  uint32_t up = parent;
  // Climbs from the new parent to the top, looking for the window itself. If 7 is a child of 5,
  // putting 5 below 7 starts at 7, reaches 5 and is refused; putting 5 below 5 is caught at the
  // first step. An unknown ancestor ends the climb and leaves the decision to the server.
  for (int steps = 0; steps < 4096 && up && up != proto::kMessageOnlyParent; ++steps) {
    if (up == w->handle) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
    }
    auto i = infoOf(hwndOf(up));
    if (!i) break;
    up = i->parent;
  }
  uint32_t oldParent = w->parent;
  // publishWindow sends what the record holds, so the record changes first and is put back if the
  // server does not accept it.
  w->parent = parent;
  if (publishWindow(*w) != proto::kOk) {
    w->parent = oldParent;
    return nullptr;
  }
  return hwndOf(oldParent);
}

// A window is not its own child, because the comparison comes after the first step up. The climb
// stops at a window without WS_CHILD, so owned windows do not count as children.
BOOL WINAPI IsChild(HWND hWndParent, HWND hWnd) {
  for (int depth = 0; depth < 256; ++depth) {
    auto i = infoOf(hWnd);
    if (!i || !(i->style & WS_CHILD)) return FALSE;
    hWnd = parentOf(*i);
    if (hWnd == hWndParent) return TRUE;
  }
  return FALSE;
}

DWORD WINAPI GetWindowThreadProcessId(HWND hWnd, LPDWORD lpdwProcessId) {
  auto i = infoOf(hWnd);
  if (lpdwProcessId) *lpdwProcessId = i ? i->pid : 0;
  return i ? i->tid : 0;
}

LONG_PTR WINAPI GetWindowLongPtrA(HWND hWnd, int nIndex) {
  auto w = LocalWindows::get(hWnd);
  if (!w) {
    // Of another process only the public facts can be read.
    auto i = remoteWindowInfo(hWnd);
    if (!i) return 0;
    // Going through LONG sign-extends the value: a style with WS_POPUP (0x80000000) comes back
    // negative where LONG_PTR is wider.
    if (nIndex == GWL_STYLE) return static_cast<LONG>(i->style);
    if (nIndex == GWL_EXSTYLE) return static_cast<LONG>(i->exStyle);
    if (nIndex == GWLP_HWNDPARENT) return static_cast<LONG_PTR>(i->owner);
    return 0;
  }
  switch (nIndex) {
    case GWLP_WNDPROC: return reinterpret_cast<LONG_PTR>(w->proc);
    case GWLP_HINSTANCE: return reinterpret_cast<LONG_PTR>(w->instance);
    case GWLP_HWNDPARENT: return static_cast<LONG_PTR>(w->owner);
    case GWLP_ID: return w->id;
    case GWLP_USERDATA: return w->userData;
    case GWL_STYLE: return static_cast<LONG>(w->style);
    case GWL_EXSTYLE: return static_cast<LONG>(w->exStyle);
    default:
      // The whole value must fit: with 16 extra bytes and an 8-byte LONG_PTR, offsets 0 to 8 work
      // and 9 answers 0. memcpy is used because an offset need not be aligned.
      if (nIndex >= 0 && static_cast<size_t>(nIndex) + sizeof(LONG_PTR) <= w->extra.size()) {
        LONG_PTR v;
        std::memcpy(&v, w->extra.data() + nIndex, sizeof v);
        return v;
      }
      return 0;
  }
}

// Answers the value before, read before anything is overwritten. Owner and styles are also
// published, since other processes read them from the server; procedure, instance, id and user
// data stay in the local record.
LONG_PTR WINAPI SetWindowLongPtrA(HWND hWnd, int nIndex, LONG_PTR value) {
  auto w = LocalWindows::get(hWnd);
  if (!w) return 0;
  LONG_PTR old = GetWindowLongPtrA(hWnd, nIndex);
  switch (nIndex) {
    case GWLP_WNDPROC: w->proc = reinterpret_cast<WNDPROC>(value); break;
    case GWLP_HINSTANCE: w->instance = reinterpret_cast<HINSTANCE>(value); break;
    case GWLP_HWNDPARENT:
      w->owner = static_cast<uint32_t>(value);
      publishWindow(*w);
      break;
    case GWLP_ID: w->id = value; break;
    case GWLP_USERDATA: w->userData = value; break;
    case GWL_STYLE:
      w->style = static_cast<DWORD>(value);
      publishWindow(*w);
      break;
    case GWL_EXSTYLE:
      w->exStyle = static_cast<DWORD>(value);
      publishWindow(*w);
      break;
    default:
      if (nIndex >= 0 && static_cast<size_t>(nIndex) + sizeof(LONG_PTR) <= w->extra.size())
        std::memcpy(w->extra.data() + nIndex, &value, sizeof value);
      else
        return 0;
  }
  return old;
}

LONG WINAPI GetWindowLongA(HWND hWnd, int nIndex) {
  auto w = LocalWindows::get(hWnd);
  if (w && nIndex >= 0) {
    // Checked against the smaller LONG, so with 4 extra bytes offset 0 works here even where
    // GetWindowLongPtrA needs 8.
    if (static_cast<size_t>(nIndex) + sizeof(LONG) > w->extra.size()) return 0;
    LONG v;
    std::memcpy(&v, w->extra.data() + nIndex, sizeof v);
    return v;
  }
  return static_cast<LONG>(GetWindowLongPtrA(hWnd, nIndex));
}

LONG WINAPI SetWindowLongA(HWND hWnd, int nIndex, LONG value) {
  auto w = LocalWindows::get(hWnd);
  if (w && nIndex >= 0) {
    // Non-negative offsets are handled here and not passed on, because a LONG_PTR write would run
    // over the value next to it, such as one kept at offset 4 beside one at 0.
    if (static_cast<size_t>(nIndex) + sizeof(LONG) > w->extra.size()) return 0;
    LONG old;
    std::memcpy(&old, w->extra.data() + nIndex, sizeof old);
    std::memcpy(w->extra.data() + nIndex, &value, sizeof value);
    return old;
  }
  return static_cast<LONG>(SetWindowLongPtrA(hWnd, nIndex, value));
}

int WINAPI GetDlgCtrlID(HWND hWnd) {
  auto w = LocalWindows::get(hWnd);
  // The id of a child is what CreateWindowExA got as hMenu, or what GWLP_ID set later; for other
  // windows the answer is 0.
  return w && (w->style & WS_CHILD) ? static_cast<int>(w->id) : 0;
}
