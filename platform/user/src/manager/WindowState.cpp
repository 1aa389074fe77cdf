// A window's state: text, visibility, enabled state, parent, owner, styles
// and the per-window values. A window of this process answers from its own
// record; a window of another process from the desktop server's. Changing
// a window is its own process's business: showing or enabling a window of
// another thread or process is asked of that window's thread.
#include <cstring>
#include <map>
#include <set>

#include "display/Display.h"
#include "input/Focus.h"
#include "link/LinkHooks.h"
#include "link/ProcessInfo.h"
#include "paint/Paint.h"
#include "link/WindowRequests.h"
#include "user/vlmdata.h"
#include "link/Errors.h"
#include "windows/Publish.h"
#include "windows/RemoteWindow.h"
#include "windows/WindowClasses.h"
#include "manager/WindowState.h"

using namespace vlm::user;
namespace gdi = vlm::gdi;

namespace {

// The message-only marker is not a window handle, so it must not reach callers as one; such a
// window answers no parent.
HWND parentOf(const proto::WindowInfo& i) {
  return i.parent == proto::kMessageOnlyParent ? nullptr : hwndOf(i.parent);
}

// Windows of this process that other processes disabled (for their modal
// loops), with the processes that did: when such a process ends, the window
// is enabled again, so that a program that dies in a modal dialog leaves
// the others usable.
std::map<uint32_t, std::set<uint32_t>>& disabledBy() {
  // Allocated once and never freed, so no destructor runs at exit while another thread may still
  // use the map. The functions below hold the WindowTree lock whenever they touch it.
  static auto* m = new std::map<uint32_t, std::set<uint32_t>>;
  return *m;
}

// `max` counts the terminating zero and must be at least 1, since 0 would wrap around in the
// subtraction; callers turn away smaller values first. With "Hello" and max 4, "Hel" is copied and
// 3 returned.
size_t copyText(const std::string& text, LPSTR out, int max) {
  size_t n = std::min<size_t>(text.size(), static_cast<size_t>(max) - 1);
  std::memcpy(out, text.data(), n);
  out[n] = '\0';
  return n;
}

}  // namespace

namespace vlm::user {

void noteDisabledByOther(uint32_t hwnd, uint32_t pid, bool disabled) {
  std::lock_guard lock(WindowTree::lock());
  if (disabled) {
    disabledBy()[hwnd].insert(pid);
    return;
  }
  // Enabling forgets every process that had disabled the window, whichever one asks. That is why
  // EnableWindow can pass 0 as the pid.
  disabledBy().erase(hwnd);
}

void processLeft(uint32_t pid) {
  // Windows are collected under the lock and enabled after it is released, because EnableWindow
  // calls window procedures, which may run any code.
  std::vector<HWND> enable;
  {
    std::lock_guard lock(WindowTree::lock());
    for (auto it = disabledBy().begin(); it != disabledBy().end();) {
      WindowPtr w = WindowTree::get(it->first);
      if (!w) {
        it = disabledBy().erase(it);
        continue;
      }
      // The thread test comes first so that an entry of another thread's window keeps its pid
      // until this runs on that thread. If 7 and 9 both disabled a window, the end of 7 leaves {9}
      // and the window stays disabled; the end of 9 then empties the set and enables it.
      if (w->threadId == currentThreadId() && it->second.erase(pid) && it->second.empty()) {
        enable.push_back(w->hwnd());
        it = disabledBy().erase(it);
        continue;
      }
      ++it;
    }
  }
  for (HWND h : enable) EnableWindow(h, TRUE);
}

}  // namespace vlm::user

BOOL WINAPI IsWindow(HWND hWnd) {
  if (WindowTree::get(hWnd)) return TRUE;
  return hWnd && remoteWindowInfo(hWnd).has_value();
}

