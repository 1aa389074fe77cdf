// TASKDROP's hidden window KVVLM_DELIVERY_APP and the state of the process:
// the requests of the other programs (work the command queue, poll the
// inbox, show or remove the notification icon), the queue timer (id 1) and
// the inbox timer (id 2), and the flags that keep the work safe while
// message boxes and the mail layer pump messages in the middle of it.
#pragma once

#include <string>

#include "CTrayIcon.h"
#include "support/xewindows.h"

// The delivery window's messages beside WM_DELIVERY_PROCESS_QUEUE (1025).
#define WM_DELIVERY_TRAY_NOTIFY (WM_USER + 2)  // 1026: the icon's callback
#define WM_DELIVERY_TRAY_REMOVE (WM_USER + 3)  // 1027: remove the icon
#define WM_DELIVERY_POLL_INBOX (WM_USER + 4)   // 1028: poll the inbox now
#define WM_DELIVERY_TRAY_SHOW (WM_USER + 5)    // 1029: wParam nonzero shows the icon, 0 removes it
#define WM_DELIVERY_ANNOUNCE (WM_USER + 6)     // 1030: to the other edition's delivery program
// The other edition's delivery program, told of this one.
#define XE_OTHER_DELIVERY_CLASS "KVTQ_DELIVERY_APP"

class DeliveryApp {
 public:
  enum : UINT_PTR { QUEUE_TIMER = 1, INBOX_TIMER = 2 };

  // The start-up up to the message loop; false when the program is to end
  // at once with exit code 0 (another copy runs, or no window).
  bool start(const char* commandLine);
  // The message loop and the end; answers the quit code.
  int run();

  // For the queue pass.
  bool closing() const { return closing_; }
  HWND window() const { return window_; }
  const std::string& databaseDirectory() const { return databaseDirectory_; }
  void setQueueTimer(UINT interval) { setTimer(QUEUE_TIMER, interval, queueTimerOn_); }
  // The next inbox poll comes after `interval` (once).
  void setNextInterval(LONG interval) { nextInterval_ = interval; }
  // Shows the new-workflow icon with its tip (when the language library
  // gave an icon).
  void showIcon();

  static DeliveryApp& instance();

 private:
  static LRESULT CALLBACK windowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  LRESULT handle(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  void readSettings();
  void loadLanguage();
  void processQueue();
  void pollInbox(bool byTimer);
  void close(HWND hwnd);
  void raiseInbox();
  void setTimer(UINT_PTR id, UINT interval, bool& on);
  void stopTimer(UINT_PTR id, bool& on, const char* name);

  HWND window_ = nullptr;
  bool busy_ = false;
  bool again_ = false;
  bool closing_ = false;
  bool polling_ = false;
  bool queueTimerOn_ = false;
  bool inboxTimerOn_ = false;
  LONG configuredInterval_ = 900000;
  LONG nextInterval_ = 900000;
  LONG singleItem_ = 0;
  std::string databaseDirectory_;
  std::string ownDirectory_;
  HMODULE language_ = nullptr;
  HICON newWorkflowIcon_ = nullptr;
  std::string tip_ = "You have new workflow.";
  CTrayIcon icon_;
};
