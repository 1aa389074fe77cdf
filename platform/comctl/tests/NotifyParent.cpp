#include "NotifyParent.h"

#include <chrono>
#include <thread>

NotifyParent* NotifyParent::current = nullptr;

std::string notificationName(UINT code) {
  static const std::map<UINT, std::string> names = {
      {NM_CLICK, "click"},
      {NM_DBLCLK, "dblclk"},
      {NM_RETURN, "return"},
      {NM_RCLICK, "rclick"},
      {NM_SETFOCUS, "setfocus"},
      {NM_KILLFOCUS, "killfocus"},
      {LVN_ITEMCHANGING, "itemchanging"},
      {LVN_ITEMCHANGED, "itemchanged"},
      {LVN_INSERTITEM, "insertitem"},
      {LVN_DELETEITEM, "deleteitem"},
      {LVN_DELETEALLITEMS, "deleteallitems"},
      {LVN_BEGINLABELEDIT, "beginlabeledit"},
      {LVN_ENDLABELEDIT, "endlabeledit"},
      {LVN_COLUMNCLICK, "columnclick"},
      {LVN_GETDISPINFO, "getdispinfo"},
      {LVN_KEYDOWN, "keydown"},
      {HDN_ITEMCHANGING, "hd-itemchanging"},
      {HDN_ITEMCHANGED, "hd-itemchanged"},
      {HDN_ITEMCLICK, "hd-itemclick"},
      {HDN_ITEMDBLCLICK, "hd-itemdblclick"},
      {HDN_DIVIDERDBLCLICK, "hd-dividerdblclick"},
      {HDN_BEGINTRACK, "hd-begintrack"},
      {HDN_ENDTRACK, "hd-endtrack"},
      {HDN_TRACK, "hd-track"},
      {TVN_SELCHANGING, "selchanging"},
      {TVN_SELCHANGED, "selchanged"},
      {TVN_GETDISPINFO, "tv-getdispinfo"},
      {TVN_ITEMEXPANDING, "itemexpanding"},
      {TVN_ITEMEXPANDED, "itemexpanded"},
      {TVN_DELETEITEM, "tv-deleteitem"},
      {TVN_KEYDOWN, "tv-keydown"},
      {TTN_GETDISPINFO, "needtext"},
      {TTN_SHOW, "show"},
      {TTN_POP, "pop"},
  };
  auto it = names.find(code);
  return it == names.end() ? std::to_string(static_cast<int>(code)) : it->second;
}

namespace {

// The item a notification speaks of, when it has one.
std::string itemOf(const NMHDR* h) {
  switch (h->code) {
    case LVN_ITEMCHANGING:
    case LVN_ITEMCHANGED:
    case LVN_INSERTITEM:
    case LVN_DELETEITEM:
      return ":" + std::to_string(reinterpret_cast<const NMLISTVIEW*>(h)->iItem);
    case LVN_COLUMNCLICK: return ":" + std::to_string(reinterpret_cast<const NMLISTVIEW*>(h)->iSubItem);
    case LVN_BEGINLABELEDIT:
    case LVN_ENDLABELEDIT:
      return ":" + std::to_string(reinterpret_cast<const NMLVDISPINFOA*>(h)->item.iItem);
    case LVN_KEYDOWN: return ":" + std::to_string(reinterpret_cast<const NMLVKEYDOWN*>(h)->wVKey);
    case HDN_ITEMCLICK:
    case HDN_ITEMDBLCLICK:
    case HDN_DIVIDERDBLCLICK:
    case HDN_BEGINTRACK:
    case HDN_ENDTRACK:
    case HDN_TRACK:
    case HDN_ITEMCHANGING:
    case HDN_ITEMCHANGED:
      return ":" + std::to_string(reinterpret_cast<const NMHEADERA*>(h)->iItem);
    case TVN_KEYDOWN: return ":" + std::to_string(reinterpret_cast<const NMTVKEYDOWN*>(h)->wVKey);
    default: break;
  }
  if (h->code == NM_CLICK || h->code == NM_DBLCLK || h->code == NM_RCLICK) {
    char cls[32] = "";
    GetClassNameA(h->hwndFrom, cls, sizeof cls);
    if (std::string(cls) == WC_LISTVIEWA) return ":" + std::to_string(reinterpret_cast<const NMITEMACTIVATE*>(h)->iItem);
  }
  return "";
}

LRESULT CALLBACK parentProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  NotifyParent* t = NotifyParent::current;
  if (msg == WM_NOTIFY && t) {
    auto* h = reinterpret_cast<NMHDR*>(lParam);
    t->log_.push_back(notificationName(h->code) + itemOf(h));
    if (t->onNotify) t->onNotify(h);
    auto it = t->answers.find(h->code);
    return it == t->answers.end() ? 0 : it->second;
  }
  if (msg == WM_CONTEXTMENU && t) t->log_.push_back("contextmenu");
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

void send(HWND h, UINT msg, WPARAM w, int x, int y) { SendMessageA(h, msg, w, MAKELPARAM(x, y)); }

// Holds Shift and Ctrl in the thread's keyboard state.
void holdKeys(bool shift, bool ctrl) {
  BYTE keys[256] = {};
  GetKeyboardState(keys);
  keys[VK_SHIFT] = shift ? 0x80 : 0;
  keys[VK_CONTROL] = ctrl ? 0x80 : 0;
  SetKeyboardState(keys);
}

}  // namespace

