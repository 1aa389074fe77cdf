// KvAttachmentPageBase: the attachments tab's rows, buttons, rights and
// leave checks, and writing the rows back into the step.
#include "KvAttachmentPageBase.h"

#include "KvAppAssocDlg.h"
#include "kernel/desktop.h"
#include "shell/shellapi.h"
#include "odma/KvOdmaDocId.h"
#include "odma/KvOdmaMgr.h"
#include "vlmui/KvAttachmentPropDialog.h"
#include "vlmui/KvRightsBoxes.h"
#include "xebase/attachments/KvAttachParam.h"
#include "xebase/attachments/KvAttachmentHistory.h"
#include "xebase/attachments/KvAttachmentProp.h"
#include "xebase/foundation/KvException32.h"
#include "xebase/foundation/KvLogger.h"
#include "xebase/foundation/KvUtil.h"
#include "xebase/foundation/KvXebaseStr.h"
#include "xebase/model/KvEMailUserInfo.h"
#include "xebase/model/KvModelMail.h"
#include "xebase/model/KvRuntimeRoot.h"
#include "xebase/model/KvSecurityOption.h"
#include "xebase/model/KvSnapShot.h"
#include "xebase/model/KvStepData.h"

namespace {

// Shows the step's attachments as list rows, lets the user open, copy, add, change, remove and
// check them in or out, and writes the result back into the step. setData supplies snapshot and
// step data before the window exists; loadAttachments then joins each record with its security
// entry to make a row. The selected row is m_current, which the rights boxes show and change.
// Adding, editing and removing alter the step's records at once, while rights and history are
// written by saveAttachments. canLeave and checkFilesExist use the rows when the list exists, and
// otherwise the snapshot's records.
constexpr UINT IDC_LIST = 11412;
constexpr UINT IDC_RIGHTS_LABEL = 11423;
constexpr UINT IDC_VIEW = 11424, IDC_EDIT = 11425, IDC_DELETE = 11426;
constexpr UINT IDC_OPEN = 11428, IDC_SAVE_COPY = 11472, IDC_ADD = 11403, IDC_PROPERTIES = 11466,
               IDC_REMOVE = 11408, IDC_CHECK_IN_OUT = 11473;
constexpr UINT IDS_UNASSIGNED = 10402;
constexpr UINT IDS_CHECKED_OUT_NO_REMOVE = 11803;
constexpr UINT IDS_CHECK_IN = 11816, IDS_CHECK_OUT = 11817;
constexpr UINT IDS_STILL_CHECKED_OUT = 11818;
constexpr UINT IDS_STILL_OPEN = 11819;
constexpr UINT IDS_OPEN_FAILED = 11821;
constexpr UINT IDS_NO_ACCESS = 11832;
constexpr UINT IDS_FILE_MISSING = 11836;
constexpr UINT IDS_LAUNCH = 11848;
constexpr UINT IDS_COPY_TITLE = 11850;
constexpr int kSaveLine = 1137;

CString loadText(UINT id) {
  CString text;
  text.LoadString(id);
  return text;
}

// Any one of the three rights is enough. updateButtons and canLeave treat an attachment that has
// none, and is not new, as out of the user's reach.
BOOL hasAnyRight(KvAttachmentProp* a) { return a->getViewFlag() || a->getEditFlag() || a->getDelFlag(); }

BOOL isCheckedOutDocument(KvAttachmentProp* a) {
  return a->getAttachType() == KV_ATTACH_ODMA && a->getOdmaDocId().isCheckedOut();
}

// The partner edition, or a document of the partner's document system:
// such a document is handed to its own system instead of checked in or out.
BOOL launchesInItsSystem(KvAttachmentProp* a) { return isHalvardInstall() || a->getOdmaDocId().isQuillPostDMS(); }

}  // namespace

