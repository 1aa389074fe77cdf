// What the kit's report lists share: the metrics of their font, text widths,
// the width their columns may share, and columns that only ever widen.
#pragma once

#include "afx/afx.h"

// The metrics of the control's font.
TEXTMETRIC kvListFontMetrics(CWnd& list);
// The width of the text in the control's font.
CSize kvListTextExtent(CWnd& list, const CString& text);
// The client width, less a vertical scroll bar's when the rows exceed a page.
int kvListUsableWidth(CListCtrl& list, int nRows);
// Widens the column to the width when that is wider; never narrows it.
void kvListWidenColumn(CListCtrl& list, int nColumn, int nWidth);
// Marks the row selected and focused and scrolls it into view.
void kvListMarkSelected(CListCtrl& list, int nRow);
