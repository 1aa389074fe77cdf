// Fonts: logical fonts kept as given, and the stock fonts.
#include <cstring>
#include <mutex>

#include "ObjectTable.h"
#include "kernel/winbase.h"
#include "kernel/winerror.h"

using namespace vlm::gdi;

namespace {

// Zero-filling first matters: strncpy adds no terminator when it cuts a name, so the untouched
// last byte of lfFaceName is what ends the string.
LOGFONTA stockFont(LONG height, LONG weight, const char* face) {
  LOGFONTA lf{};
  lf.lfHeight = height;
  lf.lfWeight = weight;
  lf.lfCharSet = ANSI_CHARSET;
  lf.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
  std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
  return lf;
}

}  // namespace

HFONT WINAPI CreateFontIndirectA(const LOGFONTA* lplf) {
  if (!lplf) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // The font is kept in logical units, and no pixel size is chosen here. The terminator goes on
  // the copy because the caller's structure is const and may fill all of lfFaceName.
  FontObject font{*lplf};
  font.logFont.lfFaceName[LF_FACESIZE - 1] = '\0';
  return static_cast<HFONT>(ObjectTable::add(font));
}

// Packs the arguments into a LOGFONTA and leaves the rest to CreateFontIndirectA. A null face name
// leaves lfFaceName empty, and a longer one is cut to LF_FACESIZE - 1 characters.
HFONT WINAPI CreateFontA(int cHeight, int cWidth, int cEscapement, int cOrientation,
                         int cWeight, DWORD bItalic, DWORD bUnderline, DWORD bStrikeOut,
                         DWORD iCharSet, DWORD iOutPrecision, DWORD iClipPrecision,
                         DWORD iQuality, DWORD iPitchAndFamily, LPCSTR pszFaceName) {
  LOGFONTA lf{};
  lf.lfHeight = cHeight;
  lf.lfWidth = cWidth;
  lf.lfEscapement = cEscapement;
  lf.lfOrientation = cOrientation;
  lf.lfWeight = cWeight;
  lf.lfItalic = static_cast<BYTE>(bItalic);
  lf.lfUnderline = static_cast<BYTE>(bUnderline);
  lf.lfStrikeOut = static_cast<BYTE>(bStrikeOut);
  lf.lfCharSet = static_cast<BYTE>(iCharSet);
  lf.lfOutPrecision = static_cast<BYTE>(iOutPrecision);
  lf.lfClipPrecision = static_cast<BYTE>(iClipPrecision);
  lf.lfQuality = static_cast<BYTE>(iQuality);
  lf.lfPitchAndFamily = static_cast<BYTE>(iPitchAndFamily);
  if (pszFaceName) std::strncpy(lf.lfFaceName, pszFaceName, LF_FACESIZE - 1);
  return CreateFontIndirectA(&lf);
}

HGDIOBJ WINAPI GetStockObject(int i) {
  // Made once per process, on first use.
  static std::once_flag once;
  static HGDIOBJ systemFont = nullptr;
  static HGDIOBJ guiFont = nullptr;
  // Both handles are set before call_once returns on any thread, so the switch below can read them
  // without a lock.
  std::call_once(once, [] {
    // A positive height measures the character cell, a negative one the em: the system font has a
    // 16-unit cell, the GUI font an 11-unit em.
    systemFont = ObjectTable::add(FontObject{stockFont(16, FW_BOLD, "System")}, true);
    guiFont = ObjectTable::add(FontObject{stockFont(-11, FW_NORMAL, "MS Sans Serif")}, true);
  });
  switch (i) {
    case SYSTEM_FONT: return systemFont;
    case DEFAULT_GUI_FONT: return guiFont;
    default: return nullptr;
  }
}
