// Drag and drop: windows registered as drop targets, and the drag's modal
// loop in the source's thread.
//
// A process with drop targets names its object-bus window in the desktop's
// name table (`ole.dropbus:<pid>`). The source's loop finds the top-level
// window under the pointer, and the process it belongs to: its own targets
// are told directly, another process's through its bus, which finds the
// registered window under the point and tells it. The drag's data object
// travels to the other process as a reference; the target reads its data
// back from the source, whose loop serves those calls while it waits.
#include <cstdlib>
#include <string>

#include "DropTargets.h"
#include "ObjectBus.h"
#include "kernel/desktop.h"
#include "user/vlmtable.h"

namespace vlm::ole {

namespace {

constexpr char kTrackerClass[] = "VlmDragTracker";

std::string dropBusKey(DWORD pid) { return "ole.dropbus:" + std::to_string(pid); }

// Names this process's bus as the one its drop targets are reached at (once
// for each bus: a new desktop makes a new one).
void publishDropBus() {
  static uint32_t published = 0;
  static std::string publishedOn;  // the desktop it was published on
  uint32_t bus = ObjectBus::instance().busHandle();
  std::string desktop = vlm::desktopDirectory();
  if (!bus || (bus == published && desktop == publishedOn)) return;
  if (vlm::user::tableSet(dropBusKey(GetCurrentProcessId()), std::to_string(bus))) {
    published = bus;
    publishedOn = desktop;
  }
}

// Where a drag is: the top-level window under the pointer, its process and
// that process's bus (0: the process has no drop targets; pid 0: nothing).
struct Where {
  DWORD pid = 0;
  uint32_t bus = 0;
  HWND top = nullptr;
  bool own() const { return pid == GetCurrentProcessId(); }
};

struct TopAt {
  POINT pt;
  HWND skip;
  HWND found = nullptr;
};

Where whereIs(POINT pt, HWND tracker) {
  TopAt at{pt, tracker};
  // The desktop's top-level windows, topmost first.
  EnumWindows([](HWND h, LPARAM p) -> BOOL {
    auto* a = reinterpret_cast<TopAt*>(p);
    RECT r;
    if (h == a->skip || !IsWindowVisible(h) || !GetWindowRect(h, &r) || !PtInRect(&r, a->pt)) return TRUE;
    a->found = h;
    return FALSE;
  }, reinterpret_cast<LPARAM>(&at));
  Where w;
  if (!at.found) return w;
  w.top = at.found;
  GetWindowThreadProcessId(at.found, &w.pid);
  if (!w.pid || w.own()) return w;
  DWORD owner = 0;
  auto bus = vlm::user::tableGet(dropBusKey(w.pid), &owner);
  if (bus && owner == w.pid) w.bus = static_cast<uint32_t>(std::strtoul(bus->c_str(), nullptr, 10));
  return w;
}

bool sameTarget(const Where& a, const Where& b) { return a.pid == b.pid && a.bus == b.bus; }

DWORD keyState() {
  DWORD keys = 0;
  if (GetKeyState(VK_LBUTTON) < 0) keys |= MK_LBUTTON;
  if (GetKeyState(VK_RBUTTON) < 0) keys |= MK_RBUTTON;
  if (GetKeyState(VK_MBUTTON) < 0) keys |= MK_MBUTTON;
  if (GetKeyState(VK_SHIFT) < 0) keys |= MK_SHIFT;
  if (GetKeyState(VK_CONTROL) < 0) keys |= MK_CONTROL;
  if (GetKeyState(VK_MENU) < 0) keys |= MK_ALT;
  return keys;
}

// One drag in the source's thread.
class Drag {
 public:
  Drag(IDataObject* data, IDropSource* source, DWORD allowed, HWND tracker)
      : data_(data), source_(source), allowed_(allowed), tracker_(tracker) {}

  // Tells the target under `pt` (leaving the one before when it is another).
  void moveTo(POINT pt, DWORD keys) {
    Where now = whereIs(pt, tracker_);
    if (!sameTarget(now, current_)) {
      leave();
      current_ = now;
      effect_ = tell(bus::kDragEnter, pt, keys);
    } else {
      current_.top = now.top;  // the same process's, maybe another of its windows
      effect_ = tell(bus::kDragOver, pt, keys);
    }
    HRESULT feedback = source_->GiveFeedback(effect_);
    if (feedback == DRAGDROP_S_USEDEFAULTCURSORS)
      SetCursor(LoadCursorA(nullptr, effect_ == DROPEFFECT_NONE ? IDC_NO : IDC_ARROW));
  }

  void leave() {
    if (current_.pid) tell(bus::kDragLeave, POINT{}, 0);
    current_ = Where{};
    effect_ = DROPEFFECT_NONE;
  }

  // The drop at `pt`: the target's effect, or none when it would take none.
  DWORD drop(POINT pt, DWORD keys) {
    if (effect_ == DROPEFFECT_NONE || !current_.pid) {
      leave();
      return DROPEFFECT_NONE;
    }
    DWORD effect = tell(bus::kDragDrop, pt, keys);
    current_ = Where{};
    return effect;
  }

