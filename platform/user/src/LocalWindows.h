// The windows that live in this process: their procedures and the state
// only their process keeps (user data, extra bytes, the class's procedure).
// The desktop server mirrors the parts other processes may ask about.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Protocol.h"
#include "user/winuser.h"

namespace vlm::user {

struct LocalWindow {
  uint32_t handle = 0;
  DWORD threadId = 0;
  WNDPROC proc = nullptr;
  std::string className;
  std::string title;
  DWORD style = 0, exStyle = 0;
  uint32_t parent = 0, owner = 0;  // parent may be proto::kMessageOnlyParent
  HINSTANCE instance = nullptr;
  LONG_PTR id = 0;
  LONG_PTR userData = 0;
  std::vector<char> extra;
  RECT rect{};
  bool destroying = false;

  HWND hwnd() const { return reinterpret_cast<HWND>(static_cast<ULONG_PTR>(handle)); }
  proto::WindowInfo info() const;
};

uint32_t handleOf(HWND hwnd);
// Whether `handle` is `ancestor` or one of its children's children, among
// the windows of this process.
bool isSelfOrDescendant(uint32_t ancestor, uint32_t handle);
HWND hwndOf(uint32_t handle);

class LocalWindows {
 public:
  static void add(std::shared_ptr<LocalWindow> w);
  static void remove(uint32_t handle);
  static std::shared_ptr<LocalWindow> get(HWND hwnd);
  static std::shared_ptr<LocalWindow> get(uint32_t handle);
  static std::vector<std::shared_ptr<LocalWindow>> ofThread(DWORD threadId);
  static std::vector<std::shared_ptr<LocalWindow>> all();
};

// The thread's active window follows showing and destroying.
void noteShown(HWND hwnd, int cmdShow);
void noteDestroyed(HWND hwnd);

// Showing or enabling a window of another thread or process is a request
// sent to the window's thread, which does it to its own window.
constexpr UINT kShowWindowRequest = WM_VLM_FIRST + 2;
constexpr UINT kEnableWindowRequest = WM_VLM_FIRST + 3;
// Carries out such a request on one of this thread's windows; false when
// `msg` is not one.
bool serveWindowRequest(HWND hwnd, UINT msg, WPARAM wParam, LRESULT* result);

// Tells the desktop server the window's changed parent, owner, styles or
// title; answers the server's status (kBadParent for a parent that would
// make a loop, kTooLarge for a title too long to send), and sets the last
// error when it is not kOk.
uint32_t publishWindow(const LocalWindow& w);

}  // namespace vlm::user
