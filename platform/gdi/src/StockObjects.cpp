// Stock pens, brushes and fonts, made once per process on first use, and
// the fixed system colours of this desktop.
#include <cstring>
#include <mutex>

#include "ObjectTable.h"
#include "Objects.h"
#include "StockObjects.h"

using namespace vlm::gdi;

namespace {

// Pens, brushes and fonts are built together by stock() the first time a valid stock object or
// system colour brush is asked for, and their handles stay in one Stock record for the life of the
// process. GetStockObject and GetSysColorBrush check the index and then read that record, so
// repeated calls give back the same handle. Plain colours come straight from the constant table
// and never trigger the build.
constexpr int kStockCount = 18;
constexpr int kColourCount = 31;

// The classic grey scheme, by system colour index.
const COLORREF kSystemColours[kColourCount] = {
    RGB(192, 192, 192), RGB(0, 128, 128),   RGB(0, 0, 128),     RGB(128, 128, 128), RGB(192, 192, 192),
    RGB(255, 255, 255), RGB(0, 0, 0),       RGB(0, 0, 0),       RGB(0, 0, 0),       RGB(255, 255, 255),
    RGB(192, 192, 192), RGB(192, 192, 192), RGB(128, 128, 128), RGB(0, 0, 128),     RGB(255, 255, 255),
    RGB(192, 192, 192), RGB(128, 128, 128), RGB(128, 128, 128), RGB(0, 0, 0),       RGB(192, 192, 192),
    RGB(255, 255, 255), RGB(0, 0, 0),       RGB(223, 223, 223), RGB(0, 0, 0),       RGB(255, 255, 225),
    RGB(192, 192, 192), RGB(0, 0, 255),     RGB(16, 132, 208),  RGB(181, 181, 181), RGB(0, 0, 128),
    RGB(192, 192, 192)};

HGDIOBJ stockPen(UINT style, COLORREF colour) {
  auto pen = std::make_shared<Pen>();
  pen->log = {style, {0, 0}, colour};
  return ObjectTable::add(pen, true);
}

HGDIOBJ stockBrush(UINT style, COLORREF colour) {
  auto brush = std::make_shared<Brush>();
  brush->log = {style, colour, 0};
  return ObjectTable::add(brush, true);
}

HGDIOBJ stockFont(LONG height, LONG weight, BYTE pitch, const char* face) {
  auto font = std::make_shared<Font>();
  font->log.lfHeight = height;
  font->log.lfWeight = weight;
  font->log.lfCharSet = ANSI_CHARSET;
  font->log.lfPitchAndFamily = pitch;
  // The bound of LF_FACESIZE - 1 keeps the last byte out of the copy, and strncpy fills the rest
  // with NULs when the name is shorter, as the names used here are.
  std::strncpy(font->log.lfFaceName, face, LF_FACESIZE - 1);
  return ObjectTable::add(font, true);
}

struct Stock {
  // Slots that stock() does not fill keep the null from this initialiser, so GetStockObject
  // returns nullptr for them.
  HGDIOBJ objects[kStockCount] = {};
  HGDIOBJ colourBrushes[kColourCount] = {};
};

const Stock& stock() {
  // A function-local static is initialised once even when threads race to the first call, and the
  // record is never deleted, so code running during process exit can still read it.
  static const Stock* s = [] {
    auto* st = new Stock;
    HGDIOBJ* o = st->objects;
    o[WHITE_BRUSH] = stockBrush(BS_SOLID, RGB(255, 255, 255));
    o[LTGRAY_BRUSH] = stockBrush(BS_SOLID, RGB(192, 192, 192));
    o[GRAY_BRUSH] = stockBrush(BS_SOLID, RGB(128, 128, 128));
    o[DKGRAY_BRUSH] = stockBrush(BS_SOLID, RGB(64, 64, 64));
    o[BLACK_BRUSH] = stockBrush(BS_SOLID, RGB(0, 0, 0));
    o[NULL_BRUSH] = stockBrush(BS_NULL, 0);
    o[WHITE_PEN] = stockPen(PS_SOLID, RGB(255, 255, 255));
    o[BLACK_PEN] = stockPen(PS_SOLID, RGB(0, 0, 0));
    o[NULL_PEN] = stockPen(PS_NULL, 0);
    o[OEM_FIXED_FONT] = stockFont(12, FW_NORMAL, FIXED_PITCH | FF_MODERN, "Terminal");
    o[ANSI_FIXED_FONT] = stockFont(12, FW_NORMAL, FIXED_PITCH | FF_MODERN, "Courier");
    o[ANSI_VAR_FONT] = stockFont(12, FW_NORMAL, VARIABLE_PITCH | FF_SWISS, "MS Sans Serif");
    o[SYSTEM_FONT] = stockFont(16, FW_BOLD, VARIABLE_PITCH | FF_SWISS, "System");
    o[DEVICE_DEFAULT_FONT] = stockFont(16, FW_BOLD, VARIABLE_PITCH | FF_SWISS, "System");
    o[SYSTEM_FIXED_FONT] = stockFont(16, FW_NORMAL, FIXED_PITCH | FF_MODERN, "Fixedsys");
    o[DEFAULT_GUI_FONT] = stockFont(-11, FW_NORMAL, VARIABLE_PITCH | FF_SWISS, "MS Sans Serif");
    for (int i = 0; i < kColourCount; ++i) st->colourBrushes[i] = stockBrush(BS_SOLID, kSystemColours[i]);
    return st;
  }();
  return *s;
}

}  // namespace

namespace vlm::gdi {

COLORREF systemColour(int index) {
  return index >= 0 && index < kColourCount ? kSystemColours[index] : RGB(0, 0, 0);
}

// Takes off the 1 that tells index 0 from a null handle: 14 gives 13, 31 gives 30, and both 0 and
// 32 give -1.
int systemColourOfBrush(HBRUSH brush) {
  auto n = reinterpret_cast<uintptr_t>(brush);
  return n >= 1 && n <= uintptr_t(kColourCount) ? int(n - 1) : -1;
}

}  // namespace vlm::gdi

HGDIOBJ WINAPI GetStockObject(int i) {
  if (i < 0 || i >= kStockCount) return nullptr;
  return stock().objects[i];
}

DWORD WINAPI GetSysColor(int nIndex) { return systemColour(nIndex); }

HBRUSH WINAPI GetSysColorBrush(int nIndex) {
  // An index outside the table yields nullptr here, whereas systemColour answers black.
  if (nIndex < 0 || nIndex >= kColourCount) return nullptr;
  return static_cast<HBRUSH>(stock().colourBrushes[nIndex]);
}