BEGIN_MESSAGE_MAP(KvAttachmentPageBase, KvBaseTabbedDialogPage)
  ON_NOTIFY(LVN_ITEMCHANGED, IDC_LIST, OnItemChangedAttachList)
  ON_BN_CLICKED(IDC_VIEW, OnViewRight)
  ON_BN_CLICKED(IDC_EDIT, OnEditRight)
  ON_BN_CLICKED(IDC_DELETE, OnDeleteRight)
  ON_BN_CLICKED(IDC_OPEN, OnOpen)
  ON_BN_CLICKED(IDC_SAVE_COPY, OnSaveCopy)
  ON_BN_CLICKED(IDC_ADD, OnAdd)
  ON_BN_CLICKED(IDC_PROPERTIES, OnProperties)
  ON_BN_CLICKED(IDC_REMOVE, OnRemove)
  ON_BN_CLICKED(IDC_CHECK_IN_OUT, OnCheckInOut)
  ON_MESSAGE(WM_HELPHITTEST, OnHelpHitTest)
  ON_WM_HELPINFO()
  ON_WM_CONTEXTMENU()
END_MESSAGE_MAP()

KvAttachmentPageBase::KvAttachmentPageBase(UINT templateId) : KvBaseTabbedDialogPage(templateId) {
  // When mail gives no user the name stays empty, and userName takes that as the sign to ask
  // again.
  KvEMailUserInfo user;
  if (kvMailCurrentUser(user, nullptr, FALSE)) m_userName = user.getName();
}

const CString& KvAttachmentPageBase::userName() {
  // Mail may have started since the page was made: the history of a saved
  // step names its participant, never nobody.
  if (m_userName.IsEmpty()) {
    KvEMailUserInfo user;
    if (kvMailCurrentUser(user, nullptr, FALSE)) m_userName = user.getName();
  }
  return m_userName;
}

// Topic numbers are the base plus the control id: with a base of 3000000, Open (11428) gets topic
// 3011428. Until this has run m_help is null and the help handlers answer 0 or FALSE.
void KvAttachmentPageBase::useHelp(DWORD base) {
  int at = 0;
  for (UINT id : {IDC_LIST, IDC_RIGHTS_LABEL, IDC_VIEW, IDC_EDIT, IDC_DELETE, IDC_OPEN, IDC_SAVE_COPY, IDC_ADD,
                  IDC_PROPERTIES, IDC_REMOVE, IDC_CHECK_IN_OUT}) {
    m_helpTable[at++] = id;
    m_helpTable[at++] = base + id;
  }
  m_help = std::make_unique<KvContextHelp>(base, m_nIDHelp, m_helpTable);
}

LRESULT KvAttachmentPageBase::OnHelpHitTest(WPARAM, LPARAM) { return m_help ? m_help->dialogContext() : 0; }

BOOL KvAttachmentPageBase::OnHelpInfo(HELPINFO* pHelpInfo) { return m_help ? m_help->onHelpInfo(pHelpInfo) : FALSE; }

void KvAttachmentPageBase::OnContextMenu(CWnd* pWnd, CPoint) {
  if (m_help) m_help->onContextMenu(pWnd);
}

// Has to come before the page's window is created, because loadAttachments returns at once without
// a snapshot or step data. If the data is set later, reloadAttachments is needed to fill the list.
void KvAttachmentPageBase::setData(CFont* font, KvRuntimeRoot* root, KvStepData* stepData, KvSnapShot* snapshot) {
  m_font = font;
  m_root = root;
  m_stepData = stepData;
  m_snapshot = snapshot;
}

// Without a snapshot the step counts as open, so updateButtons does not hold back the actions that
// need an open step.
LONG KvAttachmentPageBase::doneState() const { return m_snapshot ? m_snapshot->getState() : KvSnapShot::OPEN; }

void KvAttachmentPageBase::DoDataExchange(CDataExchange* pDX) {
  KvBaseTabbedDialogPage::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_LIST, m_list);
  DDX_Control(pDX, IDC_VIEW, m_viewBox);
  DDX_Control(pDX, IDC_EDIT, m_editBox);
  DDX_Control(pDX, IDC_DELETE, m_deleteBox);
}

