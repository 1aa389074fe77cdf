// KvDrafterWflAttachSecurityPage: the designer's workflow attachments tab.
#include "vlmui/KvDrafterWflAttachSecurityPage.h"

#include <algorithm>
#include <vector>

#include "KvOpenCommand.h"
#include "odma/KvOdmaMgr.h"
#include "vlmui/KvAttachmentPropDialog.h"
#include "vlmui/KvContextHelp.h"
#include "vlmui/KvWinApp.h"
#include "xeglobal/KvRegData.h"
#include "xebase/attachments/KvAttachParam.h"
#include "xebase/attachments/KvAttachmentProp.h"
#include "xebase/foundation/KvException32.h"
#include "xebase/foundation/KvLogger.h"
#include "xebase/foundation/KvXebaseStr.h"
#include "xebase/model/KvOrgStepData.h"
#include "xebase/model/KvRoot.h"
#include "xebase/model/KvSnapShot.h"
#include "xebase/model/KvUserProperties.h"

IMPLEMENT_DYNAMIC(KvDrafterWflAttachSecurityPage, KvWflAttachSecurityPage)

namespace {

constexpr UINT IDS_UNASSIGNED = 10402;
constexpr int kWriteLine = 519;

// What writing the attachments changes before the records of removed rows
// go: the workflow's default rights, the originator's rights and the keep
// marks of its records, and the records made for new rows. A failure before
// that point puts all of it back and takes the new records out again, so
// the workflow is as it was before the tab was applied; after it nothing
// fails but for want of memory.
class KvAttachmentsUndo {
 public:
  KvAttachmentsUndo(KvRoot& root, KvStepData& origin, KvSnapShot& snapshot)
      : m_root(root), m_origin(origin), m_snapshot(snapshot) {
    if (KvSecurityOption* defaults = root.getDefaultSecurity()) m_defaults = *defaults;
    m_rights = origin.getAttachSecurity();
    for (int i = 0; i < snapshot.getAttachments().GetSize(); ++i)
      m_kept.push_back(snapshot.getAttachment(i)->exists());
  }
  // A record made for a row; it goes again on undo.
  void made(KvAttachmentProp* attachment) { m_made.push_back(attachment); }
  BOOL isMade(KvAttachmentProp* attachment) const {
    return std::find(m_made.begin(), m_made.end(), attachment) != m_made.end();
  }
  void undo() {
    for (KvAttachmentProp* attachment : m_made) {
      KvAttachmentRecord* record = attachment->getRec();
      attachment->setRec(nullptr);
      m_snapshot.getAttachments().remove(record);
      delete record;
    }
    m_origin.getAttachSecurity() = m_rights;
    for (int i = 0; i < m_snapshot.getAttachments().GetSize() && i < static_cast<int>(m_kept.size()); ++i)
      m_snapshot.getAttachment(i)->setExistFlag(m_kept[i]);
    m_root.setDefaultSecurity(m_defaults);
  }

 private:
  KvRoot& m_root;
  KvStepData& m_origin;
  KvSnapShot& m_snapshot;
  KvSecurityOption m_defaults;
  KvAttachSecurityMgr m_rights;
  std::vector<BOOL> m_kept;
  std::vector<KvAttachmentProp*> m_made;
};

}  // namespace

BEGIN_MESSAGE_MAP(KvDrafterWflAttachSecurityPage, KvWflAttachSecurityPage)
  ON_NOTIFY(NM_DBLCLK, IDC_KV_SECURITY_LIST, OnDblClkList)
  ON_BN_CLICKED(IDC_KV_SECURITY_ADD, OnAdd)
  ON_BN_CLICKED(IDC_KV_SECURITY_PROPERTIES, OnProperties)
  ON_BN_CLICKED(IDC_KV_SECURITY_OPEN, OnOpen)
  ON_BN_CLICKED(IDC_KV_SECURITY_REMOVE, OnRemove)
END_MESSAGE_MAP()

KvDrafterWflAttachSecurityPage::KvDrafterWflAttachSecurityPage()
    : KvWflAttachSecurityPage(IDD_KV_WFL_ATTACH_SECURITY) {}

