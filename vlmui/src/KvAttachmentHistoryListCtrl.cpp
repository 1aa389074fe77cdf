/*
 * Lists attachments with their label, file name and history users in three columns, using the
 * icon, label and selection handling of the attachment list. A row that cannot be inserted is left
 * without texts and is not selected.
 */
#include "KvListViewText.h"
#include "vlmui/KvAttachmentListCtrl.h"
#include "xebase/attachments/KvAttachmentProp.h"

void KvAttachmentHistoryListCtrl::insertColumns() {
  // Whole-number division: a usable width of 500 gives three columns of 166.
  int third = kvListUsableWidth(*this, getCount()) / 3;
  const UINT headings[] = {IDS_KV_HISTORY_LABEL, IDS_KV_HISTORY_FILE, IDS_KV_HISTORY_USERS};
  for (int column = 0; column < 3; ++column) {
    CString heading;
    heading.LoadString(headings[column]);
    InsertColumn(column, heading, LVCFMT_LEFT, third, column);
  }
}

void KvAttachmentHistoryListCtrl::addRow(KvAttachmentProp* pAttachment, int nIndex) {
  int row = nIndex < 0 ? GetItemCount() : nIndex;
  addIcon(row);
  row = insertLabel(row, pAttachment->getLabel());
  if (row < 0) return;
  setFileText(row, pAttachment->getAttchFileName());
  CString users = pAttachment->getHistoryUsers();
  kvListWidenColumn(*this, 2, getTextExtent(users).cx + 20);
  SetItemText(row, 2, users);
  selectItem(row);
}
