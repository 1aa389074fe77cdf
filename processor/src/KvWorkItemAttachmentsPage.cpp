// KvWorkItemAttachmentsPage: the work item's loading rule, the history
// prepared before loading, and its permissions.
#include "KvWorkItemAttachmentsPage.h"

#include "CVlmRuntimeApp.h"
#include "xebase/attachments/KvAttachmentHistory.h"
#include "xebase/attachments/KvAttachmentProp.h"
#include "xebase/attachments/KvFileRecord.h"
#include "xebase/model/KvSecurityOption.h"
#include "xebase/model/KvSnapShot.h"
#include "xebase/model/KvUserStepData.h"

namespace {

constexpr UINT IDD_WORK_ITEM_ATTACHMENTS = 14003;
constexpr UINT IDC_LIST = 11412;
constexpr UINT IDC_ADD = 11403, IDC_PROPERTIES = 11466, IDC_REMOVE = 11408;

}  // namespace

BEGIN_MESSAGE_MAP(KvWorkItemAttachmentsPage, KvAttachmentPageBase)
  ON_NOTIFY(NM_DBLCLK, IDC_LIST, OnDblClkAttachList)
END_MESSAGE_MAP()

KvWorkItemAttachmentsPage::KvWorkItemAttachmentsPage() : KvAttachmentPageBase(IDD_WORK_ITEM_ATTACHMENTS) {
  useHelp(3000000);
}

BOOL KvWorkItemAttachmentsPage::OnInitDialog() {
  // Goes before the base call because the list is already read right after it, and loadAttachments
  // judges each record by its last history entry.
  prepareHistory();
  KvAttachmentPageBase::OnInitDialog();
  if (m_list.getCount() > 0) {
    m_list.selectItem(0);
    showRights(m_list.getItem(0));
  }
  updateButtons();
  m_list.SetFocus();
  // FALSE tells the dialog manager to leave the focus on the list; TRUE would move it to the first
  // control.
  return FALSE;
}

int KvWorkItemAttachmentsPage::messageBox(UINT stringId, UINT type) {
  return CVlmRuntimeApp::get()->showMessageId(this, stringId, type);
}

int KvWorkItemAttachmentsPage::messageBox(LPCTSTR text, UINT type) {
  return CVlmRuntimeApp::get()->showMessage(this, text, type);
}

void KvWorkItemAttachmentsPage::prepareHistory() {
  // A snapshot that is no longer open keeps its history as recorded.
  if (!m_snapshot || !m_stepData || doneState() != KvSnapShot::OPEN) return;
  const LONG step = m_stepData->getIndex();
  KvObjArray& records = m_snapshot->getAttachments();
  for (int i = records.GetSize() - 1; i >= 0; --i) {
    auto* record = static_cast<KvAttachmentRecord*>(records[i]);
    KvSecurityOption* option = m_stepData->getAttachSecurity().getOption(record->getKey());
    if (!option || !(option->canView() || option->canEdit() || option->canRemove())) continue;
    KvAttachmentHistory* last = record->getLastHistory();
    // An entry this participant already has for the step is reused, so opening the item again adds
    // no second one. With step 3, a last entry of index 3 under m_userName is merely renamed to
    // CURRENT_USER, while a last entry of index 2 gets a new Unchanged entry of index 3 after it.
    if (last && last->getHistoryIndex() == step &&
        (last->getUserName() == m_userName || last->getUserName() == KvAttachmentHistory::CURRENT_USER)) {
      last->setUserName(KvAttachmentHistory::CURRENT_USER);
      continue;
    }
    auto* entry = new KvAttachmentHistory(KvAttachmentHistory::CURRENT_USER, Unchanged, step);
    CTime fileTime;
    // A record without a readable file time leaves the entry with the time its constructor gave
    // it.
    if (record->isFileRecord() && static_cast<KvFileRecord*>(record)->getFileTimestamp(fileTime)) entry->setTime(fileTime);
    record->addHistory(entry);
  }
}

void KvWorkItemAttachmentsPage::loadAttachments() {
  if (!m_snapshot || !m_stepData) return;
  const LONG step = m_stepData->getIndex();
  KvObjArray& records = m_snapshot->getAttachments();
  for (int i = 0; i < records.GetSize(); ++i) {
    auto* record = static_cast<KvAttachmentRecord*>(records[i]);
    record->setExistFlag(TRUE);
    KvSecurityOption* option = m_stepData->getAttachSecurity().getOption(record->getKey());
    KvAttachmentHistory* last = record->getLastHistory();
    // Tested apart from the rights: an attachment added in this step is listed even when the step
    // has no security option for it.
    BOOL addedHere = last && last->getHistoryIndex() == step && last->getState() == Added;
    BOOL anyRight = option && (option->canView() || option->canEdit() || option->canRemove());
    if (!addedHere && !anyRight) continue;
    auto* attachment = new KvAttachmentProp(record);
    if (option) attachment->setOptions(option->canView(), option->canEdit(), option->canRemove());
    // Both names are accepted because prepareHistory renames the participant's entry in an open
    // snapshot but leaves the stored name in others. An attachment that someone else added in the
    // step is listed without being marked new.
    if (addedHere && (last->getUserName() == m_userName || last->getUserName() == KvAttachmentHistory::CURRENT_USER))
      attachment->setState(KvAttachmentRecord::NEW);
    m_list.insertItem(attachment, -1);
  }
}

void KvWorkItemAttachmentsPage::updateButtons() {
  KvAttachmentPageBase::updateButtons();
  if (doneState() != KvSnapShot::OPEN) {
    for (UINT id : {IDC_ADD, IDC_PROPERTIES, IDC_REMOVE}) enableControl(GetDlgItem(id), FALSE);
    // The same value as the last call below passes in all cases but one: a new attachment selected
    // in a user step whose properties allow canAttachSub.
    enableButtons(TRUE);
    return;
  }
  // The cast is valid only after isUserStepData; for other steps userStep stays null and Add is
  // disabled.
  KvUserStepData* userStep = m_stepData && m_stepData->isUserStepData() ? static_cast<KvUserStepData*>(m_stepData) : nullptr;
  enableControl(GetDlgItem(IDC_ADD), userStep && userStep->getProperties().canAttach());
  KvAttachmentProp* attachment = m_list.getCount() > 0 ? m_list.getSelectedItem() : nullptr;
  enableButtons(!(attachment && attachment->isNew() && userStep && userStep->getProperties().canAttachSub()));
}

void KvWorkItemAttachmentsPage::OnDblClkAttachList(NMHDR*, LRESULT* pResult) {
  openAttachment();
  *pResult = 0;
}
