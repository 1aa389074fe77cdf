/*
 * Decides where an item goes when it would cross a page break, with y falling from m_height to 0
 * down the page. m_consumed counts the pages passed, and comparing it with m_page selects the
 * case.
 */
#include "canvas/KvPrintFlow.h"

int KvPrintFlow::topOf(int consumed) const {
  if (consumed == m_page - 1) return m_height;
  if (consumed < m_page - 1) return 2 * m_height;
  if (consumed == m_page) return 0;
  return -m_height;
}

BOOL KvPrintFlow::keepTogether(int& y, CRect& rect) {
  const int h = m_height;
  BOOL straddles;
  if (m_consumed == m_page - 1)
    straddles = rect.top > 0 && rect.bottom <= 0;
  else if (m_consumed < m_page - 1)
    straddles = h < rect.top && rect.bottom <= h;
  else
    straddles = rect.top / h != rect.bottom / h;
  if (!straddles) return FALSE;
  ++m_consumed;
  const int height = rect.top - rect.bottom;
  // With m_height 100, m_page 1 and nothing consumed, an item from 30 to -20 moves to 0 and -50,
  // its height kept.
  rect.top = topOf(m_consumed);
  rect.bottom = rect.top - height;
  y = rect.top;
  return TRUE;
}

void KvPrintFlow::advancePage(CRect& rect) {
  const int h = m_height;
  int pages = 0;
  if (m_consumed == m_page - 1) {
    if (rect.top > 0 && rect.bottom <= 0) pages = rect.top / h - rect.bottom / h + 1;
  } else if (m_consumed < m_page - 1) {
    if (rect.top > h && rect.bottom <= h) {
      pages = rect.top / h - rect.bottom / h;
      if (rect.bottom < 0 || rect.bottom == h) ++pages;
      rect.OffsetRect(0, -h);
    }
  } else if (rect.top / h != rect.bottom / h) {
    pages = rect.top / h - rect.bottom / h;
  }
  if (pages == 0) return;
  m_consumed += pages;
  // Only the part past the break remains: 30 to -20 becomes 0 to -20.
  const int below = rect.bottom % h;
  rect.top = topOf(m_consumed);
  rect.bottom = rect.top + below;
}