BOOL KvAttachmentPageBase::OnInitDialog() {
  CWaitCursor wait;
  KvBaseTabbedDialogPage::OnInitDialog();
  // The placeholder is loaded before the rows because isAssigned compares file names with it as
  // soon as the buttons are updated.
  KvXebaseStr::getString(m_placeholder, IDS_UNASSIGNED);
  if (m_font && m_font->GetSafeHandle()) m_list.setListFont(m_font, FALSE);
  m_list.insertColumns();
  loadAttachments();
  // Set last: saveAttachments does nothing until then, so a tab that was never shown cannot write
  // its unfilled list into the step.
  m_initialised = TRUE;
  return TRUE;
}

BOOL KvAttachmentPageBase::createIfNeeded() {
  BOOL made = KvBaseTabbedDialogPage::createIfNeeded();
  if (m_list.GetSafeHwnd()) m_list.SetFocus();
  return made;
}

// The button handlers run inside this call, so an ODMA failure that they do not catch ends here as
// a message. The exception's error code is used as the id of the string to show.
BOOL KvAttachmentPageBase::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  try {
    return KvBaseTabbedDialogPage::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
  } catch (KvOdmaException& e) {
    AfxMessageBox(static_cast<UINT>(e.getErrorCode()), MB_OK);
    return FALSE;
  }
}

int KvAttachmentPageBase::messageBox(UINT stringId, UINT type) { return AfxMessageBox(stringId, type); }

int KvAttachmentPageBase::messageBox(LPCTSTR text, UINT type) { return AfxMessageBox(text, type); }

void KvAttachmentPageBase::loadAttachments() {
  if (!m_snapshot || !m_stepData) return;
  KvObjArray& records = m_snapshot->getAttachments();
  for (int i = 0; i < records.GetSize(); ++i) {
    auto* record = static_cast<KvAttachmentRecord*>(records[i]);
    // Flagged before the security test, so records without an entry for this step carry the flag
    // too although they get no row. saveAttachments later calls delNonExistentAttachments on the
    // step.
    record->setExistFlag(TRUE);
    KvSecurityOption* option = m_stepData->getAttachSecurity().getOption(record->getKey());
    if (!option) continue;
    auto* attachment = new KvAttachmentProp(record);
    attachment->setOptions(option->canView(), option->canEdit(), option->canRemove());
    m_list.insertItem(attachment, -1);
  }
  if (m_list.getCount() > 0) {
    m_list.selectItem(0);
    showRights(m_list.getItem(0));
  }
}

// m_current is cleared before the rows go, so that nothing reads or writes rights through a row
// that has been removed. Does nothing before the list has a window.
void KvAttachmentPageBase::reloadAttachments() {
  if (!m_list.GetSafeHwnd()) return;
  m_current = nullptr;
  m_list.removeAll();
  loadAttachments();
  updateButtons();
}

// Besides setting the boxes this makes the attachment the target of storeRights. Null clears all
// three boxes, and storeRights then has nothing to write to.
void KvAttachmentPageBase::showRights(KvAttachmentProp* attachment) {
  m_current = attachment;
  m_viewBox.SetCheck(attachment && attachment->getViewFlag() ? BST_CHECKED : BST_UNCHECKED);
  m_editBox.SetCheck(attachment && attachment->getEditFlag() ? BST_CHECKED : BST_UNCHECKED);
  m_deleteBox.SetCheck(attachment && attachment->getDelFlag() ? BST_CHECKED : BST_UNCHECKED);
}

void KvAttachmentPageBase::OnItemChangedAttachList(NMHDR*, LRESULT* pResult) {
  // The row is read from the list and not from the notice, since a move from one row to another
  // also sends a notice for the row that loses the selection. With no row selected the answer is
  // -1 and the boxes are cleared.
  int row = m_list.GetNextItem(-1, LVNI_SELECTED);
  showRights(row >= 0 ? m_list.getItem(row) : nullptr);
  updateButtons();
  *pResult = 0;
}

