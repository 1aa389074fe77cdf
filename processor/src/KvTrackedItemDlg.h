// What the work item dialog and the report dialog share as the one window
// of an open instance: the status tracker they start for it and the small
// hand-shake with it (its window reported, its closing heard, its closing
// asked for), the mail side's close request, the icon while minimised, and
// the end of the program when the window goes.
#pragma once

#include "support/xewindows.h"
#include "vlmui/KvBaseTabbedDialog.h"

class KvRuntimeRoot;
class KvSnapShot;
class KvStepData;

class KvTrackedItemDlg : public KvBaseTabbedDialog {
 public:
  // `tracePrefix` starts the dialog's trace lines ("TASKRUN", ...).
  KvTrackedItemDlg(UINT templateId, KvRuntimeRoot* instance, int openedValue, const char* tracePrefix,
                   CWnd* parent = nullptr);
  // Deregisters the instance at the broker and ends a command-line start.
  ~KvTrackedItemDlg() override;

  // Asks the status tracker showing this instance to close.
  void closeStatusTrackApp();

  BOOL m_openedByAutomation = FALSE;

  void PostNcDestroy() override;

 protected:
  // Traces the format with the instance's key as its one argument.
  void trace(const char* format);
  // Marks the instance viewed by its user and stores it, the first time.
  void markViewed();
  // What both item dialogs do as they open, after their pages are made:
  // the item's icon, context help, centred, the title of the string
  // `titleId`, and the item marked viewed.
  void openItemWindow(UINT titleId);
  // A text of the language library (empty when it has none).
  static CString loadText(UINT id);
  // Ends the busy section; a close request that came during it is served now.
  void endBusy();

  afx_msg void OnClose();
  afx_msg HCURSOR OnQueryDragIcon();
  afx_msg void OnStatus();
  afx_msg void OnHelpCommand();
  afx_msg LRESULT OnGetStatusHwnd(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnStatusClosed(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnCloseApp(WPARAM wParam, LPARAM lParam);

  HICON m_icon = nullptr;
  KvRuntimeRoot* m_instance;
  KvStepData* m_stepData = nullptr;
  KvSnapShot* m_snapshot = nullptr;
  CString m_key;
  BOOL m_exiting = FALSE;
  BOOL m_busy = FALSE;
  int m_openedValue;
  HWND m_statusHwnd = nullptr;
  // A status tracker started and not yet reported: a second press waits
  // for it instead of starting another.
  DWORD m_statusStarted = 0;
  // The close request (2030) arrived and the item is not yet suspended: a
  // Cancel it brought while busy was ignored and is repeated afterwards.
  BOOL m_closeRequested = FALSE;
  const char* m_tracePrefix;

  DECLARE_MESSAGE_MAP()
};
