// Making pens, brushes and fonts; what every object answers: its
// description, its type and its deletion.
#include <algorithm>
#include <cstring>

#include "DeviceContext.h"
#include "kernel/winbase.h"
#include "kernel/winerror.h"

using namespace vlm::gdi;

namespace {

// Answers in the manner of GetObject: a null buffer asks for the full size, a short one receives
// only the first c bytes, and the result is the number of bytes copied.
template <class T>
int copyOut(const T& value, int c, LPVOID pv) {
  if (!pv) return int(sizeof(T));
  if (c <= 0) return 0;
  int n = std::min(c, int(sizeof(T)));
  std::memcpy(pv, &value, size_t(n));
  return n;
}

// Row sizes by example: a 10 pixel wide monochrome bitmap takes (10 + 15) / 16 * 2 = 2 bytes a
// row, while a 24-bit DIB section of that width takes (240 + 31) / 32 * 4 = 32.
BITMAP describe(const Bitmap& b) {
  BITMAP bm{};
  bm.bmWidth = b.image->width();
  bm.bmHeight = b.image->height();
  bm.bmPlanes = 1;
  bm.bmBitsPixel = WORD(b.bitsPixel);
  // Device-dependent rows are padded to a WORD, a DIB section's to a DWORD.
  bm.bmWidthBytes = b.dib ? LONG((bm.bmWidth * b.bitsPixel + 31) / 32 * 4) : LONG((bm.bmWidth * b.bitsPixel + 15) / 16 * 2);
  // Points into the bitmap's own storage, so it is good only while the bitmap lives and the vector
  // is not resized.
  bm.bmBits = b.dib ? b.dib->bits.data() : nullptr;
  return bm;
}

}  // namespace

HPEN WINAPI CreatePen(int iStyle, int cWidth, COLORREF color) {
  // The pen styles accepted are consecutive, so one range check covers them.
  if (iStyle < PS_SOLID || iStyle > PS_INSIDEFRAME) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto pen = std::make_shared<Pen>();
  // A negative width becomes 0, and the top byte of the colour is dropped, leaving only red, green
  // and blue.
  pen->log = {UINT(iStyle), {std::max(cWidth, 0), 0}, color & 0xFFFFFF};
  return static_cast<HPEN>(ObjectTable::add(pen));
}

HPEN WINAPI CreatePenIndirect(const LOGPEN* plpen) {
  if (!plpen) return nullptr;
  // Going through CreatePen applies the same checks; the y part of the width is not used.
  return CreatePen(int(plpen->lopnStyle), plpen->lopnWidth.x, plpen->lopnColor);
}

HBRUSH WINAPI CreateSolidBrush(COLORREF color) {
  auto brush = std::make_shared<Brush>();
  brush->log = {BS_SOLID, color & 0xFFFFFF, 0};
  return static_cast<HBRUSH>(ObjectTable::add(brush));
}

HBRUSH WINAPI CreateBrushIndirect(const LOGBRUSH* plbrush) {
  // Hatched and pattern brushes are refused here, so this call stores only solid and null ones.
  if (!plbrush || (plbrush->lbStyle != BS_SOLID && plbrush->lbStyle != BS_NULL)) return nullptr;
  auto brush = std::make_shared<Brush>();
  brush->log = *plbrush;
  return static_cast<HBRUSH>(ObjectTable::add(brush));
}

HFONT WINAPI CreateFontIndirectA(const LOGFONTA* lplf) {
  if (!lplf) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto font = std::make_shared<Font>();
  font->log = *lplf;
  // The caller's array may be filled to the end without a terminator; later readers can then treat
  // the name as a string.
  font->log.lfFaceName[LF_FACESIZE - 1] = '\0';
  return static_cast<HFONT>(ObjectTable::add(font));
}

HFONT WINAPI CreateFontA(int cHeight, int cWidth, int cEscapement, int cOrientation, int cWeight, DWORD bItalic,
                         DWORD bUnderline, DWORD bStrikeOut, DWORD iCharSet, DWORD iOutPrecision,
                         DWORD iClipPrecision, DWORD iQuality, DWORD iPitchAndFamily, LPCSTR pszFaceName) {
  LOGFONTA lf{};
  lf.lfHeight = cHeight;
  lf.lfWidth = cWidth;
  lf.lfEscapement = cEscapement;
  lf.lfOrientation = cOrientation;
  lf.lfWeight = cWeight;
  lf.lfItalic = BYTE(bItalic);
  lf.lfUnderline = BYTE(bUnderline);
  lf.lfStrikeOut = BYTE(bStrikeOut);
  lf.lfCharSet = BYTE(iCharSet);
  lf.lfOutPrecision = BYTE(iOutPrecision);
  lf.lfClipPrecision = BYTE(iClipPrecision);
  lf.lfQuality = BYTE(iQuality);
  lf.lfPitchAndFamily = BYTE(iPitchAndFamily);
  // The structure starts zeroed and the last byte is left alone, so a long name is cut but still
  // terminated. A null name leaves the face name empty.
  if (pszFaceName) std::strncpy(lf.lfFaceName, pszFaceName, LF_FACESIZE - 1);
  return CreateFontIndirectA(&lf);
}

int WINAPI GetObjectA(HGDIOBJ h, int c, LPVOID pv) {
  // Holding the shared pointer keeps the object alive during the copy, even if its handle is
  // deleted meanwhile.
  auto object = ObjectTable::get(h);
  if (!object) return 0;
  if (auto* pen = dynamic_cast<Pen*>(object.get())) return copyOut(pen->log, c, pv);
  if (auto* brush = dynamic_cast<Brush*>(object.get())) return copyOut(brush->log, c, pv);
  if (auto* font = dynamic_cast<Font*>(object.get())) return copyOut(font->log, c, pv);
  if (auto* bitmap = dynamic_cast<Bitmap*>(object.get())) {
    // A DIB section gives the larger structure when the buffer can hold all of it or when only the
    // size is asked for; with a smaller buffer it answers like a plain bitmap.
    if (bitmap->dib && (!pv || c >= int(sizeof(DIBSECTION)))) {
      DIBSECTION ds{};
      ds.dsBm = describe(*bitmap);
      ds.dsBmih = bitmap->dib->header;
      if (!pv) return int(sizeof(DIBSECTION));
      return copyOut(ds, c, pv);
    }
    return copyOut(describe(*bitmap), c, pv);
  }
  return 0;
}

DWORD WINAPI GetObjectType(HGDIOBJ h) {
  auto object = ObjectTable::get(h);
  // Icons have type 0 as well, so 0 does not prove that the handle is unknown.
  return object ? object->type() : 0;
}

BOOL WINAPI DeleteObject(HGDIOBJ ho) {
  // Device contexts go with DeleteDC or ReleaseDC, icons with DestroyIcon,
  // and a bitmap stays while a context holds it.
  return ObjectTable::remove(ho, [](const GdiObject& o) {
    // Refusal leaves the object in the table and returns FALSE. A stock pen or brush passes these
    // tests, so deleting it returns TRUE although it stays.
    if (dynamic_cast<const DeviceContext*>(&o) || o.type() == 0) return false;
    auto* bitmap = dynamic_cast<const Bitmap*>(&o);
    return !(bitmap && bitmap->selected);
  });
}
