/*
 * Ties one open workflow item to the life of its window and to a separate status tracker process.
 * OnStatus starts the tracker with a copy of the item and this window's handle; the tracker
 * answers with its own handle, which later presses and closeStatusTrackApp use. A close request
 * from outside becomes a posted WM_CLOSE, so it takes the same path as Cancel, and m_busy with
 * m_closeRequested lets endBusy repeat one that came too early. Destroying the window deletes the
 * object, whose destructor deregisters the item.
 */
#include "KvTrackedItemDlg.h"

#include <cstring>

#include "CVlmRuntimeApp.h"
#include "support/xecommon.h"
#include "xebase/foundation/KvUtil.h"
#include "xebase/model/KvRuntimeRoot.h"
#include "xebase/model/KvSnapShot.h"
#include "xebase/store/KvRuntimeControl.h"

namespace {

constexpr UINT IDC_STATUS = 14050;
constexpr UINT IDI_PROGRAM = 128;
constexpr UINT IDS_NO_STATUS_TRACKER = 11715;
// A status tracker that has not reported its window within this time is
// taken for lost: the next press starts another.
constexpr DWORD kStatusStartWait = 30000;

// Window handles carry no more than 32 significant bits, even in a 64-bit process, so the
// narrowing loses nothing.
unsigned long handleValue(HWND window) { return static_cast<unsigned long>(reinterpret_cast<uintptr_t>(window)); }

// A dialog window of this process that no class-library object owns: a
// message box.
bool isMessageBoxOfThisProcess(HWND window) {
  DWORD process = 0;
  ::GetWindowThreadProcessId(window, &process);
  char name[16] = "";
  ::GetClassNameA(window, name, sizeof name);
  // The system's dialog class is named #32770. Dialogs in the permanent handle map are left out
  // because OnCloseApp ends those through their own EndDialog.
  return process == ::GetCurrentProcessId() && std::strcmp(name, "#32770") == 0 && !CWnd::FromHandlePermanent(window);
}

}  // namespace

BEGIN_MESSAGE_MAP(KvTrackedItemDlg, KvBaseTabbedDialog)
  ON_WM_CLOSE()
  ON_WM_QUERYDRAGICON()
  ON_COMMAND(ID_HELP, OnHelpCommand)
  ON_COMMAND(IDC_STATUS, OnStatus)
  ON_MESSAGE(WM_USERPUBLIC_WINDOW_HWND, OnGetStatusHwnd)
  ON_MESSAGE(WM_USERPUBLIC_STATUS_CLOSED, OnStatusClosed)
  ON_MESSAGE(WM_USERPUBLIC_CLOSE_APP, OnCloseApp)
END_MESSAGE_MAP()

KvTrackedItemDlg::KvTrackedItemDlg(UINT templateId, KvRuntimeRoot* instance, int openedValue,
                                   const char* tracePrefix, CWnd* parent)
    : KvBaseTabbedDialog(templateId, parent),
      m_instance(instance),
      m_openedValue(openedValue),
      m_tracePrefix(tracePrefix) {
  if (m_instance) {
    m_snapshot = m_instance->getCurSnapShot();
    m_stepData = m_instance->getCurStepData();
    m_instance->getKeyString(m_key);
  }
  m_icon = LoadIconA(AfxGetResourceHandle(), MAKEINTRESOURCE(IDI_PROGRAM));
}

KvTrackedItemDlg::~KvTrackedItemDlg() {
  // The application must not keep a pointer to a window object that is about to be freed.
  if (AfxGetApp()->m_pMainWnd == this) AfxGetApp()->m_pMainWnd = nullptr;
  trace("%s: destroyed (before deregister) [%s]\r\n");
  CVlmRuntimeApp::get()->deregisterFromBroker(m_key);
  // An item opened by automation leaves the message loop of its process running.
  if (!m_openedByAutomation) {
    trace("%s: destroyed (AfxPostQuitMessage) [%s]\r\n");
    PostQuitMessage(0);
  }
}

void KvTrackedItemDlg::trace(const char* format) {
  writeDebugLog(DBG_TRACE, format, m_tracePrefix, static_cast<LPCTSTR>(m_key));
}

void KvTrackedItemDlg::markViewed() {
  if (!m_instance || m_instance->isViewedByUser()) return;
  // Set before the save so that the stored item carries the mark; later calls then return at once
  // without storing.
  m_instance->isViewedByUser(TRUE);
  KvRuntimeControl control;
  control.saveTaskway(*m_instance);
}

void KvTrackedItemDlg::closeStatusTrackApp() {
  if (!m_statusHwnd) return;
  writeDebugLog(DBG_TRACE, "%s: SendMessage(WM_USERPUBLIC_CLOSE_APP) m_statusHwnd = %lx\r\n", m_tracePrefix,
                handleValue(m_statusHwnd));
  HWND tracker = m_statusHwnd;
  // Forgotten before the synchronous send: a closing message that arrives during it finds nothing
  // to clear, and a repeated call returns at once.
  m_statusHwnd = nullptr;
  ::SendMessageA(tracker, WM_USERPUBLIC_CLOSE_APP, 0, reinterpret_cast<LPARAM>(m_hWnd));
}

