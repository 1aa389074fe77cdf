#include "DeliveryApp.h"

#include <cstring>

#include "QueuePass.h"
#include "afx/afx.h"
#include "gdi/wingdi.h"
#include "kernel/desktop.h"
#include "kernel/winbase.h"
#include "ole/objbase.h"
#include "resources/winresrc.h"
#include "support/xebeingsent.h"
#include "support/xecommon.h"
#include "support/xelanguage.h"
#include "support/xeprimary.h"
#include "support/xeprogstart.h"
#include "xebase/model/KvEMailUserInfo.h"
#include "xebase/mail/KvMailMgr.h"

namespace {

constexpr UINT kQueueInterval = 60000;  // an empty queue is looked at again after a minute
constexpr UINT kFirstPoll = 15000;      // the first inbox poll after the start
constexpr UINT kTipString = 9309;
constexpr UINT kInboxTitleString = 10038;
constexpr UINT kDoubleClick = 515;  // WM_LBUTTONDBLCLK, as the shell reports it

KvMailMgr& mailManager() {
  static KvMailMgr mail;
  return mail;
}

// The Polling setting: 1 to 99 are minutes, any other value milliseconds;
// 0 turns the periodic poll off.
LONG pollingInterval(LONG setting) { return setting >= 1 && setting <= 99 ? setting * 60000 : setting; }

bool mailRuns() {
  UINT said = 0;
  return mailManager().isMailRunning(said, FALSE) != FALSE;
}

// The lock that lets one delivery program run on the desktop: a file of
// the desktop's run directory held open without sharing while the program
// lives (the system lets it go with the process, however it ends).
HANDLE takeProgramLock() {
  std::string lock = vlm::windowsPath(vlm::desktopSubdirectory("run") + "/taskdrop.lock");
  HANDLE file = CreateFileA(lock.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, 0, nullptr);
  return file == INVALID_HANDLE_VALUE ? nullptr : file;
}

// The delivery program's start-up confirmation that this desktop is the
// user's primary workflow machine: only the partner's 16-bit transport
// asks; an undecided user is asked with dialog 9710.
bool confirmPrimaryWorkflowMachine(HMODULE language) {
  if (isVelmoraVersion() || !KvMailMgr::isQuillPostMail()) return true;
  KvEMailUserInfo user;
  mailManager().mailWhoami(user);
  switch (CheckPrimaryWorkflowMachineStatus()) {
    case XE_PRIMARY_YES: return true;
    case XE_PRIMARY_UNDECIDED:
      return language && askPrimaryWorkflowMachine(language, GetForegroundWindow()) == 1;
    default: return false;
  }
}

struct InboxSearch {
  const char* title;
  HWND found;
};

BOOL CALLBACK findInbox(HWND hwnd, LPARAM lParam) {
  auto* search = reinterpret_cast<InboxSearch*>(lParam);
  char title[256] = "";
  GetWindowTextA(hwnd, title, sizeof title);
  if (!std::strstr(title, search->title)) return TRUE;
  search->found = hwnd;
  return FALSE;
}

}  // namespace

DeliveryApp& DeliveryApp::instance() {
  static DeliveryApp app;
  return app;
}

