// Creating and destroying windows, and the default window procedure.
#include <cstring>

#include "LocalWindows.h"
#include "ProcessInfo.h"
#include "ServerLink.h"
#include "ThreadQueue.h"
#include "WindowClasses.h"

using namespace vlm::user;

namespace {

// Handles that other processes gave us are plain numbers; our own parent
// and owner must name live windows of the desktop.
uint32_t parentHandle(HWND parent) {
  // HWND_MESSAGE is a marker and not a window, so it travels as its own protocol constant instead
  // of going through handleOf.
  if (parent == HWND_MESSAGE) return proto::kMessageOnlyParent;
  return handleOf(parent);
}

}  // namespace

// The local record is built first, the server then assigns the handle, and the window procedure
// hears of the window last. The result is null for an unknown class, no server link, a refused
// request, a procedure that turns the creation down, or a window destroyed by its own handlers
// before the call returns.
HWND WINAPI CreateWindowExA(DWORD dwExStyle, LPCSTR lpClassName, LPCSTR lpWindowName,
                            DWORD dwStyle, int X, int Y, int nWidth, int nHeight,
                            HWND hWndParent, HMENU hMenu, HINSTANCE hInstance, LPVOID lpParam) {
  const WindowClass* cls = findWindowClass(lpClassName);
  if (!cls) return nullptr;
  ServerLink* link = ServerLink::current();
  if (!link) return nullptr;

  auto w = std::make_shared<LocalWindow>();
  w->threadId = currentThreadId();
  w->proc = cls->info.lpfnWndProc;
  w->className = cls->name;
  w->title = lpWindowName ? lpWindowName : "";
  w->style = dwStyle;
  w->exStyle = dwExStyle;
  w->instance = hInstance;
  // A negative cbWndExtra counts as none. The size fixed here is the bound that GetWindowLongPtrA
  // and SetWindowLongPtrA check offsets against.
  w->extra.assign(static_cast<size_t>(std::max(0, cls->info.cbWndExtra)), '\0');
  // WS_CHILD decides what two arguments mean: with it, hWndParent is the parent and hMenu carries
  // the control id; without it, hWndParent is recorded as the owner.
  bool child = (dwStyle & WS_CHILD) != 0;
  if (child) {
    w->parent = parentHandle(hWndParent);
    w->id = reinterpret_cast<LONG_PTR>(hMenu);
  } else if (hWndParent == HWND_MESSAGE) {
    w->parent = proto::kMessageOnlyParent;
  } else {
    w->owner = handleOf(hWndParent);
  }
  // The rect stores edges, not sizes: X = 100 with nWidth = 200 gives right = 300, and
  // CW_USEDEFAULT for both gives left 0 and right 640.
  auto useDefault = [](int v, int d) { return v == CW_USEDEFAULT ? d : v; };
  w->rect.left = useDefault(X, 0);
  w->rect.top = useDefault(Y, 0);
  w->rect.right = w->rect.left + useDefault(nWidth, 640);
  w->rect.bottom = w->rect.top + useDefault(nHeight, 480);

  // Visible only once created, as the originals show a window after WM_CREATE.
  DWORD wantVisible = w->style & WS_VISIBLE;
  // The bit must be off before w->info() is taken, so the server first learns of a hidden window.
  // It also lets the ShowWindow call below see a real change; with the bit still set it would send
  // no WM_SHOWWINDOW.
  w->style &= ~WS_VISIBLE;
  proto::CreateWindow req;
  req.window = w->info();
  auto r = link->call(req);
  if (!r || r->status != proto::kOk) return nullptr;
  w->handle = r->hwnd;
  // The record has to be findable before the first message, because handlers and DefWindowProcA
  // look the window up by its handle.
  LocalWindows::add(w);
  HWND hwnd = w->hwnd();

  CREATESTRUCTA cs{};
  cs.lpCreateParams = lpParam;
  cs.hInstance = hInstance;
  cs.hMenu = hMenu;
  cs.hwndParent = hWndParent;
  // The position and size are the resolved ones, without CW_USEDEFAULT, while style is the
  // caller's and may still contain the WS_VISIBLE taken out of the record.
  cs.x = w->rect.left;
  cs.y = w->rect.top;
  cs.cx = w->rect.right - w->rect.left;
  cs.cy = w->rect.bottom - w->rect.top;
  cs.style = static_cast<LONG>(dwStyle);
  cs.lpszName = lpWindowName;
  cs.lpszClass = cls->name.c_str();
  cs.dwExStyle = dwExStyle;
  // WM_NCCREATE refuses with 0 and WM_CREATE with -1; after a refused WM_NCCREATE the second
  // message is not sent. Either way DestroyWindow runs the whole teardown, so the procedure still
  // gets WM_DESTROY and WM_NCDESTROY.
  if (!SendMessageA(hwnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs)) ||
      SendMessageA(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
    DestroyWindow(hwnd);
    return nullptr;
  }
  // A handler may have destroyed the window during creation or while it was being shown, hence a
  // check before and after.
  if (wantVisible && IsWindow(hwnd)) ShowWindow(hwnd, SW_SHOW);
  return IsWindow(hwnd) ? hwnd : nullptr;
}

