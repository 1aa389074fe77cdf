// The one window of a work item: a header with what the item is about, its
// pages, and the ways to leave it (suspend with Cancel, complete with OK,
// hand it to another user with Reassign).
// The status tracker and the close request are handled as for the report
// dialog (KvTrackedItemDlg).
#pragma once

#include "KvTrackedItemDlg.h"

class KvRuntimeControl;
class KvWorkItemAttachmentsPage;
class KvWorkItemAgentsPage;
class KvWorkItemPrevUsersPage;
class KvWorkItemProgressPage;
class KvWorkItemResponsePage;

class KvVlmRuntimeDlg : public KvTrackedItemDlg {
 public:
  KvVlmRuntimeDlg(KvRuntimeRoot* instance, int openedValue, CWnd* parent = nullptr);
  ~KvVlmRuntimeDlg() override;

  // Leaves the work item: 0 suspend, 1 complete, 2 reassign. TRUE when it
  // was left.
  BOOL exitTaskway(int mode);
  BOOL completeWorkItem();
  // The pages' work into the snapshot; FALSE when the attachments could
  // not be written.
  BOOL updateSnapshot(BOOL complete);
  BOOL confirmWaitingStep();

  virtual void updateTitleAndIcon();
  virtual void setHeaderFonts();

  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  void DoDataExchange(CDataExchange* pDX) override;

 protected:
  void fillHeader();
  void createPages();
  // The reassign dialog and the hand-over; TRUE when the item went to the
  // new user. A hand-over that was not sent leaves the item as it was.
  BOOL reassignWorkItem(KvRuntimeControl& control);

  afx_msg void OnDestroy();
  afx_msg void OnReassign();
  afx_msg void OnMailOriginator();
  afx_msg void OnHelpButton();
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
  CFont m_font;
  BOOL m_keepInDatabase = TRUE;
  // The pages, in the order of their tabs.
  KvWorkItemResponsePage* m_responsePage = nullptr;
  KvWorkItemAttachmentsPage* m_attachmentsPage = nullptr;
  KvWorkItemAgentsPage* m_agentsPage = nullptr;
  KvWorkItemProgressPage* m_progressPage = nullptr;
  KvWorkItemPrevUsersPage* m_previousUsersPage = nullptr;

  DECLARE_MESSAGE_MAP()
};
