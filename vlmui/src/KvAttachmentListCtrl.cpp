/*
 * Shows attachments as rows with an icon, a label and a file name, and keeps the attachment
 * objects in m_attachments in the same order as the rows. insertItem puts the object into the
 * array before it builds the row, because addIcon reads it back through getItem. The list owns
 * what is inserted: deleteItem deletes the object along with its row. m_nCurrent remembers the
 * last selected row, or -1, and both selectItem and getSelection keep it up to date.
 */
#include "vlmui/KvAttachmentListCtrl.h"

#include <algorithm>

#include "KvListViewText.h"
#include "resources/winresrc.h"
#include "xebase/attachments/KvAttachmentProp.h"

BEGIN_MESSAGE_MAP(KvAttachmentListCtrl, CListCtrl)
  ON_WM_KILLFOCUS()
END_MESSAGE_MAP()

KvAttachmentListCtrl::~KvAttachmentListCtrl() {
  m_attachments.cleanAll();
  delete m_pImageList;
}

void KvAttachmentListCtrl::setListFont(CFont* pFont, BOOL bRedraw) {
  SetFont(pFont, bRedraw);
  // Measured after SetFont, so the values belong to the new font. insertLabel uses the height when
  // it widens the label column.
  TEXTMETRIC tm = kvListFontMetrics(*this);
  m_nCharWidth = tm.tmAveCharWidth;
  m_nCharHeight = tm.tmHeight;
}

void KvAttachmentListCtrl::insertColumns() {
  CRect client;
  GetClientRect(&client);
  CString label, file;
  label.LoadString(IDS_KV_ATTACH_LABEL);
  file.LoadString(IDS_KV_ATTACH_FILE);
  InsertColumn(0, label, LVCFMT_LEFT, client.Width() / 3, 0);
  // The second column takes the rest, so rounding loses no pixel: a width of 400 gives 133 and
  // 267.
  InsertColumn(1, file, LVCFMT_LEFT, client.Width() - client.Width() / 3, 1);
}

void KvAttachmentListCtrl::insertItem(KvAttachmentProp* pAttachment, int nIndex) {
  // An index that is negative or past the end appends the attachment; -1 is the usual way to ask
  // for that.
  if (nIndex < 0 || nIndex > getCount()) nIndex = getCount();
  m_attachments.InsertAt(nIndex, pAttachment);
  addRow(pAttachment, nIndex);
  RedrawWindow(nullptr, nullptr, RDW_UPDATENOW | RDW_ERASE | RDW_INVALIDATE);
}

void KvAttachmentListCtrl::addIcon(int nRow) {
  if (m_pImageList == nullptr) {
    m_pImageList = new CImageList;
    m_pImageList->Create(16, 16, ILC_MASK, 1, 2);
    SetImageList(m_pImageList, LVSIL_SMALL);
  }
  // A row's image index is its row index: a row inserted before others
  // moves their icons down with them.
  for (int row = nRow; row < getCount(); ++row) setIcon(getItem(row), row);
}

void KvAttachmentListCtrl::setIcon(KvAttachmentProp* pAttachment, int nRow) {
  HICON* pIcon = pAttachment->getAttachIcon();
  // The attachment holds the icon handle itself, so the icon is loaded only while that handle is
  // still null.
  if (*pIcon == nullptr) {
    LPCTSTR name = MAKEINTRESOURCE(IDI_KV_ATTACHMENT);
    *pIcon = static_cast<HICON>(::LoadImageA(AfxFindResourceHandle(name, RT_GROUP_ICON), name, IMAGE_ICON, 16, 16, 0));
  }
  // addIcon goes through the rows upwards, so with three images and a new row at 1 it replaces
  // images 1 and 2 and then appends image 3.
  if (nRow < m_pImageList->GetImageCount())
    ::ImageList_ReplaceIcon(m_pImageList->GetSafeHandle(), nRow, *pIcon);
  else
    m_pImageList->Add(*pIcon);
}

void KvAttachmentListCtrl::addRow(KvAttachmentProp* pAttachment, int nIndex) {
  int row = nIndex < 0 ? GetItemCount() : nIndex;
  addIcon(row);
  row = insertLabel(row, pAttachment->getLabel());
  if (row < 0) return;
  setFileText(row, pAttachment->getActualFilename());
  selectItem(row);
}

void KvAttachmentListCtrl::setFileText(int nRow, const CString& text) {
  kvListWidenColumn(*this, 1, getTextExtent(text).cx + 20);
  SetItemText(nRow, 1, text);
}

int KvAttachmentListCtrl::insertLabel(int nRow, const CString& label) {
  LVITEMA item{};
  item.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_STATE;
  item.iItem = nRow;
  item.pszText = const_cast<char*>(static_cast<const char*>(label));
  item.iImage = nRow;
  // InsertItem returns -1 on failure; addRow stops on a negative row before it sets any other
  // text.
  int row = InsertItem(&item);
  kvListWidenColumn(*this, 0, getTextExtent(label).cx + m_nCharHeight + 20);
  return row;
}

// Does nothing for a row out of range. The array entry goes first, then the row, and the object is
// deleted last.
void KvAttachmentListCtrl::deleteItem(int nRow) {
  KvAttachmentProp* pAttachment = getItem(nRow);
  if (pAttachment == nullptr) return;
  m_attachments.RemoveAt(nRow);
  // Selected once the row is gone, so that deleting the first row selects
  // the row that moved up into its place.
  DeleteItem(nRow);
  delete pAttachment;
  // Deleting row 3 selects row 2. Deleting row 0 passes -1, which selectItem raises to 0, or
  // leaves at -1 if the list is now empty.
  selectItem(nRow - 1);
}

KvAttachmentProp* KvAttachmentListCtrl::getItem(int nRow) const {
  if (nRow < 0 || nRow >= getCount()) return nullptr;
  return static_cast<KvAttachmentProp*>(m_attachments.GetAt(nRow));
}

int KvAttachmentListCtrl::getSelection() {
  // When the control reports no selected row, the last known one is returned, so the answer can be
  // a row that is not highlighted.
  int row = GetNextItem(-1, LVNI_SELECTED);
  if (row >= 0) m_nCurrent = row;
  return m_nCurrent;
}

void KvAttachmentListCtrl::selectItem(int nRow) {
  int count = GetItemCount();
  nRow = count == 0 ? -1 : std::clamp(nRow, 0, count - 1);
  // The same row is marked again if the control no longer shows it as selected, as happens when
  // row 0 is deleted and another row takes its place.
  if (nRow == m_nCurrent && (nRow < 0 || GetItemState(nRow, LVIS_SELECTED))) return;
  m_nCurrent = nRow;
  if (nRow >= 0) kvListMarkSelected(*this, nRow);
}

void KvAttachmentListCtrl::removeAll() {
  DeleteAllItems();
  m_attachments.cleanAll();
  m_nCurrent = -1;
  // The control must let go of the image list before it is deleted. The null pointer makes addIcon
  // create a new one for the next row.
  SetImageList(nullptr, LVSIL_SMALL);
  delete m_pImageList;
  m_pImageList = nullptr;
}

CSize KvAttachmentListCtrl::getTextExtent(const CString& text) { return kvListTextExtent(*this, text); }

void KvAttachmentListCtrl::OnKillFocus(CWnd* /*pNewWnd*/) {
  // Nothing: the list keeps showing its selection.
}