BOOL WINAPI IsWindowVisible(HWND hWnd) {
  // Visible when it and all its ancestors have WS_VISIBLE.
  if (WindowPtr w = WindowTree::get(hWnd)) {
    // Held for the whole climb so that SetParent on another thread cannot change the chain midway.
    std::lock_guard lock(WindowTree::lock());
    for (int depth = 0; w && depth < 4096; ++depth) {
      if (!(w->style & WS_VISIBLE)) return FALSE;
      if (!w->isChild()) return TRUE;
      w = WindowTree::parentOf(*w);
    }
    return FALSE;
  }
  // The same climb over records, one lookup for each level. The bound ends the loop should the
  // records ever form a circle.
  for (int depth = 0; hWnd && depth < 4096; ++depth) {
    auto i = windowInfo(hWnd);
    if (!i || !(i->style & WS_VISIBLE)) return FALSE;
    if (!(i->style & WS_CHILD)) return TRUE;
    hWnd = parentOf(*i);
  }
  // Reached when a child has no parent handle to go on with, which counts as visible, or when the
  // depth bound ran out, which does not.
  return hWnd == nullptr;
}

BOOL WINAPI IsWindowEnabled(HWND hWnd) {
  if (WindowPtr w = WindowTree::get(hWnd)) return !(w->style & WS_DISABLED);
  auto i = windowInfo(hWnd);
  return i && !(i->style & WS_DISABLED);
}

// Returns whether the window was disabled before the call, not whether the call succeeded. For a
// window that is not this thread's own, the request goes to the window's thread, and a failed
// request answers FALSE.
BOOL WINAPI EnableWindow(HWND hWnd, BOOL bEnable) {
  WindowPtr w = WindowTree::own(hWnd);
  if (!w) {
    auto r = askWindow(hWnd, remote::Enable{handleOf(hWnd), static_cast<uint8_t>(bEnable ? 1 : 0)});
    return r && r->value;
  }
  BOOL wasDisabled = (w->style & WS_DISABLED) != 0;
  // Equal values mean there is something to change: enabling (true) a disabled window (true), or
  // disabling (false) an enabled one (false). Otherwise no message is sent. The casts make any
  // non-zero BOOL count as true.
  if (static_cast<bool>(bEnable) == static_cast<bool>(wasDisabled)) {
    if (bEnable) {
      w->style &= ~WS_DISABLED;
      noteDisabledByOther(w->handle, 0, false);
    } else {
      w->style |= WS_DISABLED;
      // A disabled window keeps neither the focus nor the mouse.
      if (GetCapture() && isSelfOrDescendant(w->handle, handleOf(GetCapture()))) ReleaseCapture();
      if (GetFocus() && isSelfOrDescendant(w->handle, handleOf(GetFocus()))) SetFocus(nullptr);
    }
    // Published before WM_ENABLE, so that the desktop server's record is already being brought up
    // to date when the window procedure runs.
    publishWindow(*w);
    callWindowProc(w, WM_ENABLE, bEnable ? TRUE : FALSE, 0);
    w->frameDirty = true;
    invalidate(w, gdi::Rgn(), false, false);
  }
  return wasDisabled;
}

BOOL WINAPI SetWindowTextA(HWND hWnd, LPCSTR lpString) {
  if (!IsWindow(hWnd)) return FALSE;
  // A null text is sent as an empty one, so the receiving procedure gets a string in either case.
  return SendMessageA(hWnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(lpString ? lpString : "")) != 0;
}

int WINAPI GetWindowTextA(HWND hWnd, LPSTR lpString, int nMaxCount) {
  if (!lpString || nMaxCount <= 0) return 0;
  // Emptied first, so the caller holds a terminated string even if the window procedure writes
  // nothing or the window is unknown.
  lpString[0] = '\0';
  if (WindowTree::own(hWnd))
    return static_cast<int>(SendMessageA(hWnd, WM_GETTEXT, static_cast<WPARAM>(nMaxCount),
                                         reinterpret_cast<LPARAM>(lpString)));
  // Another thread's or process's window: its caption, without asking it.
  auto i = windowInfo(hWnd);
  return i ? static_cast<int>(copyText(i->title, lpString, nMaxCount)) : 0;
}

int WINAPI GetWindowTextLengthA(HWND hWnd) {
  // Asked by message, like the text itself, so a window procedure that keeps its own text gives a
  // length that matches it.
  if (WindowTree::own(hWnd)) return static_cast<int>(SendMessageA(hWnd, WM_GETTEXTLENGTH, 0, 0));
  auto i = windowInfo(hWnd);
  return i ? static_cast<int>(i->title.size()) : 0;
}