void KvAttachmentPageBase::storeRights() {
  if (m_current)
    m_current->setOptions(m_viewBox.GetCheck() == BST_CHECKED, m_editBox.GetCheck() == BST_CHECKED,
                          m_deleteBox.GetCheck() == BST_CHECKED);
}

// One click may change more than one box, so the boxes are brought into line first and storeRights
// then reads all three.
void KvAttachmentPageBase::rightsClicked(CButton& clicked) {
  kvRightsBoxClicked(clicked, m_viewBox, m_editBox, m_deleteBox);
  storeRights();
}

void KvAttachmentPageBase::OnViewRight() { rightsClicked(m_viewBox); }
void KvAttachmentPageBase::OnEditRight() { rightsClicked(m_editBox); }
void KvAttachmentPageBase::OnDeleteRight() { rightsClicked(m_deleteBox); }

// Concerns the rights boxes and their label only. Edit is offered for files and for attachments of
// no type; with no current attachment the type falls back to URL and the box stays disabled.
void KvAttachmentPageBase::enableButtons(BOOL readOnly) {
  enableControl(GetDlgItem(IDC_RIGHTS_LABEL), !readOnly);
  enableControl(&m_viewBox, !readOnly);
  enableControl(&m_deleteBox, !readOnly);
  LONG type = m_current ? m_current->getAttachType() : KV_ATTACH_URL;
  enableControl(&m_editBox, !readOnly && m_current && (type == KV_ATTACH_FILE || type == KV_ATTACH_NONE));
}

BOOL KvAttachmentPageBase::isAssigned(KvAttachmentProp* attachment) const {
  return attachment->getAttchFileName() != m_placeholder;
}

// Works out each button from the attachment's type, its rights and the step's state. A new,
// assigned file in an open step gets Open, Save copy, Properties and Remove but no check-in; a URL
// in the same place loses Save copy as well.
void KvAttachmentPageBase::updateButtons() {
  CWnd* checkInOut = GetDlgItem(IDC_CHECK_IN_OUT);
  if (isHalvardInstall()) checkInOut->SetWindowText(loadText(IDS_LAUNCH));
  KvAttachmentProp* attachment = m_list.getCount() > 0 ? m_list.getSelectedItem() : nullptr;
  if (!attachment) {
    for (UINT id : {IDC_OPEN, IDC_SAVE_COPY, IDC_PROPERTIES, IDC_REMOVE}) enableControl(GetDlgItem(id), FALSE);
    enableButtons(TRUE);
    return;
  }
  BOOL assigned = isAssigned(attachment);
  BOOL open = assigned;
  BOOL saveCopy = attachment->getAttachType() != KV_ATTACH_URL;
  // Check-in, check-out and removal need an open step. Opening a document needs it only when the
  // document is launched in its own system.
  BOOL open0 = doneState() == KvSnapShot::OPEN;
  if (attachment->isNew() || hasAnyRight(attachment)) {
    if (attachment->getAttachType() != KV_ATTACH_ODMA) {
      enableControl(checkInOut, FALSE);
    } else if (KvOdmaMgr::isOdmaInstalled()) {
      if (launchesInItsSystem(attachment)) {
        checkInOut->SetWindowText(loadText(IDS_LAUNCH));
        enableControl(checkInOut, TRUE);
        // For a document handed to its own system, being assigned is not enough: this replaces the
        // earlier value, so Open also depends on what that system supports.
        open = attachment->getOdmaDocId().supports("ActivateOpenDoc") && open0;
      } else {
        checkInOut->SetWindowText(loadText(attachment->getOdmaDocId().isCheckedOut() ? IDS_CHECK_IN : IDS_CHECK_OUT));
        enableControl(checkInOut, open0);
      }
    } else {
      // Without ODMA on this machine a document can be neither opened, copied nor checked in, but
      // its properties can still be shown.
      open = FALSE;
      saveCopy = FALSE;
      enableControl(checkInOut, FALSE);
    }
    enableControl(GetDlgItem(IDC_PROPERTIES), TRUE);
    saveCopy = saveCopy && assigned;
  } else {
    // Neither new nor with a right: nothing can be done with it.
    open = FALSE;
    saveCopy = FALSE;
    enableControl(GetDlgItem(IDC_PROPERTIES), FALSE);
    enableControl(checkInOut, FALSE);
  }
  enableControl(GetDlgItem(IDC_OPEN), open);
  enableControl(GetDlgItem(IDC_SAVE_COPY), saveCopy);
  // Remove is decided apart from the branches above: a new attachment can go without the delete
  // right, an older one needs it, and a step that is no longer open allows neither.
  enableControl(GetDlgItem(IDC_REMOVE), open0 && (attachment->isNew() || attachment->getDelFlag()));
}

