// The work item dialog's attachments tab: the attachments the step may see
// or the participant added in it, the step's permissions for adding and for
// setting rights, and the application's message boxes.
#pragma once

#include "KvAttachmentPageBase.h"

class KvWorkItemAttachmentsPage : public KvAttachmentPageBase {
 public:
  KvWorkItemAttachmentsPage();

  void loadAttachments() override;
  void updateButtons() override;
  int messageBox(UINT stringId, UINT type) override;
  int messageBox(LPCTSTR text, UINT type) override;
  // Once before loading: a "*" entry of the current participant for each
  // attachment the step may see.
  virtual void prepareHistory();

  BOOL OnInitDialog() override;

 protected:
  afx_msg void OnDblClkAttachList(NMHDR* pNMHDR, LRESULT* pResult);

  DECLARE_MESSAGE_MAP()
};
