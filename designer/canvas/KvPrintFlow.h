// The flow of a printed report section: blocks laid out one below the other
// from the top of the section's first page, in logical units (y up), over
// pages H high. Only one page of the section (the page index k) is printed
// at a time; the flow's position is kept relative to that page: the page k
// is the band from 0 down to -H, the page just before it lies from H down to
// 0, earlier pages from 2H down to H, later pages from -H down to -2H. Blocks
// on other pages than k fall outside the clip rectangle. While measuring,
// k is -1 and every page is a later one.
#pragma once

#include "afx/afx.h"

class KvPrintFlow {
 public:
  KvPrintFlow() = default;
  KvPrintFlow(int pageHeight, int pageIndex) { start(pageHeight, pageIndex); }

  // A new flow at its first page.
  void start(int pageHeight, int pageIndex) {
    m_height = pageHeight;
    m_page = pageIndex;
    m_consumed = 0;
  }
  int pageHeight() const { return m_height; }
  int pageIndex() const { return m_page; }
  // Pages the flow went past so far.
  int consumed() const { return m_consumed; }
  BOOL measuring() const { return m_page < 0; }
  // Where the flow's current page begins, in the printed page's terms.
  int pageTop() const { return topOf(m_consumed); }
  // The flow is two or more pages before the printed page.
  BOOL farBefore() const { return m_consumed < m_page - 1; }

  // Before a block is drawn: a block that would cross the current page's
  // end moves whole to the top of the next page (y follows it). TRUE when
  // it moved.
  BOOL keepTogether(int& y, CRect& rect);
  // After a block was drawn: when it went past the end of its page, the
  // flow counts the pages it crossed and continues on the new current page,
  // as far below its top as the block reached on it.
  void advancePage(CRect& rect);

 private:
  int topOf(int consumed) const;
  int m_height = 1;
  int m_page = -1;
  int m_consumed = 0;
};
