/*
 * Measures text in a list control's own font and fits the columns and the selection of a report
 * list. The two measuring functions borrow a client context for the length of the call and put its
 * former font back before it is released. The others act on the control directly and keep no state
 * between calls.
 */
#include "KvListViewText.h"

TEXTMETRIC kvListFontMetrics(CWnd& list) {
  CClientDC dc(&list);
  // A fresh client context holds the system font, so without this step the metrics would not be
  // those of the list.
  CFont* pOld = dc.SelectObject(list.GetFont());
  TEXTMETRIC tm{};
  dc.GetTextMetrics(&tm);
  dc.SelectObject(pOld);
  return tm;
}

CSize kvListTextExtent(CWnd& list, const CString& text) {
  CClientDC dc(&list);
  CFont* pOld = dc.SelectObject(list.GetFont());
  CSize size = dc.GetTextExtent(text);
  dc.SelectObject(pOld);
  return size;
}

int kvListUsableWidth(CListCtrl& list, int nRows) {
  CRect client;
  list.GetClientRect(&client);
  int width = client.Width();
  int perPage = static_cast<int>(list.SendMessage(LVM_GETCOUNTPERPAGE));
  // With 30 rows and 20 to a page the scroll bar's width is taken off; with 20 rows it is not.
  if (nRows > perPage) width -= ::GetSystemMetrics(SM_CXVSCROLL);
  return width;
}

void kvListWidenColumn(CListCtrl& list, int nColumn, int nWidth) {
  if (nWidth > list.GetColumnWidth(nColumn)) list.SetColumnWidth(nColumn, nWidth);
}

void kvListMarkSelected(CListCtrl& list, int nRow) {
  list.SetItemState(nRow, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  list.EnsureVisible(nRow, FALSE);
}
