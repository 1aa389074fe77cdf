/*
 * Shows the rows from collectPreviousUsers in a three-column list, with the text of the current
 * row in the edit box below. init collects the rows and OnInitDialog only displays them, so init
 * has to come first. One number serves as a row's place in m_rows, its list item and its picture,
 * and m_current keeps that number for the row shown. Clicks and arrow keys both lead to
 * showRowDetail.
 */
#include "KvInfoPage.h"

#include "afx/afxmodule.h"
#include "resources/winresrc.h"
#include "xebase/model/KvRuntimeRoot.h"
#include "xebase/model/KvStepData.h"

namespace {

constexpr UINT IDD_PREVIOUS_USERS = 14005;
constexpr UINT IDC_ROWS = 11413;
constexpr UINT IDC_DETAIL = 11414;
constexpr UINT IDS_COLUMNS[] = {11737, 11738, 11739};
constexpr UINT IDI_ANSWERED = 11007, IDI_NOT_ANSWERED = 11008;

}  // namespace

BEGIN_MESSAGE_MAP(KvInfoPage, KvBaseTabbedDialogPage)
  ON_NOTIFY(NM_CLICK, IDC_ROWS, OnRowClick)
  ON_NOTIFY(LVN_KEYDOWN, IDC_ROWS, OnRowKey)
  ON_WM_DESTROY()
END_MESSAGE_MAP()

KvInfoPage::KvInfoPage(UINT templateId) : KvBaseTabbedDialogPage(templateId) {}

void KvInfoPage::init(KvRuntimeRoot* instance, KvStepData* step, CFont* font) {
  m_instance = instance;
  m_step = step;
  m_font = font;
  // Set before the rows are collected, since it decides how users without routing information are
  // shown; a null instance counts as no orphan.
  m_orphan = instance && instance->isOrphan();
  m_rows = collectPreviousUsers(step, m_orphan);
}

BOOL KvInfoPage::OnInitDialog() {
  KvBaseTabbedDialogPage::OnInitDialog();
  m_list.SubclassDlgItem(IDC_ROWS, this);
  m_detail.SubclassDlgItem(IDC_DETAIL, this);
  if (m_font && m_font->GetSafeHandle()) {
    m_list.SetFont(m_font);
    m_detail.SetFont(m_font);
  }
  buildList();
  return TRUE;
}

void KvInfoPage::insertColumns() {
  CRect client;
  m_list.GetClientRect(&client);
  // Whole-number division: a client width of 302 gives three columns of 100 and leaves 2 pixels
  // free.
  int width = client.Width() / 3;
  for (int column = 0; column < 3; ++column) {
    CString heading;
    heading.LoadString(IDS_COLUMNS[column]);
    m_list.InsertColumn(column, heading, LVCFMT_LEFT, width);
  }
}

void KvInfoPage::buildList() {
  // One picture per row, answered or not, in the row's own slot.
  auto* images = new CImageList;
  images->Create(16, 16, ILC_MASK, getRowCount(), 2);
  // Pictures are added in row order, so picture i belongs to row i, which the InsertItem call
  // below relies on.
  for (const KvInfoProp& row : m_rows) {
    LPCTSTR name = MAKEINTRESOURCE(row.isAnswered() ? IDI_ANSWERED : IDI_NOT_ANSWERED);
    images->Add(static_cast<HICON>(::LoadImageA(AfxFindResourceHandle(name, RT_GROUP_ICON), name, IMAGE_ICON, 16, 16, 0)));
  }
  // The control gets the new image list before the old one is deleted, so it is not left pointing
  // at a deleted list.
  m_list.SetImageList(images, LVSIL_SMALL);
  delete m_images;
  m_images = images;
  insertColumns();
  for (int i = 0; i < getRowCount(); ++i) {
    const KvInfoProp& row = m_rows[static_cast<size_t>(i)];
    m_list.InsertItem(i, row.name, i);
    m_list.SetItemText(i, 1, row.response);
    m_list.SetItemText(i, 2, row.getStateText());
  }
  // Does nothing when there are no rows, because selectRow checks the range.
  selectRow(0);
}

void KvInfoPage::OnDestroy() {
  // The list lets go of the pictures before they are deleted; clearing m_images then keeps the
  // destructor from deleting them a second time.
  if (m_list.GetSafeHwnd()) m_list.SetImageList(nullptr, LVSIL_SMALL);
  delete m_images;
  m_images = nullptr;
  KvBaseTabbedDialogPage::OnDestroy();
}

KvInfoPage::~KvInfoPage() { delete m_images; }

void KvInfoPage::selectRow(int index) {
  if (index < 0 || index >= getRowCount()) return;
  m_list.SetItemState(index, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  m_current = index;
  showRowDetail(index);
}

void KvInfoPage::showRowDetail(int index) {
  if (index < 0 || index >= getRowCount() || !m_detail.GetSafeHwnd()) return;
  m_detail.SetWindowText(m_rows[static_cast<size_t>(index)].getDetailText());
}

void KvInfoPage::OnRowClick(NMHDR*, LRESULT* result) {
  int selected = m_list.GetNextItem(-1, LVNI_SELECTED);
  // A click beside the rows can leave nothing selected (-1); the current row is then selected
  // again, so list and detail stay in step.
  selectRow(selected >= 0 ? selected : m_current);
  *result = 0;
}

void KvInfoPage::OnRowKey(NMHDR* header, LRESULT* result) {
  auto* key = reinterpret_cast<NMLVKEYDOWN*>(header);
  // The key message arrives before the list moves its own selection, so the new row is worked out
  // here from m_current. With 3 rows and m_current 2, VK_DOWN tests 3 < 3 and the row stays 2.
  int next = m_current;
  if (key->wVKey == VK_UP && m_current > 0) next = m_current - 1;
  if (key->wVKey == VK_DOWN && m_current + 1 < getRowCount()) next = m_current + 1;
  m_current = next;
  showRowDetail(next);
  *result = 0;
}

KvWorkItemPrevUsersPage::KvWorkItemPrevUsersPage() : KvInfoPage(IDD_PREVIOUS_USERS) {}

BOOL KvWorkItemPrevUsersPage::hasPreviousUsers(KvStepData* step) {
  if (!step) return FALSE;
  const KvMapObjToObj& routes = step->prevRoutes();
  // Any number of incoming routes other than one, zero included, answers TRUE without looking at
  // the steps.
  if (routes.getCount() != 1) return TRUE;
  KvObjArray* sources = step->prevSteps();
  BOOL fromOriginator = sources && sources->GetSize() == 1 &&
                        static_cast<KvBaseStepData*>(sources->GetAt(0))->isOrgStepData();
  // The array from prevSteps is the caller's to delete, so the answer is taken from it first;
  // deleting null is harmless.
  delete sources;
  return !fromOriginator;
}