int WINAPI InternalGetWindowText(HWND hWnd, LPSTR lpString, int nMaxCount) {
  if (!lpString || nMaxCount <= 0) return 0;
  // Reads the recorded title even for the calling thread's own windows; no WM_GETTEXT is sent, so
  // the window procedure has no say in the answer.
  auto i = windowInfo(hWnd);
  lpString[0] = '\0';
  return i ? static_cast<int>(copyText(i->title, lpString, nMaxCount)) : 0;
}

int WINAPI GetClassNameA(HWND hWnd, LPSTR lpClassName, int nMaxCount) {
  if (!lpClassName || nMaxCount <= 0) return 0;
  lpClassName[0] = '\0';
  auto i = windowInfo(hWnd);
  if (!i) return 0;
  return static_cast<int>(copyText(i->className, lpClassName, nMaxCount));
}

HWND WINAPI GetParent(HWND hWnd) {
  auto i = windowInfo(hWnd);
  if (!i) return nullptr;
  // A child answers its parent, a top-level window its owner.
  return (i->style & WS_CHILD) ? parentOf(*i) : hwndOf(i->owner);
}

HWND WINAPI GetAncestor(HWND hWnd, UINT gaFlags) {
  auto i = windowInfo(hWnd);
  if (!i) return nullptr;
  switch (gaFlags) {
    case GA_PARENT: return (i->style & WS_CHILD) ? parentOf(*i) : nullptr;
    case GA_ROOT:
    case GA_ROOTOWNER: {
      // `i` is kept as the record of `at` throughout. For a button in a dialog owned by a main
      // window, GA_ROOT stops at the dialog, while GA_ROOTOWNER goes on along the owners to the
      // main window.
      HWND at = hWnd;
      for (int depth = 0; depth < 4096; ++depth) {
        if (!(i->style & WS_CHILD) || !parentOf(*i)) break;
        at = parentOf(*i);
        i = windowInfo(at);
        if (!i) return nullptr;
      }
      if (gaFlags == GA_ROOT) return at;
      for (int depth = 0; i->owner && depth < 4096; ++depth) {
        auto o = windowInfo(hwndOf(i->owner));
        // An owner that no longer exists ends the walk, and the last window found is the answer.
        if (!o) break;
        at = hwndOf(i->owner);
        i = o;
      }
      return at;
    }
    default: return nullptr;
  }
}

// The window must belong to the calling thread and the new parent to this process, or be null or
// HWND_MESSAGE. WS_CHILD is left as it is: the caller changes the style separately.
HWND WINAPI SetParent(HWND hWndChild, HWND hWndNewParent) {
  WindowPtr w = WindowTree::own(hWndChild);
  if (!w) return fail<HWND>(nullptr, IsWindow(hWndChild) ? ERROR_ACCESS_DENIED : ERROR_INVALID_WINDOW_HANDLE);
  uint32_t parent = hWndNewParent == HWND_MESSAGE ? proto::kMessageOnlyParent : handleOf(hWndNewParent);
  WindowPtr p = parent && parent != proto::kMessageOnlyParent ? WindowTree::get(parent) : nullptr;
  if (parent && parent != proto::kMessageOnlyParent && !p)
    return fail<HWND>(nullptr, IsWindow(hWndNewParent) ? ERROR_ACCESS_DENIED : ERROR_INVALID_WINDOW_HANDLE);
  // A window never goes below itself: the new parent may be neither the
  // window nor one of its descendants.
  if (p && isSelfOrDescendant(w->handle, p->handle)) return fail<HWND>(nullptr, ERROR_INVALID_PARAMETER);
  HWND old = w->isChild() ? hwndOf(w->parent) : nullptr;
  bool visible = (w->style & WS_VISIBLE) != 0;
  // Hidden while still under the old parent, so that SetWindowPos has the area it covered there
  // painted again.
  if (visible) ShowWindow(hWndChild, SW_HIDE);
  {
    std::lock_guard lock(WindowTree::lock());
    // Must come before `parent` is overwritten, while the old parent can still be found; otherwise
    // the handle would stay in the old list of children.
    if (WindowPtr was = WindowTree::parentOf(*w)) was->children.erase(w->handle);
    w->parent = parent;
    if (p && (w->style & WS_CHILD)) p->children.pushBack(w->handle);
  }
  publishWindow(*w);
  // SW_SHOWNA shows the window in its new place without activating it.
  if (visible) ShowWindow(hWndChild, SW_SHOWNA);
  return old;
}