bool DeliveryApp::start(const char* commandLine) {
  initQueue();
  // Only one delivery program runs: a start that finds one touches
  // nothing, and an "x" start asks it to close.
  static HANDLE lock = takeProgramLock();
  if (!lock) {
    if (commandLine[0] == 'x' || commandLine[0] == 'X') {
      // The running copy may be making its window still.
      for (int wait = 0; wait < 100; ++wait) {
        if (HWND running = FindWindowA(XE_DELIVERY_CLASS, nullptr)) {
          PostMessageA(running, WM_CLOSE, 0, 0);
          break;
        }
        Sleep(50);
      }
    }
    return false;
  }
  WNDCLASSA wc{};
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = windowProc;
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  wc.lpszClassName = XE_DELIVERY_CLASS;
  if (!RegisterClassA(&wc)) return false;

  char program[XE_MODULE_PATH + 1] = "";
  getModulePath(program);
  ownDirectory_ = program;
  ownDirectory_.erase(ownDirectory_.find_last_of('\\') + 1);
  readSettings();
  writeDebugLog(DBG_FAILURE, "xedlvr:WinMain, dbPath=%s path=%s\r\n", databaseDirectory_.c_str(),
                ownDirectory_.c_str());

  // The application log is written where the program runs: on the
  // desktop's own drive, so that each desktop keeps its own.
  SetCurrentDirectoryA("C:\\");
  writeDebugLog(DBG_TRACE, "taskdrop:initVlmDelivery(E)\r\n");
  CoInitialize(nullptr);
  loadLanguage();
  writeDebugLog(DBG_TRACE, "taskdrop:initVlmDelivery(X)\r\n");

  window_ = CreateWindowExA(0, XE_DELIVERY_CLASS, XE_DELIVERY_CLASS, WS_OVERLAPPEDWINDOW, -100, -100, 0, 0, nullptr,
                            nullptr, nullptr, nullptr);
  if (!window_) return false;
  UpdateWindow(window_);
  if (!confirmPrimaryWorkflowMachine(language_)) {
    writeDebugLog(DBG_FAILURE, "xedlvr:WinMain, NOT A primary Machine\r\n");
    PostMessageA(window_, WM_CLOSE, 0, 0);
  }
  if (!mailRuns()) PostMessageA(window_, WM_CLOSE, 0, 0);
  // The first act of a running program is a pass over what is queued.
  PostMessageA(window_, WM_DELIVERY_PROCESS_QUEUE, 0, 0);
  return true;
}

int DeliveryApp::run() {
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  writeDebugLog(DBG_TRACE, "taskdrop:exitVlmDelivery(E)\r\n");
  if (language_) FreeLibrary(language_);
  CoUninitialize();
  return static_cast<int>(msg.wParam);
}

void DeliveryApp::readSettings() {
  char path[MAX_PATH + 1] = "";
  getRegistryString(XE_KEY_PATHDB, path, MAX_PATH, "C:");
  databaseDirectory_ = path;
  if (databaseDirectory_.empty() || databaseDirectory_.back() != '\\') databaseDirectory_ += '\\';
  getRegistryNumber("Velmora1.0\\Messaging\\SingleItem", &singleItem_, 0);
  LONG polling = 900000;
  getRegistryNumber("Velmora1.0\\Messaging\\Polling", &polling, 900000);
  configuredInterval_ = nextInterval_ = pollingInterval(polling);
}

void DeliveryApp::loadLanguage() {
  char language[5] = "";
  getRegistryString(XE_KEY_LANGUAGE, language, sizeof language, XE_DEFAULT_LANGUAGE);
  char name[MAX_PATH] = "";
  getLanguageLibraryName(language, XE_BASE_LIBRARY_CODE, name, sizeof name);
  language_ = myLoadLibrary(name);
  if (!language_) return;
  // The store's refusals are told in the library's texts.
  AfxSetResourceHandle(language_);
  writeDebugLog(DBG_TRACE, "TASKDROP::Resource loaded %s\r\n", name);
  newWorkflowIcon_ = LoadIconA(language_, "WORKFLOW");
  char tip[64] = "";
  if (LoadStringA(language_, kTipString, tip, sizeof tip) > 0) tip_ = tip;
}

LRESULT CALLBACK DeliveryApp::windowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return instance().handle(hwnd, msg, wParam, lParam);
}

