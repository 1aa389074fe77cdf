// The tests' parent window for controls: it notes every WM_NOTIFY it is
// told (by a short name of the code, with the item where the notification
// has one) and answers them as a test asks; and a control driven through
// the mouse and key messages it would get from the user.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "NotificationNames.h"
#include "UserTestDesktop.h"

class NotifyParent : public UserTestDesktop {
 public:
  void SetUp() override;
  void TearDown() override;

  // A shown top-level window (400 by 300) that is the parent.
  HWND parent() const { return parent_; }
  // A child control of the parent, of the class, at the place given.
  HWND control(const char* cls, DWORD style, int x = 10, int y = 10, int w = 300, int h = 200, int id = 100);

  // The notifications noted since the last call, separated by blanks:
  // "itemchanged:3" and the like; the log is emptied.
  std::string events();
  // What the parent answers a notification (0 otherwise); a hook that sees
  // each one before it is answered.
  std::map<UINT, LRESULT> answers;
  std::function<void(NMHDR*)> onNotify;

  // The user's mouse on a control: a click (down and up), a double click,
  // a right click; with MK_SHIFT or MK_CONTROL held.
  static void click(HWND h, int x, int y, WPARAM keys = 0);
  static void doubleClick(HWND h, int x, int y, WPARAM keys = 0);
  static void rightClick(HWND h, int x, int y);
  // A key pressed and let go, with Shift or Ctrl held meanwhile.
  static void key(HWND h, int vk, bool shift = false, bool ctrl = false);
  // Runs the thread's messages (timers, paints) for a while.
  static void pump(int ms);
  // Runs them until `done` answers true (false when it never does within
  // `ms`), so a loaded machine's late timers do not fail a test.
  static bool pumpUntil(const std::function<bool()>& done, int ms = 3000);

  static NotifyParent* current;
  std::vector<std::string> log_;

 private:
  HWND parent_ = nullptr;
};