BOOL KvDrafterWflAttachSecurityPage::OnInitDialog() {
  KvXebaseStr::getString(m_placeholder, IDS_UNASSIGNED);
  KvWflAttachSecurityPage::OnInitDialog();
  showSelection();
  m_list.selectItem(0);
  m_list.SetFocus();
  return FALSE;
}

void KvDrafterWflAttachSecurityPage::OnOK() { KvAttachSecurityBasePage::OnOK(); }

BOOL KvDrafterWflAttachSecurityPage::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  try {
    return KvWflAttachSecurityPage::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
  } catch (KvOdmaException& e) {
    AfxMessageBox(static_cast<UINT>(e.getErrorCode()), MB_OK);
    return FALSE;
  }
}

void KvDrafterWflAttachSecurityPage::onListSelection() { showSelection(); }

BOOL KvDrafterWflAttachSecurityPage::showSelection() {
  KvAttachSecurityBasePage::showSelection();
  KvAttachmentProp* attachment = m_list.getCount() > 0 ? m_list.getSelectedItem() : nullptr;
  if (!attachment) {
    for (UINT id : {IDC_KV_SECURITY_OPEN, IDC_KV_SECURITY_REMOVE, IDC_KV_SECURITY_PROPERTIES})
      enableControl(GetDlgItem(id), FALSE);
    setReadOnly(TRUE);
    return FALSE;
  }
  BOOL opens = attachment->getAttchFileName() != m_placeholder &&
               (attachment->getAttachType() != KV_ATTACH_ODMA || KvOdmaMgr::isOdmaInstalled());
  enableControl(GetDlgItem(IDC_KV_SECURITY_OPEN), opens);
  enableControl(GetDlgItem(IDC_KV_SECURITY_REMOVE), TRUE);
  enableControl(GetDlgItem(IDC_KV_SECURITY_PROPERTIES), TRUE);
  setReadOnly(FALSE);
  return TRUE;
}

const KvContextHelp& KvDrafterWflAttachSecurityPage::help() const { return KvWflAttachSecurityPage::help(); }

INT_PTR KvDrafterWflAttachSecurityPage::runPropertiesDialog(BOOL newAttachment, KvAttachmentProp* attachment) {
  KvAttachmentPropDialog dialog(newAttachment, this);
  dialog.setAttachment(&m_list, attachment);
  return dialog.DoModal();
}

void KvDrafterWflAttachSecurityPage::OnAdd() {
  auto* attachment = new KvAttachmentProp;
  attachment->setOptions(m_defaults.canView(), m_defaults.canEdit(), m_defaults.canRemove());
  if (runPropertiesDialog(TRUE, attachment) != IDOK) {
    delete attachment;
    return;
  }
  int selected = m_list.getSelection();
  m_list.insertItem(attachment, -1);
  // The first row becomes the selection; a list that had rows keeps its own.
  m_list.selectItem(m_list.getCount() == 1 ? 0 : selected);
  showSelection();
  setModified(TRUE);
}

void KvDrafterWflAttachSecurityPage::OnProperties() {
  int row = m_list.getSelection();
  KvAttachmentProp* attachment = m_list.getItem(row);
  if (!attachment || runPropertiesDialog(FALSE, attachment) != IDOK) return;
  // The row shows a copy without the record; applying writes the record.
  auto* copy = new KvAttachmentProp(*attachment);
  m_current = nullptr;
  m_list.deleteItem(row);
  m_list.insertItem(copy, row);
  m_list.selectItem(row);
  showSelection();
  setModified(TRUE);
}