LRESULT DeliveryApp::handle(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_CREATE:
      window_ = hwnd;  // its timers are set before CreateWindowEx returns
      if (HWND other = FindWindowA(XE_OTHER_DELIVERY_CLASS, nullptr))
        PostMessageA(other, WM_DELIVERY_ANNOUNCE, 0, reinterpret_cast<LPARAM>(hwnd));
      icon_.SetOwnerWindow(hwnd, WM_DELIVERY_TRAY_NOTIFY);
      setTimer(INBOX_TIMER, kFirstPoll, inboxTimerOn_);
      return 0;
    case WM_DELIVERY_PROCESS_QUEUE:
      if (!isPrimaryWorkflowMachine()) break;
      processQueue();
      return 0;
    case WM_DELIVERY_POLL_INBOX:
      if (!isPrimaryWorkflowMachine()) break;
      pollInbox(false);
      return 0;
    case WM_TIMER:
      if (!isPrimaryWorkflowMachine()) break;
      if (wParam == QUEUE_TIMER) {
        stopTimer(QUEUE_TIMER, queueTimerOn_, "StopQueueTimer");
        PostMessageA(hwnd, closing_ ? WM_CLOSE : WM_DELIVERY_PROCESS_QUEUE, 0, 0);
      } else if (wParam == INBOX_TIMER) {
        pollInbox(true);
      }
      return 0;
    case WM_DELIVERY_TRAY_NOTIFY:
      if (lParam == kDoubleClick) raiseInbox();
      return 0;
    case WM_DELIVERY_TRAY_REMOVE: icon_.SetIcon(nullptr, nullptr); return 0;
    case WM_DELIVERY_TRAY_SHOW:
      if (wParam) showIcon();
      else icon_.SetIcon(nullptr, nullptr);
      return 0;
    case WM_CLOSE: close(hwnd); return 0;
    case WM_DESTROY: PostQuitMessage(0); return 0;
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

void DeliveryApp::showIcon() {
  if (newWorkflowIcon_) icon_.SetIcon(newWorkflowIcon_, tip_.c_str());
}

void DeliveryApp::processQueue() {
  // The partner's 16-bit transport is busy sending a workflow: later.
  if (KvMailMgr::isQuillPostMail() && workflowBeingSent() != 0) {
    setQueueTimer(kQueueInterval);
    return;
  }
  if (busy_ || closing_) {
    again_ = true;
    return;
  }
  busy_ = true;
  do {
    again_ = false;
    KvEmailCommand* records = nullptr;
    int count = 0;
    getQueueCmd(records, count);
    if (records && count) {
      QueuePass(*this, mailManager()).run(records, count);
    } else {
      delete[] reinterpret_cast<BYTE*>(records);
      setQueueTimer(kQueueInterval);
    }
  } while (!closing_ && again_);
  busy_ = false;
  if (closing_) PostMessageA(window_, WM_CLOSE, 0, 0);
}

void DeliveryApp::pollInbox(bool byTimer) {
  stopTimer(INBOX_TIMER, inboxTimerOn_, "StopTaskwayInboxTimer");
  if (!mailRuns()) return;  // the timer stays off until the next request
  if (byTimer && closing_) return;
  if (!polling_) {
    polling_ = true;
    mailManager().deliverByPollingInbox(window_, 1);
    polling_ = false;
  }
  if (closing_) PostMessageA(window_, WM_CLOSE, 0, 0);
  else setTimer(INBOX_TIMER, static_cast<UINT>(nextInterval_), inboxTimerOn_);
  nextInterval_ = configuredInterval_;
}

void DeliveryApp::close(HWND hwnd) {
  writeDebugLog(DBG_ERROR, "xedlvr:XEWndProc, getting WM_CLOSE\r\n");
  icon_.SetIcon(nullptr, nullptr);
  stopTimer(QUEUE_TIMER, queueTimerOn_, "StopQueueTimer");
  stopTimer(INBOX_TIMER, inboxTimerOn_, "StopTaskwayInboxTimer");
  if (!polling_) KvMailMgr::logoff();
  closing_ = true;
  // A pass or poll that pumped this close finishes its step and closes.
  if (busy_ || polling_) return;
  DestroyWindow(hwnd);
}

void DeliveryApp::raiseInbox() {
  char title[256] = "";
  if (!language_ || LoadStringA(language_, kInboxTitleString, title, sizeof title) <= 0) return;
  InboxSearch search{title, nullptr};
  EnumWindows(findInbox, reinterpret_cast<LPARAM>(&search));
  if (search.found) {
    ShowWindow(search.found, SW_SHOWNORMAL);
    SetForegroundWindow(search.found);
    return;
  }
  runProductProgram("FLOWHUB");
}

void DeliveryApp::setTimer(UINT_PTR id, UINT interval, bool& on) {
  if (on || interval == 0) return;
  while (!SetTimer(window_, id, interval, nullptr)) {
    if (MessageBoxA(nullptr, "Too many clocks or timers!", "xedlvr", MB_ICONEXCLAMATION | MB_RETRYCANCEL) !=
        IDRETRY)
      return;
  }
  on = true;
}

void DeliveryApp::stopTimer(UINT_PTR id, bool& on, const char* name) {
  if (!on) return;
  if (!KillTimer(window_, id))
    writeDebugLog(DBG_FAILURE, "xedlvr:%s, ERROR=0x%lx\r\n", name, static_cast<unsigned long>(GetLastError()));
  on = false;
}
