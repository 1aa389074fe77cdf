/*
 * Runs a window that is never shown and whose messages drive everything. Creating it posts the
 * mail check, which is handled once the loop runs. A shut-down request closes programs and mail
 * layer and then posts WM_CLOSE, as the check does when mail is not running. From there default
 * handling destroys the window and the quit message ends the loop.
 */
#include "StartupWatcher.h"

#include "ProductWindows.h"
#include "mailbind/xemapi.h"
#include "resources/styles.h"
#include "support/xecommon.h"
#include "support/xelanguage.h"
#include "support/xeprogstart.h"
#include "support/xewindows.h"

namespace davezo {

namespace {

// The static window procedure finds its object here, so create sets it before making the window.
StartupWatcher* theWatcher = nullptr;

}  // namespace

bool StartupWatcher::isRunning() { return FindWindowA(XE_STARTUP_CLASS, nullptr) != nullptr; }

bool StartupWatcher::forwardShutdown() {
  HWND running = FindWindowA(XE_STARTUP_CLASS, nullptr);
  if (!running) return false;
  PostMessageA(running, WM_STARTUP_SHUTDOWN, 0, 0);
  return true;
}

bool StartupWatcher::create(HINSTANCE instance) {
  getModulePath(ownFileName_);
  theWatcher = this;
  WNDCLASSA wc{};
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = windowProc;
  wc.hInstance = instance;
  wc.lpszClassName = XE_STARTUP_CLASS;
  if (!RegisterClassA(&wc)) return false;
  HWND hwnd = CreateWindowExA(0, XE_STARTUP_CLASS, XE_STARTUP_TITLE, WS_OVERLAPPEDWINDOW, -100, -100, 0, 0,
                              nullptr, nullptr, instance, nullptr);
  if (!hwnd) return false;
  UpdateWindow(hwnd);
  return true;
}

int StartupWatcher::run() {
  MSG msg;
  // Above zero, because GetMessageA answers 0 for the quit message and -1 for an error.
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  return static_cast<int>(msg.wParam);
}

void StartupWatcher::checkMail(HWND hwnd) {
  if (!XEMAPIIsMailRunning(0)) {
    PostMessageA(hwnd, WM_CLOSE, 0, 0);
    return;
  }
  // A check handled after WM_CLOSE must not start a broker again.
  if (closing_) return;
  if (!FindWindowA(nullptr, XE_BROKER_TITLE)) runProgramByName(ownFileName_, "flowbroker");
  if (XEMAPIIsQuillPostXTD() == 1 || XEMAPIIsQuillpostMail() == 1)
    setRegistryString(XE_KEY_MAILACTIVE, "2");
  else
    XEMAPIStartup();
}

void StartupWatcher::shutDown(HWND hwnd) {
  // Told again while it closes (the request posted twice, or dispatched by
  // a wait step of the shut-down itself): the first one does it all.
  if (closing_ || shuttingDown_) return;
  shuttingDown_ = true;
  setRegistryString("QPWF\\WorkflowEnabled", "0");
  InitXELanguage();
  // The item programs are told to close before closeBroker waits for them to end.
  closeSystemApps();
  toldToClose_ += closeApps();
  XEMAPIShutdown();
  closeBroker();
  XEMAPIShutdownEx();
  // Comes last: until the window goes, isRunning keeps a second watcher from starting.
  PostMessageA(hwnd, WM_CLOSE, 0, 0);
  DeInitXELanguage();
}

LRESULT CALLBACK StartupWatcher::windowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  StartupWatcher* self = theWatcher;
  switch (msg) {
    case WM_CREATE: PostMessageA(hwnd, WM_STARTUP_CHECK_MAIL, 0, 0); return 0;
    case WM_CLOSE:
      if (self) self->closing_ = true;
      // Breaks instead of returning, since DefWindowProcA is what destroys the window.
      break;
    case WM_DESTROY: PostQuitMessage(0); return 0;
    case WM_STARTUP_CHECK_MAIL:
      if (self) self->checkMail(hwnd);
      return 0;
    case WM_STARTUP_SHUTDOWN:
      if (self) self->shutDown(hwnd);
      return 0;
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

}  // namespace davezo
