// The kit's owner-drawn lists: the pieces they draw with.
#include "KvItemDrawing.h"

#include <cstring>

#include "resources/winresrc.h"

namespace kvlist {

// The caller owns the bitmap and must delete it. The result is also null when the bitmap or the
// memory context can't be made, and the icon is destroyed on that path too.
CBitmap* makeIconBitmap(CDC* pDC, UINT nIconId, int cx, int cy) {
  LPCTSTR name = MAKEINTRESOURCE(nIconId);
  auto hIcon = static_cast<HICON>(::LoadImageA(AfxFindResourceHandle(name, RT_GROUP_ICON), name, IMAGE_ICON, cx, cy, 0));
  if (hIcon == nullptr) return nullptr;
  auto* pBitmap = new CBitmap;
  CDC memDC;
  if (!pBitmap->CreateCompatibleBitmap(pDC, cx, cy) || !memDC.CreateCompatibleDC(pDC)) {
    delete pBitmap;
    ::DestroyIcon(hIcon);
    return nullptr;
  }
  CBitmap* pOld = memDC.SelectObject(pBitmap);
  // A new compatible bitmap has undefined pixels, and the icon leaves its transparent parts
  // undrawn, so the fill must come first.
  memDC.FillSolidRect(0, 0, cx, cy, ::GetSysColor(COLOR_WINDOW));
  ::DrawIconEx(memDC.GetSafeHdc(), 0, 0, hIcon, cx, cy, 0, nullptr, DI_NORMAL);
  // A bitmap can be selected into one device context at a time, so it has to leave memDC before
  // drawBitmap can select it elsewhere.
  memDC.SelectObject(pOld);
  ::DestroyIcon(hIcon);
  return pBitmap;
}

int bitmapWidth(const CBitmap* pBitmap) {
  if (pBitmap == nullptr) return 0;
  BITMAP bm{};
  pBitmap->GetBitmap(&bm);
  return bm.bmWidth;
}

// strcmp promises a sign and no particular size, hence the folding to -1, 0 or 1.
int compareTexts(const CString& a, const CString& b) {
  int order = std::strcmp(a, b);
  return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

BOOL isNewLongest(int& nLongest, const CString& text) {
  if (text.GetLength() <= nLongest) return FALSE;
  nLongest = text.GetLength();
  return TRUE;
}

int averageCharWidth(CDC* pDC) {
  TEXTMETRIC tm{};
  pDC->GetTextMetrics(&tm);
  return tm.tmAveCharWidth;
}

void setItemColours(CDC* pDC, BOOL bSelected) {
  pDC->SetBkColor(::GetSysColor(bSelected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
  pDC->SetTextColor(::GetSysColor(bSelected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
}

// The background comes from the context's current colour, so setItemColours has to run before
// this. With an item 20 high and a font 16 high the text starts 2 pixels below the top.
void drawOpaqueText(CDC* pDC, const CRect& rect, const CString& text) {
  TEXTMETRIC tm{};
  pDC->GetTextMetrics(&tm);
  int y = rect.top + (rect.Height() - tm.tmHeight) / 2;
  pDC->ExtTextOut(rect.left, y, ETO_OPAQUE | ETO_CLIPPED, rect, text, nullptr);
}

void drawBitmap(CDC* pDC, CBitmap* pBitmap, const CRect& rect) {
  if (pBitmap == nullptr) return;
  BITMAP bm{};
  pBitmap->GetBitmap(&bm);
  CDC memDC;
  if (!memDC.CreateCompatibleDC(pDC)) return;
  CBitmap* pOld = memDC.SelectObject(pBitmap);
  pDC->StretchBlt(rect.left, rect.top, rect.Width(), rect.Height(), &memDC, 0, 0, bm.bmWidth, bm.bmHeight, SRCCOPY);
  memDC.SelectObject(pOld);
}

}  // namespace kvlist

namespace kvlist {

void drawIconItem(LPDRAWITEMSTRUCT lpDIS, CBitmap* pBitmap, const CString& text, IconLayout layout, int& nLongest,
                  UINT nExtentMessage) {
  CDC* pDC = CDC::FromHandle(lpDIS->hDC);
  CRect item(lpDIS->rcItem);
  if (lpDIS->itemID == static_cast<UINT>(-1) || lpDIS->itemData == 0) {
    // DrawFocusRect inverts pixels: one focus change draws the rectangle and the next one removes
    // it.
    if (lpDIS->itemAction & ODA_FOCUS) pDC->DrawFocusRect(item);
    return;
  }
  bool agent = layout == IconLayout::Agent;
  int height = item.Height();
  int iconWidth = pBitmap != nullptr ? bitmapWidth(pBitmap) : (agent ? 1 : 19);
  if (isNewLongest(nLongest, text)) {
    // An estimate from the average character width with three characters to spare. For 10
    // characters of 7 pixels and an icon 16 wide, a user's item gives 13 * 7 + 16 + 5 = 112; an
    // agent's item 20 high adds 20 and gives 132.
    int extent = (nLongest + 3) * averageCharWidth(pDC) + iconWidth + 5 + (agent ? height : 0);
    ::SendMessageA(lpDIS->hwndItem, nExtentMessage, static_cast<WPARAM>(extent), 0);
  }
  // The context arrives from the control with the draw request, so its colours are put back at the
  // end.
  int saved = pDC->SaveDC();
  setItemColours(pDC, (lpDIS->itemState & ODS_SELECTED) != 0);
  if (agent) {
    drawBitmap(pDC, pBitmap, CRect(item.left, item.top, item.left + height, item.top + height));
  } else {
    drawBitmap(pDC, pBitmap, CRect(item.left, item.top + 1, item.left + 16, item.top + 17));
  }
  CRect textRect(item);
  // The text starts 5 pixels right of the icon: 21 is 16 + 5, and an agent's square is as wide as
  // the item is high.
  textRect.left += agent ? height + 5 : 21;
  drawOpaqueText(pDC, textRect, text);
  if (lpDIS->itemState & ODS_FOCUS) pDC->DrawFocusRect(textRect);
  pDC->RestoreDC(saved);
}

}  // namespace kvlist
