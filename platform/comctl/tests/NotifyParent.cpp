/*
 * Records what controls tell their parent window and plays user input to them. SetUp publishes the
 * fixture through the static current, by which the plain window procedure reaches the log, the
 * hook and the answers; TearDown withdraws it. The input helpers send their messages directly and
 * return once these are handled, while timers and paints need pump or pumpUntil.
 */
#include "NotifyParent.h"

#include <chrono>
#include <thread>

NotifyParent* NotifyParent::current = nullptr;

namespace {

LRESULT CALLBACK parentProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  NotifyParent* t = NotifyParent::current;
  if (msg == WM_NOTIFY && t) {
    auto* h = reinterpret_cast<NMHDR*>(lParam);
    t->log_.push_back(notificationName(h->code) + notificationItem(h));
    if (t->onNotify) t->onNotify(h);
    // The lookup comes after the hook, so the hook can still set the reply to the notification it
    // is seeing.
    auto it = t->answers.find(h->code);
    return it == t->answers.end() ? 0 : it->second;
  }
  if (msg == WM_CONTEXTMENU && t) t->log_.push_back("contextmenu");
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

void send(HWND h, UINT msg, WPARAM w, int x, int y) { SendMessageA(h, msg, w, MAKELPARAM(x, y)); }

// Holds Shift and Ctrl in the thread's keyboard state.
void holdKeys(bool shift, bool ctrl) {
  // The current state is read first so that the other keys keep theirs; 0x80 is the bit for a key
  // held down.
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
  // current is still set here, so notifications sent during destruction find the fixture but no
  // hook. The window must go before its class can be unregistered.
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
  // The modifiers go into the key state as well as wParam, since a control may read either.
  holdKeys(keys & MK_SHIFT, keys & MK_CONTROL);
  send(h, WM_LBUTTONDOWN, MK_LBUTTON | keys, x, y);
  if (IsWindow(h)) send(h, WM_LBUTTONUP, keys, x, y);
  holdKeys(false, false);
}

void NotifyParent::doubleClick(HWND h, int x, int y, WPARAM keys) {
  click(h, x, y, keys);
  // click let the keys go, so they are held again for the second press.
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
  // Bits 30 and 31 mark a key that was down and is now released; the low word is a repeat count of
  // 1.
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

bool NotifyParent::pumpUntil(const std::function<bool()>& done, int ms) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  MSG m;
  // The condition is tested before the deadline, so one met by the last batch of messages still
  // counts, and one already true returns without dispatching.
  while (!done()) {
    if (std::chrono::steady_clock::now() >= end) return false;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&m);
      DispatchMessageA(&m);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}