void KvDrafterWflAttachSecurityPage::OnRemove() {
  int row = m_list.getSelection();
  KvAttachmentProp* attachment = m_list.getItem(row);
  if (!attachment) return;
  if (attachment->getAttachType() == KV_ATTACH_ODMA && attachment->getOdmaDocId().isCheckedOut()) {
    AfxMessageBox(IDS_KV_CHECKED_OUT_NO_REMOVE, MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  m_current = nullptr;
  m_list.deleteItem(row);
  showSelection();
  setModified(TRUE);
}

void KvDrafterWflAttachSecurityPage::OnOpen() { openAttachment(); }

void KvDrafterWflAttachSecurityPage::OnDblClkList(NMHDR*, LRESULT* pResult) {
  openAttachment();
  *pResult = 0;
}

void KvDrafterWflAttachSecurityPage::openAttachment() {
  int row = m_list.getSelection();
  KvAttachmentProp* attachment = m_list.getItem(row);
  if (!attachment) return;
  CString file = attachment->getActualFilename();
  if (file.IsEmpty()) return;
  CString command;
  if (m_root && !m_root->getAppId().IsEmpty()) {
    try {
      KvRegData().getRegItem(m_root->getAppId() + "\\shell\\open\\command", command);
    } catch (CException* e) {
      // Unreadable: the attachment opens itself.
      e->Delete();
      command.Empty();
    }
  }
  KvOpenCommand open = kvParseOpenCommand(static_cast<const char*>(command), "");
  if (open.program.empty()) {
    attachment->openFile(nullptr);
    return;
  }
  // The file, then the positions of the other rows, for the application to
  // find the workflow's other attachments.
  CString fileText = file;
  for (int other = 0; other < m_list.getCount(); ++other) {
    if (other == row) continue;
    CString position;
    position.Format(",%d", other);
    fileText += position;
  }
  kvStartOpenCommand(this, kvParseOpenCommand(static_cast<const char*>(command), static_cast<const char*>(fileText)));
}

KvAttachmentRecord* KvDrafterWflAttachSecurityPage::addAttachmentRecord(KvAttachmentProp* attachment, int position) {
  KvAttachParam param;
  attachment->makeAsParam(param);
  param.m_appId = m_root->getAppId();
  KvXebaseStr::getString(param.m_user, KvUserProperties::IDS_ORIGINATOR);
  param.m_position = position;
  return m_stepData->addAttachment(param);
}

void KvDrafterWflAttachSecurityPage::writeAttachments() {
  KvOrgStepData* origin = m_root->getOrgStepData();
  KvSnapShot* snapshot = m_root->getOrgStepSnapShot();
  if (!origin || !snapshot) {
    m_root->setDefaultSecurity(m_defaults);
    setModified(FALSE);
    return;
  }
  if (!m_stepData) m_stepData = origin;
  KvAttachmentsUndo undo(*m_root, *origin, *snapshot);
  try {
    m_root->setDefaultSecurity(m_defaults);
    snapshot->clearAttachmentFlags(origin, TRUE);
    for (int row = 0; row < m_list.getCount(); ++row) {
      KvAttachmentProp* attachment = m_list.getItem(row);
      if (KvAttachmentRecord* record = attachment->getRec()) {
        record->setExistFlag(TRUE);
        continue;
      }
      // A new row's own history, which its record takes.
      attachment->updateHistory(origin->getIndex(), "");
      KvAttachmentRecord* record = addAttachmentRecord(attachment, row);
      if (!record) continue;
      record->setState(KvAttachmentRecord::NEW);
      record->setExistFlag(TRUE);
      attachment->setRec(record);
      undo.made(attachment);
    }
  } catch (...) {
    undo.undo();
    throw;
  }
  // Every row has its record now: the histories of the records held
  // before are brought up to date, the records of removed rows go with
  // their rights in all steps, and the rows' rights are passed on.
  for (int row = 0; row < m_list.getCount(); ++row)
    if (!undo.isMade(m_list.getItem(row))) m_list.getItem(row)->updateHistory(origin->getIndex(), "");
  origin->delNonExistentAttachments();
  KvAttachSecurityBasePage::applySecurity();
  origin->propagateAttachSecurity(m_root);
  setModified(FALSE);
}

BOOL KvDrafterWflAttachSecurityPage::applySecurity() {
  if (!m_initialised) return 0;
  try {
    UpdateData(TRUE);
    if (m_root) writeAttachments();
    KvWinApp::markDocumentModified(TRUE);
  } catch (CException* e) {
    kvLogger.log("Pgwflatt", kWriteLine, e, TRUE);
    e->Delete();
    return 1;
  }
  return 0;
}