BOOL WINAPI IsChild(HWND hWndParent, HWND hWnd) {
  for (int depth = 0; depth < 4096; ++depth) {
    auto i = windowInfo(hWnd);
    if (!i || !(i->style & WS_CHILD)) return FALSE;
    // Steps up before comparing, so a window is not its own child. The climb ends at the first
    // window without WS_CHILD; owners do not count as parents.
    hWnd = parentOf(*i);
    if (hWnd == hWndParent) return TRUE;
  }
  return FALSE;
}

DWORD WINAPI GetWindowThreadProcessId(HWND hWnd, LPDWORD lpdwProcessId) {
  auto i = windowInfo(hWnd);
  // Written even when the window is unknown, so the caller never reads an unset value.
  if (lpdwProcessId) *lpdwProcessId = i ? i->pid : 0;
  return i ? i->tid : 0;
}

LONG_PTR WINAPI GetWindowLongPtrA(HWND hWnd, int nIndex) {
  WindowPtr w = WindowTree::get(hWnd);
  if (!w) {
    // Of another process only the public facts can be read.
    auto i = remoteWindowInfo(hWnd);
    if (!i) return fail<LONG_PTR>(0, ERROR_INVALID_WINDOW_HANDLE);
    if (nIndex == GWL_STYLE) return static_cast<LONG>(i->style);
    if (nIndex == GWL_EXSTYLE) return static_cast<LONG>(i->exStyle);
    if (nIndex == GWLP_HWNDPARENT) return static_cast<LONG_PTR>((i->style & WS_CHILD) ? i->parent : i->owner);
    return fail<LONG_PTR>(0, ERROR_ACCESS_DENIED);
  }
  switch (nIndex) {
    case GWLP_WNDPROC: return reinterpret_cast<LONG_PTR>(w->proc);
    case GWLP_HINSTANCE: return reinterpret_cast<LONG_PTR>(w->instance);
    case GWLP_HWNDPARENT: return static_cast<LONG_PTR>(w->isChild() ? w->parent : w->owner);
    case GWLP_ID: return w->id;
    case GWLP_USERDATA: return w->userData;
    case GWL_STYLE: return static_cast<LONG>(w->style);
    case GWL_EXSTYLE: return static_cast<LONG>(w->exStyle);
    default:
      // The sign is tested first because a negative index would turn into a huge size_t. The whole
      // value must fit: with 12 extra bytes and an 8-byte LONG_PTR, offset 4 is accepted (4 + 8 =
      // 12) and 5 is refused.
      if (nIndex >= 0 && static_cast<size_t>(nIndex) + sizeof(LONG_PTR) <= w->extra.size()) {
        LONG_PTR v;
        // Copied bytewise because the offset need not be aligned for a LONG_PTR.
        std::memcpy(&v, w->extra.data() + nIndex, sizeof v);
        return v;
      }
      return fail<LONG_PTR>(0, ERROR_INVALID_INDEX);
  }
}

namespace {

// Styles are plain data: the window is told (WM_STYLECHANGING may adjust
// them), nothing is shown or hidden, the frame is worked out again only
// when asked (SWP_FRAMECHANGED).
void changeStyle(const WindowPtr& w, int index, DWORD value) {
  // The window procedure gets a pointer to `ss`, so whatever it leaves in styleNew is what gets
  // stored and then reported by WM_STYLECHANGED.
  STYLESTRUCT ss{index == GWL_STYLE ? w->style : w->exStyle, value};
  callWindowProc(w, WM_STYLECHANGING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&ss));
  (index == GWL_STYLE ? w->style : w->exStyle) = ss.styleNew;
  publishWindow(*w);
  callWindowProc(w, WM_STYLECHANGED, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&ss));
}

}  // namespace

