// The one window of a work item: a header with what the item is about, its
// pages, and the ways to leave it (suspend with Cancel, complete with OK,
// hand it to another user with Reassign).
// It starts the status tracker for the instance and keeps a small
// hand-shake with it, and answers the mail side's close request.
#pragma once

#include "support/xewindows.h"
#include "vlmui/KvBaseTabbedDialog.h"

class KvRuntimeControl;
class KvRuntimeRoot;
class KvWorkItemAttachmentsPage;
class KvSnapShot;
class KvStepData;
class KvWorkItemAgentsPage;
class KvWorkItemPrevUsersPage;
class KvWorkItemProgressPage;
class KvWorkItemResponsePage;

class KvVlmRuntimeDlg : public KvBaseTabbedDialog {
 public:
  KvVlmRuntimeDlg(KvRuntimeRoot* instance, int openedValue, CWnd* parent = nullptr);
  ~KvVlmRuntimeDlg() override;

  // Leaves the work item: 0 suspend, 1 complete, 2 reassign. TRUE when it
  // was left.
  BOOL exitTaskway(int mode);
  BOOL completeWorkItem();
  void closeStatusTrackApp();
  // The pages' work into the snapshot; FALSE when the attachments could
  // not be written.
  BOOL updateSnapshot(BOOL complete);
  BOOL confirmWaitingStep();

  virtual void updateTitleAndIcon();
  virtual void setHeaderFonts();

  BOOL m_openedByAutomation = FALSE;

  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  void PostNcDestroy() override;
  void DoDataExchange(CDataExchange* pDX) override;

 protected:
  void fillHeader();
  void createPages();
  void trace(const char* format);
  // The reassign dialog and the hand-over; TRUE when the item went to the
  // new user. A hand-over that was not sent leaves the item as it was.
  BOOL reassignWorkItem(KvRuntimeControl& control);
  // Ends the busy section; a close request that came during it is served now.
  void endBusy();

  afx_msg void OnDestroy();
  afx_msg void OnClose();
  afx_msg HCURSOR OnQueryDragIcon();
  afx_msg void OnReassign();
  afx_msg void OnMailOriginator();
  afx_msg void OnStatus();
  afx_msg void OnHelpButton();
  afx_msg void OnHelpCommand();
  afx_msg LRESULT OnGetStatusHwnd(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnStatusClosed(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnCloseApp(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnRefreshComments(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnRefreshResponse(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnRefreshAttachments(WPARAM wParam, LPARAM lParam);

  CStatic m_iconField;
  CStatic m_subjectField;
  CStatic m_originatorField;
  CStatic m_sentField;
  CStatic m_dueField;
  CStatic m_priorityField;
  CEdit m_instructionsField;
  HICON m_icon = nullptr;
  CFont m_font;
  BOOL m_keepInDatabase = TRUE;
  // The pages, in the order of their tabs.
  KvWorkItemResponsePage* m_responsePage = nullptr;
  KvWorkItemAttachmentsPage* m_attachmentsPage = nullptr;
  KvWorkItemAgentsPage* m_agentsPage = nullptr;
  KvWorkItemProgressPage* m_progressPage = nullptr;
  KvWorkItemPrevUsersPage* m_previousUsersPage = nullptr;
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

  DECLARE_MESSAGE_MAP()
};