 private:
  // A step at the current target; the effect it answers, within those the
  // source allows. A target that cannot be reached (its process gone) is
  // no target.
  DWORD tell(uint8_t step, POINT pt, DWORD keys) {
    if (!current_.pid) return DROPEFFECT_NONE;
    DWORD effect = allowed_;
    HRESULT hr;
    if (current_.own()) {
      hr = DropTargets::instance().step(GetCurrentProcessId(), step, current_.top, POINTL{pt.x, pt.y}, keys, &effect,
                                        data_);
    } else if (current_.bus) {
      bus::DragRequest req;
      req.step = step;
      req.top = VLM_HWND_TO_ULONG(current_.top);
      req.x = pt.x;
      req.y = pt.y;
      req.keys = keys;
      req.effect = allowed_;
      if (step == bus::kDragEnter) {
        MarshalTarget to(current_.pid);
        hr = ObjectBus::instance().marshal(data_, &req.data);
        if (FAILED(hr)) return DROPEFFECT_NONE;
      }
      bus::DragReply reply;
      hr = ObjectBus::instance().call(current_.bus, req, &reply);
      if (FAILED(hr)) {
        // Gone: its reference given for the enter is dropped with it.
        current_.bus = 0;
        return DROPEFFECT_NONE;
      }
      hr = reply.hr;
      effect = reply.effect;
    } else {
      return DROPEFFECT_NONE;
    }
    if (FAILED(hr)) return DROPEFFECT_NONE;
    return effect & (allowed_ | DROPEFFECT_SCROLL);
  }

  IDataObject* data_;
  IDropSource* source_;
  DWORD allowed_;
  HWND tracker_;
  Where current_;
  DWORD effect_ = DROPEFFECT_NONE;
};

LRESULT CALLBACK trackerProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) { return DefWindowProcA(h, msg, wParam, lParam); }

// The thread's hidden window that holds the mouse during a drag.
HWND trackerWindow() {
  thread_local HWND tracker = nullptr;
  thread_local std::string trackerDesktop;  // a handle of another desktop names nothing here
  std::string desktop = vlm::desktopDirectory();
  if (tracker && trackerDesktop == desktop && IsWindow(tracker)) return tracker;
  trackerDesktop = desktop;
  WNDCLASSA wc{};
  wc.lpfnWndProc = trackerProc;
  wc.lpszClassName = kTrackerClass;
  RegisterClassA(&wc);
  tracker = CreateWindowA(kTrackerClass, "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
  return tracker;
}

bool isMouse(UINT m) { return (m >= WM_MOUSEFIRST && m <= WM_MOUSELAST) || (m >= WM_NCMOUSEMOVE && m <= WM_NCMBUTTONDBLCLK); }
bool isKey(UINT m) { return m == WM_KEYDOWN || m == WM_KEYUP || m == WM_SYSKEYDOWN || m == WM_SYSKEYUP; }

}  // namespace

}  // namespace vlm::ole

using namespace vlm::ole;

HRESULT RegisterDragDrop(HWND hwnd, LPDROPTARGET pDropTarget) {
  if (!pDropTarget) return E_INVALIDARG;
  DWORD pid = 0;
  if (!IsWindow(hwnd) || !GetWindowThreadProcessId(hwnd, &pid) || pid != GetCurrentProcessId())
    return DRAGDROP_E_INVALIDHWND;
  HRESULT hr = DropTargets::instance().add(hwnd, pDropTarget);
  if (SUCCEEDED(hr)) publishDropBus();
  return hr;
}

HRESULT RevokeDragDrop(HWND hwnd) { return DropTargets::instance().remove(hwnd); }

HRESULT DoDragDrop(LPDATAOBJECT pDataObj, LPDROPSOURCE pDropSource, DWORD dwOKEffects, LPDWORD pdwEffect) {
  if (!pDataObj || !pDropSource || !pdwEffect) return E_INVALIDARG;
  *pdwEffect = DROPEFFECT_NONE;
  HWND tracker = trackerWindow();
  if (!tracker) return E_OUTOFMEMORY;
  pDataObj->AddRef();
  pDropSource->AddRef();
  SetCapture(tracker);
  Drag drag(pDataObj, pDropSource, dwOKEffects, tracker);
  POINT pt{};
  GetCursorPos(&pt);
  DWORD keys = keyState();
  HRESULT hr = pDropSource->QueryContinueDrag(FALSE, keys);
  if (hr == S_OK) drag.moveTo(pt, keys);
  while (hr == S_OK) {
    MSG m;
    BOOL got = GetMessageA(&m, nullptr, 0, 0);
    if (got <= 0) {
      // Quitting: the loop ends, the quit stays for the thread's own loop.
      if (got == 0) PostQuitMessage(static_cast<int>(m.wParam));
      hr = DRAGDROP_S_CANCEL;
      break;
    }
    if (GetCapture() != tracker) {
      hr = DRAGDROP_S_CANCEL;  // someone took the mouse away
      break;
    }
    if (isMouse(m.message)) {
      pt = m.pt;
      keys = keyState();
      hr = pDropSource->QueryContinueDrag(FALSE, keys);
      if (hr == S_OK && (m.message == WM_MOUSEMOVE || m.message == WM_NCMOUSEMOVE)) drag.moveTo(pt, keys);
    } else if (isKey(m.message)) {
      bool escape = m.message == WM_KEYDOWN && m.wParam == VK_ESCAPE;
      DWORD now = keyState();
      hr = pDropSource->QueryContinueDrag(escape, now);
      // Shift, Ctrl or Alt changed: the target answers for the new keys.
      if (hr == S_OK && now != keys) drag.moveTo(pt, now);
      keys = now;
    } else {
      TranslateMessage(&m);
      DispatchMessageA(&m);
    }
  }
  // The mouse is free again before the target takes the drop: a dialog the
  // target shows for it gets the clicks.
  if (GetCapture() == tracker) ReleaseCapture();
  if (hr == DRAGDROP_S_DROP) {
    *pdwEffect = drag.drop(pt, keyState());
    if (*pdwEffect == DROPEFFECT_NONE) hr = DRAGDROP_S_CANCEL;
  } else {
    drag.leave();
    if (SUCCEEDED(hr)) hr = DRAGDROP_S_CANCEL;
  }
  pDropSource->Release();
  pDataObj->Release();
  return hr;
}