// The state of the Open button serves as the permission, so updateButtons stays the one place that
// decides it and other callers follow the same rule. An attachment that still has the placeholder
// name counts as handled, though nothing is opened.
BOOL KvAttachmentPageBase::openAttachment() {
  CWnd* openButton = GetDlgItem(IDC_OPEN);
  KvAttachmentProp* attachment = m_list.getSelectedItem();
  if (!openButton || !openButton->IsWindowEnabled() || !attachment) return FALSE;
  if (!isAssigned(attachment)) return TRUE;
  if (attachment->getAttachType() == KV_ATTACH_ODMA && !KvOdmaMgr::isOdmaInstalled()) return FALSE;
  // The record starts the program that opens the file with an argument
  // list; the dialog does not wait for it.
  BOOL opened = attachment->openFile(nullptr);
  if (opened) return TRUE;
  // With read access the likely cause is the program, so the user may choose another one; without
  // it a different program would not help and only the message appears.
  if (attachment->hasReadAccess()) {
    messageBox(IDS_OPEN_FAILED, MB_OK | MB_ICONEXCLAMATION);
    openAttachmentWith(attachment);
  } else {
    messageBox(IDS_NO_ACCESS, MB_OK | MB_ICONEXCLAMATION);
  }
  return FALSE;
}

void KvAttachmentPageBase::openAttachmentWith(KvAttachmentProp* attachment) {
  CString file;
  if (attachment->getAttachType() == KV_ATTACH_ODMA) {
    // A document from a document system has no path of its own to pass on; prepViewFile supplies
    // the file name, and when it fails nothing is started.
    if (!attachment->getOdmaDocIdPtr()->prepViewFile(file)) return;
  } else {
    file = attachment->getActualFilename();
  }
  KvAppAssocDlg dialog(file, m_font, this);
  if (dialog.DoModal() != IDOK || dialog.m_program.IsEmpty()) return;
  // The file is the program's one argument, however it is named.
  std::string argument = vlm::quoteArgument(static_cast<const char*>(file));
  ShellExecuteA(m_hWnd, "open", dialog.m_program, argument.c_str(), nullptr, SW_SHOWNORMAL);
}

void KvAttachmentPageBase::OnOpen() { openAttachment(); }

// The name goes in as the proposal and comes back as the full path chosen. After a cancel it is
// unchanged and the answer is FALSE.
BOOL KvAttachmentPageBase::askCopyFileName(CString& name) {
  CString filter = loadText(IDS_COPY_TITLE);
  CFileDialog dialog(FALSE, nullptr, name, 0x80E, filter, this);
  if (dialog.DoModal() != IDOK) return FALSE;
  name = dialog.GetPathName();
  return TRUE;
}

