// KvCBString and KvStringListBox: owner-drawn lists of strings, the bases
// of the kit's other lists.
#include "KvItemDrawing.h"
#include "vlmui/KvOwnerDrawLists.h"

IMPLEMENT_DYNAMIC(KvCBString, CComboBox)

namespace {

const CString* stringOf(DWORD_PTR itemData) { return reinterpret_cast<const CString*>(itemData); }

// A string item: the highlight colours when selected, else the window's,
// the text opaque over the item, and the focus rectangle when it has the
// focus.
void drawStringItem(LPDRAWITEMSTRUCT lpDIS, const CString& text) {
  CDC* pDC = CDC::FromHandle(lpDIS->hDC);
  int saved = pDC->SaveDC();
  kvlist::setItemColours(pDC, (lpDIS->itemState & ODS_SELECTED) != 0);
  CRect rect(lpDIS->rcItem);
  kvlist::drawOpaqueText(pDC, rect, text);
  if (lpDIS->itemState & ODS_FOCUS) pDC->DrawFocusRect(rect);
  pDC->RestoreDC(saved);
}

}  // namespace

// ---- the combo box ----

int KvCBString::addItem(const CString* pString) {
  return static_cast<int>(SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(pString)));
}

void KvCBString::PreSubclassWindow() {
  // A combo box of a dialog template was measured before this object
  // took it over: give it the kit's item height now.
  SendMessage(CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), kKvListItemHeight);
  SendMessage(CB_SETITEMHEIGHT, 0, kKvListItemHeight);
}

void KvCBString::MeasureItem(LPMEASUREITEMSTRUCT lpMIS) { lpMIS->itemHeight = kKvListItemHeight; }

CString KvCBString::itemText(DWORD_PTR itemData) const { return *stringOf(itemData); }

int KvCBString::CompareItem(LPCOMPAREITEMSTRUCT lpCIS) {
  return kvlist::compareTexts(itemText(lpCIS->itemData1), itemText(lpCIS->itemData2));
}

void KvCBString::DrawItem(LPDRAWITEMSTRUCT lpDIS) {
  if (lpDIS->itemData == 0) return;
  CString text = itemText(lpDIS->itemData);
  // The longest text is tracked; the drop-down list's extent is left alone.
  if (lpDIS->itemAction & ODA_DRAWENTIRE) kvlist::isNewLongest(m_nLongest, text);
  drawStringItem(lpDIS, text);
}

// ---- the list box ----

int KvStringListBox::addItem(const CString* pString) {
  return static_cast<int>(SendMessage(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(pString)));
}

void KvStringListBox::PreSubclassWindow() { SendMessage(LB_SETITEMHEIGHT, 0, kKvListItemHeight); }

void KvStringListBox::MeasureItem(LPMEASUREITEMSTRUCT lpMIS) { lpMIS->itemHeight = kKvListItemHeight; }

CString KvStringListBox::itemText(DWORD_PTR itemData) const { return *stringOf(itemData); }

int KvStringListBox::CompareItem(LPCOMPAREITEMSTRUCT lpCIS) {
  return kvlist::compareTexts(itemText(lpCIS->itemData1), itemText(lpCIS->itemData2));
}

void KvStringListBox::DrawItem(LPDRAWITEMSTRUCT lpDIS) {
  if (lpDIS->itemData == 0) return;
  CString text = itemText(lpDIS->itemData);
  if ((lpDIS->itemAction & ODA_DRAWENTIRE) && kvlist::isNewLongest(m_nLongest, text)) {
    CDC* pDC = CDC::FromHandle(lpDIS->hDC);
    SetHorizontalExtent((m_nLongest + 3) * kvlist::averageCharWidth(pDC));
  }
  drawStringItem(lpDIS, text);
}
