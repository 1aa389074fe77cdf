// KvResponseListBox: the work item's responses, the chosen one marked by an
// icon.
#include "KvItemDrawing.h"
#include "vlmui/KvOwnerDrawLists.h"

// Draws each response as text with room for an icon at its left, and finds a response by its text.
// setIcon() prepares the bitmap that DrawItem() paints, and selectResponse() sets m_nMarked, which
// decides the row that shows it.
KvResponseListBox::KvResponseListBox() = default;

KvResponseListBox::~KvResponseListBox() { delete m_pIconBitmap; }

// The list owns the bitmap. An id of 0 or a null DC leaves none, and the text then starts at the
// left edge.
void KvResponseListBox::setIcon(CDC* pDC, UINT nIconId) {
  delete m_pIconBitmap;
  m_pIconBitmap = nullptr;
  if (nIconId != 0 && pDC != nullptr) m_pIconBitmap = kvlist::makeIconBitmap(pDC, nIconId, 32, 32);
}

// The first equal text wins. Without a match the selection stays, but the mark is cleared; it is
// also cleared when bMark is FALSE.
int KvResponseListBox::selectResponse(LPCTSTR lpszText, BOOL bMark) {
  CString text = lpszText != nullptr ? lpszText : "";
  int found = -1;
  for (int i = 0; i < GetCount() && found < 0; ++i) {
    DWORD_PTR data = GetItemData(i);
    if (data != 0 && data != static_cast<DWORD_PTR>(LB_ERR) && itemText(data) == text) found = i;
  }
  if (found >= 0) SetCurSel(found);
  m_nMarked = bMark ? found : -1;
  Invalidate();
  return found;
}

void KvResponseListBox::DrawItem(LPDRAWITEMSTRUCT lpDIS) {
  if (lpDIS->itemData == 0 || lpDIS->itemID == static_cast<UINT>(-1) || GetCount() <= 0) return;
  CDC* pDC = CDC::FromHandle(lpDIS->hDC);
  CRect item(lpDIS->rcItem);
  // One pixel is left above and below: a row 20 high gets an 18 by 18 icon square.
  int side = item.Height() - 2;
  CRect iconArea(item.left + 1, item.top + 1, item.left + 1 + side, item.top + 1 + side);
  CString text = itemText(lpDIS->itemData);
  if (kvlist::isNewLongest(m_nLongest, text))
    SetHorizontalExtent((m_nLongest + 3) * kvlist::averageCharWidth(pDC) + side + kvlist::bitmapWidth(m_pIconBitmap) + 5);
  int index = static_cast<int>(lpDIS->itemID);
  BOOL selected = (lpDIS->itemState & ODS_SELECTED) != 0;
  // Until a response is marked the icon follows the selection; then it
  // stays on the marked one.
  bool showIcon = index == m_nMarked || (selected && m_nMarked < 0);
  // Colours set for this row must not leak into the next.
  int saved = pDC->SaveDC();
  pDC->FillSolidRect(iconArea, ::GetSysColor(COLOR_WINDOW));
  if (showIcon) kvlist::drawBitmap(pDC, m_pIconBitmap, iconArea);
  kvlist::setItemColours(pDC, selected);
  CRect textRect(item);
  textRect.left = m_pIconBitmap != nullptr ? iconArea.right + 5 : item.left + 5;
  kvlist::drawOpaqueText(pDC, textRect, text);
  pDC->RestoreDC(saved);
}