void KvAttachmentPageBase::OnSaveCopy() {
  KvAttachmentProp* attachment = m_list.getSelectedItem();
  if (!attachment) return;
  if (attachment->getAttachType() == KV_ATTACH_ODMA) {
    KvOdmaDocId copy;
    // ODM_E_APPSELECT means that the document system leaves the choice of the target to the
    // application, so only then is the program's own file dialog shown.
    if (attachment->getOdmaDocIdPtr()->makeCopy(copy) == ODM_E_APPSELECT) {
      CString target;
      if (askCopyFileName(target)) attachment->getOdmaDocIdPtr()->copyToFileSystem(target);
    }
    return;
  }
  CString source = attachment->getActualFilename();
  if (!attachment->getReadAccess()) {
    messageBox(IDS_NO_ACCESS, MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  if (source.IsEmpty()) return;
  KvOdmaDocId document;
  // With ODMA present the document system is offered the copy first. Any answer but
  // ODM_E_APPSELECT ends the matter here, a cancel included; without ODMA the file dialog comes at
  // once.
  if (KvOdmaMgr::isOdmaInstalled() && KvOdmaDocId::copyFromFileSystem(source, document, "") != ODM_E_APPSELECT) return;
  CString target = attachment->getAttchFileName();
  if (askCopyFileName(target)) copyFile(source, target);
}

// Makes the step's record for a row and ties the two together. A position of -1 comes from callers
// with no earlier place to keep. Without step data the result is null and the row stays without a
// record.
KvAttachmentRecord* KvAttachmentPageBase::addAttachmentRecord(KvAttachmentProp* attachment, int position) {
  if (!m_stepData) return nullptr;
  KvAttachParam param;
  attachment->makeAsParam(param);
  if (m_root) param.m_appId = m_root->getAppId();
  param.m_user = userName();
  param.m_position = position;
  KvAttachmentRecord* record = m_stepData->addAttachment(param);
  if (record) {
    attachment->setRec(record);
    record->setExistFlag(TRUE);
  }
  return record;
}

void KvAttachmentPageBase::OnAdd() {
  // Belongs to this method until insertItem hands it to the list, hence the delete on cancel.
  auto* attachment = new KvAttachmentProp;
  KvAttachmentPropDialog dialog(TRUE, this);
  dialog.setAttachment(&m_list, attachment);
  if (dialog.DoModal() != IDOK) {
    delete attachment;
    return;
  }
  // State, history index and default rights are set before addAttachmentRecord, because
  // makeAsParam builds the record from the attachment as it stands at that moment.
  attachment->setState(KvAttachmentRecord::NEW);
  if (m_stepData) attachment->setCurrentHistoryIndex(m_stepData->getIndex());
  if (KvSecurityOption* defaults = m_root ? m_root->getDefaultSecurity() : nullptr)
    attachment->setOptions(defaults->canView(), defaults->canEdit(), defaults->canRemove());
  addAttachmentRecord(attachment, -1);
  // Read before the insertion, so that the user's selection can be restored afterwards.
  int selected = m_list.getSelection();
  m_list.insertItem(attachment, -1);
  // The first row becomes the selection; a list that had rows keeps its own.
  m_list.selectItem(m_list.getCount() == 1 ? 0 : selected);
  showRights(m_list.getSelectedItem());
  updateButtons();
  setModified(TRUE);
}

void KvAttachmentPageBase::replaceRow(int row, KvAttachmentProp* attachment) {
  m_list.deleteItem(row);
  m_list.insertItem(attachment, row);
  m_list.selectItem(row);
  showRights(attachment);
  updateButtons();
  setModified(TRUE);
}

void KvAttachmentPageBase::OnProperties() {
  int row = m_list.getSelection();
  KvAttachmentProp* attachment = m_list.getItem(row);
  if (!attachment) return;
  KvAttachmentRecord* old = attachment->getRec();
  KvAttachmentPropDialog dialog(FALSE, this);
  dialog.setAttachment(&m_list, attachment);
  if (dialog.DoModal() != IDOK || attachment->isReadOnly()) return;
  // The old record is replaced, not edited. deleteAttachment returns the place it had, and the new
  // record takes it: a record removed from position 2 is followed by one added at position 2.
  int position = old && m_stepData ? m_stepData->deleteAttachment(old) : -1;
  auto* copy = new KvAttachmentProp(*attachment);
  addAttachmentRecord(copy, position);
  replaceRow(row, copy);
}

void KvAttachmentPageBase::OnRemove() {
  int row = m_list.getSelection();
  KvAttachmentProp* attachment = m_list.getItem(row);
  if (!attachment) return;
  if (isCheckedOutDocument(attachment)) {
    messageBox(IDS_CHECKED_OUT_NO_REMOVE, MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  // The record leaves the step now, not at the next save. A row without a record has only its list
  // entry to lose.
  if (attachment->getRec() && m_stepData) m_stepData->deleteAttachment(attachment->getRec());
  // Cleared before the row is deleted, because m_current may be that very row; showRights sets it
  // again from the new selection.
  m_current = nullptr;
  m_list.deleteItem(row);
  showRights(m_list.getSelectedItem());
  updateButtons();
  setModified(TRUE);
}

void KvAttachmentPageBase::OnCheckInOut() {
  int row = m_list.getSelection();
  KvAttachmentProp* attachment = m_list.getItem(row);
  if (!attachment || attachment->getAttachType() != KV_ATTACH_ODMA) return;
  if (launchesInItsSystem(attachment)) {
    attachment->getOdmaDocIdPtr()->launchDoc(nullptr, 0);
    return;
  }
  // Only a document whose state changed gets a new row and record: after a
  // failure both stay as they were.
  BOOL done = FALSE;
  try {
    done = attachment->getOdmaDocIdPtr()->checkInOut();
  } catch (KvOdmaException& e) {
    if (e.getErrorCode() == 0) throw;
    messageBox(static_cast<UINT>(e.getErrorCode()), MB_OK | MB_ICONEXCLAMATION);
    done = FALSE;
  }
  if (!done) return;
  auto* copy = new KvAttachmentProp(*attachment);
  // As with edited properties, the new record takes the place of the old one, so a check-in or
  // check-out does not change the order of the attachments.
  int position = attachment->getRec() && m_stepData ? m_stepData->deleteAttachment(attachment->getRec()) : -1;
  if (KvAttachmentRecord* record = addAttachmentRecord(copy, position)) record->setState(KvAttachmentRecord::READ_ONLY);
  replaceRow(row, copy);
}

// Needs step data, which saveAttachments tests before the call. Rows without a record are skipped
// because the security entry is found by the record's key.
void KvAttachmentPageBase::storeSecurityOptions() {
  KvAttachSecurityMgr& security = m_stepData->getAttachSecurity();
  for (int row = 0; row < m_list.getCount(); ++row) {
    KvAttachmentProp* a = m_list.getItem(row);
    if (!a->getRec()) continue;
    CString key = a->getRec()->getKey();
    // A result of 0 means that the existing entry took the rights; any other value leads to a new
    // entry below.
    if (security.setOption(key, a->getViewFlag(), a->getEditFlag(), a->getDelFlag(), TRUE) == 0) continue;
    // Added without an entry of its own: the rights set on its row stay.
    auto* option = new KvSecurityOption;
    option->setView(a->getViewFlag());
    option->setEdit(a->getEditFlag());
    option->setRemove(a->getDelFlag());
    security.addEntry(key, option);
  }
}

// Returns 0 for success and 1 for failure, the reverse of a BOOL; saveChanges turns it round. A
// page that was never initialised counts as saved.
int KvAttachmentPageBase::saveAttachments(BOOL propagate) {
  if (!m_initialised) return 0;
  try {
    UpdateData(TRUE);
    if (m_root && m_snapshot && m_stepData) {
      for (int row = 0; row < m_list.getCount(); ++row) {
        KvAttachmentProp* a = m_list.getItem(row);
        // History comes before the record, since a row that still lacks one gets it on the next
        // line from the attachment's present contents. The row number becomes its position.
        a->updateHistory(m_stepData->getIndex(), userName());
        if (!a->getRec()) addAttachmentRecord(a, row);
      }
    }
    if (m_stepData) {
      m_stepData->delNonExistentAttachments();
      // Runs after the loop above so that rows which have just received a record already have a
      // key for their rights.
      storeSecurityOptions();
      if (propagate) m_stepData->propagateAttachSecurity(m_stepData);
    }
    // Reached only when every step went through; after an exception the page keeps its modified
    // mark and the changes can be saved again.
    setModified(FALSE);
  } catch (CException* e) {
    kvLogger.log("Pgattach", kSaveLine, e, TRUE);
    // MFC exceptions caught by pointer have to be released with Delete, once the logger has used
    // them.
    e->Delete();
    return 1;
  }
  return 0;
}

BOOL KvAttachmentPageBase::saveChanges(BOOL finishing) {
  int failed = saveAttachments(TRUE);
  // When the step is being finished, the status check covers all of the snapshot's records, those
  // without a row included, and runs even if the save failed.
  if (finishing && m_snapshot) {
    KvObjArray& records = m_snapshot->getAttachments();
    for (int i = 0; i < records.GetSize(); ++i) static_cast<KvAttachmentRecord*>(records[i])->checkStatus();
  }
  return failed == 0;
}

BOOL KvAttachmentPageBase::checkFilesExist() {
  if (!m_snapshot) return TRUE;
  BOOL all = TRUE;
  CString missing = loadText(IDS_FILE_MISSING);
  // The rows are preferred because they show what the user sees now; a tab that was never opened
  // has no list, so the records are read instead. Each missing file gets its own message, and the
  // loop goes on to report the rest.
  if (m_list.GetSafeHwnd()) {
    for (int row = 0; row < m_list.getCount(); ++row) {
      KvAttachmentProp* a = m_list.getItem(row);
      if (a->getAttachType() != KV_ATTACH_FILE || a->fileExists()) continue;
      all = FALSE;
      messageBox(missing + " - " + a->getActualFilename(), MB_OK | MB_ICONEXCLAMATION);
    }
    return all;
  }
  KvObjArray& records = m_snapshot->getAttachments();
  for (int i = 0; i < records.GetSize(); ++i) {
    auto* record = static_cast<KvAttachmentRecord*>(records[i]);
    if (!record->isFileRecord() || record->fileExists()) continue;
    all = FALSE;
    messageBox(missing + " - " + record->getFileFullName(), MB_OK | MB_ICONEXCLAMATION);
  }
  return all;
}

BOOL KvAttachmentPageBase::canLeave(BOOL ignoreCheckedOut) {
  if (!m_snapshot) return TRUE;
  // 0 lets the user leave, 1 refuses and 2 asks. Only 1 ends the loops, because a checked-out
  // document outweighs an open file: an open file in row 0 gives 2, and a checked-out document in
  // row 1 then turns it into 1.
  int result = 0;
  if (m_list.GetSafeHwnd()) {
    for (int row = 0; row < m_list.getCount() && result != 1; ++row) {
      KvAttachmentProp* a = m_list.getItem(row);
      if (!a->isNew() && !hasAnyRight(a)) continue;
      if (isCheckedOutDocument(a)) {
        // With ignoreCheckedOut such a document neither refuses nor asks; the test for an open
        // object is not made for it.
        if (!ignoreCheckedOut) result = 1;
      } else if (a->isObjectOpen()) {
        result = 2;
      }
    }
  } else {
    KvObjArray& records = m_snapshot->getAttachments();
    for (int i = 0; i < records.GetSize() && result != 1; ++i) {
      auto* record = static_cast<KvAttachmentRecord*>(records[i]);
      if (!record->isObjectOpen(nullptr)) continue;
      if (!record->isOdmaRecord())
        result = 2;
      else if (!ignoreCheckedOut)
        result = 1;
    }
  }
  if (result == 1) {
    messageBox(IDS_STILL_CHECKED_OUT, MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
  }
  // An open attachment is the user's decision: OK leaves the page, Cancel stays.
  if (result == 2) return messageBox(IDS_STILL_OPEN, MB_OKCANCEL | MB_ICONQUESTION) == IDOK;
  return TRUE;
}