void KvTrackedItemDlg::OnStatus() {
  if (m_statusHwnd) {
    writeDebugLog(DBG_TRACE, "%s: SendMessage(WM_USERPUBLIC_SETFOCUS);  m_statusHwnd=%lx\r\n", m_tracePrefix,
                  handleValue(m_statusHwnd));
    ::SendMessageA(m_statusHwnd, WM_USERPUBLIC_SETFOCUS, 0, 0);
    return;
  }
  // One start at a time: a tracker on its way reports its window soon.
  if (m_statusStarted && GetTickCount() - m_statusStarted < kStatusStartWait) return;
  if (!m_instance) return;
  char folder[MAX_PATH] = "", file[MAX_PATH] = "";
  GetTempPathA(sizeof folder, folder);
  // GetTempFileNameA with 0 creates the file itself, so a failed saveObject still leaves one to
  // delete.
  if (!GetTempFileNameA(folder, "XE", 0, file) || !m_instance->saveObject(file, FALSE)) {
    DeleteFileA(file);
    return;
  }
  CString command;
  command.Format("TRACKER.EXE -R %lu -M %s", handleValue(m_hWnd), file);
  writeDebugLog(DBG_TRACE, "%s: %s\r\n", m_tracePrefix, static_cast<LPCTSTR>(command));
  if (WinExec(command, SW_SHOWNORMAL) < 32) {
    // The copy was the tracker's to delete; without a tracker it is ours.
    DeleteFileA(file);
    CVlmRuntimeApp::get()->showMessageId(this, IDS_NO_STATUS_TRACKER, MB_ICONSTOP);
    return;
  }
  m_statusStarted = GetTickCount();
  // 0 means that no start is pending, yet the tick count can be 0 when it wraps. The unsigned
  // difference above survives the wrap: from 0xFFFFFF00 to 0x100 is 512 ms.
  if (!m_statusStarted) m_statusStarted = 1;
}

LRESULT KvTrackedItemDlg::OnGetStatusHwnd(WPARAM, LPARAM lParam) {
  writeDebugLog(DBG_TRACE, "%s: Received getStatusHwnd message, lparam = %lx\r\n", m_tracePrefix,
                static_cast<unsigned long>(lParam));
  m_statusHwnd = reinterpret_cast<HWND>(lParam);
  m_statusStarted = 0;
  return 0;
}

LRESULT KvTrackedItemDlg::OnStatusClosed(WPARAM, LPARAM lParam) {
  writeDebugLog(DBG_TRACE, "%s: Received statusClosed message, hwnd = %lx\r\n", m_tracePrefix,
                static_cast<unsigned long>(lParam));
  // A late message from an earlier tracker must not clear the handle of the present one.
  if (m_statusHwnd && reinterpret_cast<HWND>(lParam) == m_statusHwnd) m_statusHwnd = nullptr;
  return 0;
}

LRESULT KvTrackedItemDlg::OnCloseApp(WPARAM, LPARAM) {
  // Questions of this process open in front of or behind the dialog end
  // first, each as cancelled (message boxes too: the close must not wait
  // for a user who is gone); then the item is suspended as by Cancel, once
  // the work those questions belonged to has returned.
  for (UINT direction : {static_cast<UINT>(GW_HWNDNEXT), static_cast<UINT>(GW_HWNDPREV)}) {
    // EndDialog does not destroy a window on the spot, so it can still be asked for its neighbour.
    for (HWND window = ::GetWindow(m_hWnd, direction); window; window = ::GetWindow(window, direction)) {
      auto* dialog = dynamic_cast<CDialog*>(CWnd::FromHandlePermanent(window));
      if (dialog && dialog != this) dialog->EndDialog(IDCANCEL);
      else if (!dialog && isMessageBoxOfThisProcess(window)) ::EndDialog(window, IDCANCEL);
    }
  }
  m_closeRequested = TRUE;
  PostMessage(WM_CLOSE);
  return 0;
}

void KvTrackedItemDlg::endBusy() {
  m_busy = FALSE;
  if (m_closeRequested && GetSafeHwnd()) PostMessage(WM_CLOSE);
}

void KvTrackedItemDlg::OnClose() { OnCancel(); }

HCURSOR KvTrackedItemDlg::OnQueryDragIcon() { return reinterpret_cast<HCURSOR>(m_icon); }

void KvTrackedItemDlg::OnHelpCommand() {}

void KvTrackedItemDlg::PostNcDestroy() {
  trace("%s: PostNcDestroy (before delete) [%s]\r\n");
  // Needs an object made with new, and no caller may touch a member after DestroyWindow.
  delete this;
}

void KvTrackedItemDlg::openItemWindow(UINT titleId) {
  SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_icon));
  SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_icon));
  ModifyStyleEx(0, WS_EX_CONTEXTHELP);
  CenterWindow();
  CString title = loadText(titleId);
  if (!title.IsEmpty()) SetWindowText(title);
  markViewed();
}

CString KvTrackedItemDlg::loadText(UINT id) {
  CString text;
  text.LoadString(id);
  return text;
}