LONG_PTR WINAPI SetWindowLongPtrA(HWND hWnd, int nIndex, LONG_PTR value) {
  WindowPtr w = WindowTree::get(hWnd);
  if (!w) return fail<LONG_PTR>(0, IsWindow(hWnd) ? ERROR_ACCESS_DENIED : ERROR_INVALID_WINDOW_HANDLE);
  // Cleared because 0 can be a genuine old value; a caller tells it from a failure by the last
  // error.
  SetLastError(ERROR_SUCCESS);
  // Read before the switch overwrites it. For styles this is the value from before
  // WM_STYLECHANGING.
  LONG_PTR old = GetWindowLongPtrA(hWnd, nIndex);
  switch (nIndex) {
    case GWLP_WNDPROC: w->proc = reinterpret_cast<WNDPROC>(value); break;
    case GWLP_HINSTANCE: w->instance = reinterpret_cast<HINSTANCE>(value); break;
    case GWLP_HWNDPARENT:
      // This index sets the owner only; a child's parent is changed through SetParent, which also
      // keeps the lists of children right.
      if (w->isChild()) return fail<LONG_PTR>(0, ERROR_INVALID_PARAMETER);
      w->owner = static_cast<uint32_t>(value);
      publishWindow(*w);
      break;
    case GWLP_ID: w->id = value; break;
    case GWLP_USERDATA: w->userData = value; break;
    case GWL_STYLE:
    case GWL_EXSTYLE: changeStyle(w, nIndex, static_cast<DWORD>(value)); break;
    default:
      if (nIndex >= 0 && static_cast<size_t>(nIndex) + sizeof(LONG_PTR) <= w->extra.size())
        std::memcpy(w->extra.data() + nIndex, &value, sizeof value);
      else
        return fail<LONG_PTR>(0, ERROR_INVALID_INDEX);
  }
  return old;
}

LONG WINAPI GetWindowLongA(HWND hWnd, int nIndex) {
  WindowPtr w = WindowTree::get(hWnd);
  if (w && nIndex >= 0) {
    // Extra bytes are checked and read at LONG's own width instead of through GetWindowLongPtrA.
    // With 4 extra bytes, offset 0 works here, but an 8-byte read would be refused.
    if (static_cast<size_t>(nIndex) + sizeof(LONG) > w->extra.size()) return fail<LONG>(0, ERROR_INVALID_INDEX);
    LONG v;
    std::memcpy(&v, w->extra.data() + nIndex, sizeof v);
    return v;
  }
  return static_cast<LONG>(GetWindowLongPtrA(hWnd, nIndex));
}

LONG WINAPI SetWindowLongA(HWND hWnd, int nIndex, LONG value) {
  WindowPtr w = WindowTree::get(hWnd);
  if (w && nIndex >= 0) {
    if (static_cast<size_t>(nIndex) + sizeof(LONG) > w->extra.size()) return fail<LONG>(0, ERROR_INVALID_INDEX);
    LONG old;
    std::memcpy(&old, w->extra.data() + nIndex, sizeof old);
    // Writes just the bytes of a LONG, so a neighbouring value in the extra bytes survives.
    std::memcpy(w->extra.data() + nIndex, &value, sizeof value);
    return old;
  }
  // Styles keep their bits as the 32-bit value says.
  if (nIndex == GWL_STYLE || nIndex == GWL_EXSTYLE)
    return static_cast<LONG>(SetWindowLongPtrA(hWnd, nIndex, static_cast<LONG_PTR>(static_cast<DWORD>(value))));
  return static_cast<LONG>(SetWindowLongPtrA(hWnd, nIndex, value));
}

int WINAPI GetDlgCtrlID(HWND hWnd) {
  WindowPtr w = WindowTree::get(hWnd);
  // The id counts as a control's only for a child; a top-level window or one outside this process
  // answers 0.
  return w && w->isChild() ? static_cast<int>(w->id) : 0;
}