// Works only on the thread that created the window. A window already on its way out answers TRUE
// without doing anything more.
BOOL WINAPI DestroyWindow(HWND hWnd) {
  auto w = LocalWindows::get(hWnd);
  if (!w || w->threadId != currentThreadId()) return FALSE;
  if (w->destroying) return TRUE;
  // Set before any message goes out, so a handler that calls DestroyWindow again returns at once
  // instead of starting a second teardown.
  w->destroying = true;
  // Owned windows go first, then the window itself is told, then its
  // children, and last the final WM_NCDESTROY.
  for (auto& other : LocalWindows::ofThread(w->threadId))
    if (other->owner == w->handle && !other->destroying) DestroyWindow(other->hwnd());
  SendMessageA(hWnd, WM_DESTROY, 0, 0);
  // The list is fetched again because the WM_DESTROY handler may have created or destroyed windows
  // since the first loop.
  for (auto& other : LocalWindows::ofThread(w->threadId))
    if (other->parent == w->handle && !other->destroying) DestroyWindow(other->hwnd());
  SendMessageA(hWnd, WM_NCDESTROY, 0, 0);
  // The record is removed only after WM_NCDESTROY, whose handler can still look the window up. The
  // server is told last, and its answer does not change the result.
  noteDestroyed(hWnd);
  LocalWindows::remove(w->handle);
  ThreadQueue::current().forgetWindow(hWnd);
  if (ServerLink* link = ServerLink::current()) {
    proto::DestroyWindow req;
    req.hwnd = w->handle;
    link->call(req);
  }
  return TRUE;
}

// Messages without a case answer 0, which lets WM_CREATE succeed; WM_NCCREATE needs its own case
// because 0 would refuse the window.
LRESULT WINAPI DefWindowProcA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  switch (Msg) {
    case WM_NCCREATE:
      return TRUE;
    case WM_CLOSE:
      DestroyWindow(hWnd);
      return 0;
    case WM_SETTEXT: {
      auto w = LocalWindows::get(hWnd);
      if (!w) return FALSE;
      std::string old = std::move(w->title);
      w->title = lParam ? reinterpret_cast<const char*>(lParam) : "";
      // A title the desktop cannot take (too long for a frame) is refused
      // and the old one stays, here as on the desktop.
      if (publishWindow(*w) == proto::kTooLarge) {
        w->title = std::move(old);
        return FALSE;
      }
      return TRUE;
    }
    case WM_GETTEXT: {
      auto w = LocalWindows::get(hWnd);
      if (!w || wParam == 0 || !lParam) return 0;
      // wParam counts the terminator: a five-character title with wParam = 4 copies 3 characters,
      // adds the NUL and answers 3. The zero check above keeps wParam - 1 from wrapping.
      size_t n = std::min<size_t>(w->title.size(), wParam - 1);
      std::memcpy(reinterpret_cast<char*>(lParam), w->title.data(), n);
      reinterpret_cast<char*>(lParam)[n] = '\0';
      return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH: {
      auto w = LocalWindows::get(hWnd);
      return w ? static_cast<LRESULT>(w->title.size()) : 0;
    }
    case WM_QUERYENDSESSION:
      return TRUE;
    default:
      return 0;
  }
}

LRESULT WINAPI CallWindowProcA(WNDPROC lpPrevWndFunc, HWND hWnd, UINT Msg, WPARAM wParam,
                               LPARAM lParam) {
  return lpPrevWndFunc ? lpPrevWndFunc(hWnd, Msg, wParam, lParam) : 0;
}
