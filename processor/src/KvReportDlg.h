// The window of a report step: the workflow's subject, originator and send
// time, the step's attachments and agents, and the ways to leave it (OK completes the
// report, Cancel keeps it). There is no response to choose and no
// reassigning.
#pragma once

#include "KvTrackedItemDlg.h"

class KvAgentsPage;
class KvReportAttachmentsPage;

class KvReportDlg : public KvTrackedItemDlg {
 public:
  enum { IDD = 14010 };

  KvReportDlg(KvRuntimeRoot* instance, int openedValue, CWnd* parent = nullptr);
  ~KvReportDlg() override;

  // Leaves the report: complete (OK) or keep it (Cancel). TRUE when it was
  // left; a refused completion or a failed save keeps the dialog.
  BOOL exitReport(BOOL complete);

  virtual void updateTitleAndIcon();
  virtual void setHeaderFonts();

  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  void DoDataExchange(CDataExchange* pDX) override;

 protected:
  void fillHeader();
  void createPages();

  afx_msg void OnHelpButton();
  afx_msg LRESULT OnRefreshAttachments(WPARAM wParam, LPARAM lParam);
  afx_msg BOOL OnHelpInfo(HELPINFO* pHelpInfo);
  afx_msg void OnContextMenu(CWnd* pWnd, CPoint point);

  CStatic m_subjectField;
  CStatic m_sentField;
  CStatic m_originatorField;
  CButton m_statusButton;
  CStatic m_iconField;
  CFont m_font;
  // The document-management connection's message.
  CString m_odmaMessage;
  KvReportAttachmentsPage* m_attachmentsPage = nullptr;
  KvAgentsPage* m_agentsPage = nullptr;

  DECLARE_MESSAGE_MAP()
};
