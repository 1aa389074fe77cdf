// The attachments tab of the designer's workflow sheet: the workflow's
// attachments with add, properties, open and remove, the rights of each
// for the whole workflow and the default rights for new ones. Until the tab
// is applied its changes live in the list only; applying writes the
// attachments into the originator step and passes their rights on to every
// step, all of it or, after a failure, none of it.
#pragma once

#include "vlmui/KvWflAttachSecurityPage.h"

class KvAttachmentRecord;

#define IDD_KV_WFL_ATTACH_SECURITY 11204

class KvDrafterWflAttachSecurityPage : public KvWflAttachSecurityPage {
  DECLARE_DYNAMIC(KvDrafterWflAttachSecurityPage)
 public:
  KvDrafterWflAttachSecurityPage();

  // The rows into the workflow's records and every step's rights; 1 after
  // a failure (logged), which leaves the workflow as it was.
  BOOL applySecurity() override;
  // The open, remove and properties buttons and the rights for the
  // selection.
  BOOL showSelection() override;
  // The selected attachment opened by the workflow's application, or by
  // itself when the application registers no open command.
  void openAttachment();

  BOOL OnInitDialog() override;
  void OnOK() override;
  // A document-management failure of a command is shown by its text id and
  // the command counts as not handled.
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

 protected:
  const KvContextHelp& help() const override;
  void onListSelection() override;
  // The attachment properties dialog on the attachment; its answer.
  virtual INT_PTR runPropertiesDialog(BOOL newAttachment, KvAttachmentProp* attachment);
  // A record for the row's attachment in the originator's snapshot.
  virtual KvAttachmentRecord* addAttachmentRecord(KvAttachmentProp* attachment, int position);
  // The rows into the records and the rights; raises what fails.
  void writeAttachments();

  afx_msg void OnAdd();
  afx_msg void OnProperties();
  afx_msg void OnRemove();
  afx_msg void OnOpen();
  afx_msg void OnDblClkList(NMHDR* pNMHDR, LRESULT* pResult);

  CString m_placeholder;

  DECLARE_MESSAGE_MAP()
};
