// The read-only attachments tab: the documents are opened and copied, and
// checked in and out where the step allows it, but none is added or
// removed and no right is changed.
#pragma once

#include "KvAttachmentPageBase.h"

class KvDimmedAttachmentPage : public KvAttachmentPageBase {
 public:
  explicit KvDimmedAttachmentPage(UINT templateId);

  void updateButtons() override;
  BOOL OnInitDialog() override;
};

// The report dialog's attachments tab: the report step's own attachments,
// read only, opened by a double click, its messages through the
// application.
class KvReportAttachmentsPage : public KvDimmedAttachmentPage {
 public:
  enum : UINT { IDD_REPORT_ATTACHMENTS = 14011 };

  // The document-management connection's message of the dialog.
  explicit KvReportAttachmentsPage(const CString& odmaMessage = CString());

  // The step data and snapshot are the root's current ones.
  void setData(CFont* font, KvRuntimeRoot* root);
  using KvAttachmentPageBase::setData;

  int messageBox(UINT stringId, UINT type) override;
  int messageBox(LPCTSTR text, UINT type) override;
  BOOL OnInitDialog() override;

 protected:
  afx_msg void OnDblClkAttachList(NMHDR* pNMHDR, LRESULT* pResult);

  CString m_odmaMessage;

  DECLARE_MESSAGE_MAP()
};