void NotifyParent::SetUp() {
  UserTestDesktop::SetUp();
  current = this;
  WNDCLASSA wc{};
  wc.lpfnWndProc = parentProc;
  wc.lpszClassName = "ComctlTestParent";
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  RegisterClassA(&wc);
  parent_ = CreateWindowA("ComctlTestParent", "parent", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr,
                          nullptr, nullptr);
}

void NotifyParent::TearDown() {
  // What the test's hook holds is gone by now; the answers stay simple.
  onNotify = nullptr;
  answers.clear();
  if (parent_) DestroyWindow(parent_);
  UnregisterClassA("ComctlTestParent", nullptr);
  holdKeys(false, false);
  current = nullptr;
  UserTestDesktop::TearDown();
}

HWND NotifyParent::control(const char* cls, DWORD style, int x, int y, int w, int h, int id) {
  return CreateWindowExA(0, cls, "", WS_CHILD | WS_VISIBLE | style, x, y, w, h, parent_,
                         reinterpret_cast<HMENU>(static_cast<LONG_PTR>(id)), nullptr, nullptr);
}

std::string NotifyParent::events() {
  std::string out;
  for (const std::string& e : log_) out += (out.empty() ? "" : " ") + e;
  log_.clear();
  return out;
}

void NotifyParent::click(HWND h, int x, int y, WPARAM keys) {
  holdKeys(keys & MK_SHIFT, keys & MK_CONTROL);
  send(h, WM_LBUTTONDOWN, MK_LBUTTON | keys, x, y);
  if (IsWindow(h)) send(h, WM_LBUTTONUP, keys, x, y);
  holdKeys(false, false);
}

void NotifyParent::doubleClick(HWND h, int x, int y, WPARAM keys) {
  click(h, x, y, keys);
  holdKeys(keys & MK_SHIFT, keys & MK_CONTROL);
  send(h, WM_LBUTTONDBLCLK, MK_LBUTTON | keys, x, y);
  if (IsWindow(h)) send(h, WM_LBUTTONUP, keys, x, y);
  holdKeys(false, false);
}

void NotifyParent::rightClick(HWND h, int x, int y) {
  send(h, WM_RBUTTONDOWN, MK_RBUTTON, x, y);
  if (IsWindow(h)) send(h, WM_RBUTTONUP, 0, x, y);
}

void NotifyParent::key(HWND h, int vk, bool shift, bool ctrl) {
  holdKeys(shift, ctrl);
  SendMessageA(h, WM_KEYDOWN, static_cast<WPARAM>(vk), 1);
  if (IsWindow(h)) SendMessageA(h, WM_KEYUP, static_cast<WPARAM>(vk), static_cast<LPARAM>(0xC0000001));
  holdKeys(false, false);
}

void NotifyParent::pump(int ms) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  MSG m;
  while (std::chrono::steady_clock::now() < end) {
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&m);
      DispatchMessageA(&m);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}
