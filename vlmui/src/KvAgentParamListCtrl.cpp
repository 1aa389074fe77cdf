/*
 * Shows the fields of one agent as rows of a two-column list. setAgent keeps a pointer to the
 * agent's field array and refills the list, and fill adds the columns the first time it runs.
 */
#include "vlmui/KvAgentParamListCtrl.h"

#include <algorithm>

#include "KvListViewText.h"
#include "xebase/model/KvAgentInfo.h"
#include "xebase/model/KvAgentInfoField.h"

BEGIN_MESSAGE_MAP(KvAgentParamListCtrl, CListCtrl)
  ON_WM_KILLFOCUS()
END_MESSAGE_MAP()

void KvAgentParamListCtrl::setListFont(CFont* pFont, BOOL bRedraw) {
  SetFont(pFont, bRedraw);
  TEXTMETRIC tm = kvListFontMetrics(*this);
  m_nCharWidth = tm.tmMaxCharWidth;
  m_nCharHeight = tm.tmHeight;
}

void KvAgentParamListCtrl::setAgent(KvAgentInfo* pAgent) {
  // The array stays the agent's, so the agent must live until another one, or null, is set.
  m_pFields = pAgent != nullptr ? &pAgent->getFieldArray() : nullptr;
  fill(0);
}

void KvAgentParamListCtrl::fill(int nSelected) {
  DeleteAllItems();
  int count = m_pFields != nullptr ? static_cast<int>(m_pFields->GetSize()) : 0;
  if (!m_bColumnsInserted) insertColumns(count);
  for (int i = 0; i < count; ++i) {
    auto* pField = static_cast<KvAgentInfoField*>(m_pFields->GetAt(i));
    int row = InsertItem(i, pField->getName());
    if (row >= 0) SetItemText(row, 1, pField->getType());
  }
  selectItem(nSelected);
}

void KvAgentParamListCtrl::insertColumns(int nRows) {
  m_bColumnsInserted = TRUE;
  int width = kvListUsableWidth(*this, nRows);
  CString name, value;
  name.LoadString(IDS_KV_FIELD_NAME);
  value.LoadString(IDS_KV_FIELD_VALUE);
  InsertColumn(0, name, LVCFMT_LEFT, width / 3, 0);
  // The second column takes what the division leaves: a width of 200 gives 66 and 134.
  InsertColumn(1, value, LVCFMT_LEFT, width - width / 3, 1);
}

void KvAgentParamListCtrl::selectItem(int nRow) {
  int count = GetItemCount();
  // With no rows the upper bound would be -1, below the lower one, which std::clamp does not
  // allow. With 3 rows, row 5 becomes 2.
  if (count == 0) return;
  kvListMarkSelected(*this, std::clamp(nRow, 0, count - 1));
}

void KvAgentParamListCtrl::OnKillFocus(CWnd* /*pNewWnd*/) {
  // Nothing: the list keeps showing its selection.
}
