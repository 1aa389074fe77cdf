// What the kit's owner-drawn lists share: icon bitmaps on the window
// colour, the byte-order comparison of item texts, the longest text and
// the drawing of a text item and of an item with an icon.
#pragma once

#include "afx/afx.h"

namespace kvlist {

// The icon of the program's resource modules drawn at cx by cy on a bitmap
// compatible with the context, filled with the window colour first; none
// when the icon is missing.
CBitmap* makeIconBitmap(CDC* pDC, UINT nIconId, int cx, int cy);
// A bitmap's width, 0 for none.
int bitmapWidth(const CBitmap* pBitmap);
// The texts compared byte by byte, case-sensitive: -1, 0 or 1.
int compareTexts(const CString& a, const CString& b);
// TRUE, after remembering it, when the text is longer than the longest.
BOOL isNewLongest(int& nLongest, const CString& text);
// The average character width of the context's font.
int averageCharWidth(CDC* pDC);
// Highlight colours for a selected item, window colours otherwise.
void setItemColours(CDC* pDC, BOOL bSelected);
// The text, opaque over the rectangle, from its left edge, centred in its
// height.
void drawOpaqueText(CDC* pDC, const CRect& rect, const CString& text);
// The bitmap stretched into the rectangle.
void drawBitmap(CDC* pDC, CBitmap* pBitmap, const CRect& rect);

}  // namespace kvlist

namespace kvlist {

// How an item with an icon is laid out: an agent's bitmap fills a square as
// high as the item and counts 1 pixel when missing; a user's or role's is
// 16 by 16 one pixel below the top, the text at 21, and counts 19 missing.
enum class IconLayout { Agent, UserOrRole };

// An item with its icon and text. An item with no index only draws the
// focus rectangle when the focus changes. A text longer than the longest
// widens the control's horizontal extent (nExtentMessage, LB_ or
// CB_SETHORIZONTALEXTENT); a shorter one never narrows it.
void drawIconItem(LPDRAWITEMSTRUCT lpDIS, CBitmap* pBitmap, const CString& text, IconLayout layout, int& nLongest,
                  UINT nExtentMessage);

}  // namespace kvlist
