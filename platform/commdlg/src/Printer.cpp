/*
 * Reads the printer's name and directory from the registry and turns print settings into the forms
 * callers use, and back. settingsOf takes a DEVMODE block in, writeDevMode and writeDevNames fill
 * the blocks handed out, and printerContext opens a device context from the same values. No state
 * is kept between calls.
 */
#include "Printer.h"

#include <cstring>

#include "registry/winreg.h"

namespace vlm::commdlg {

namespace {

// The fallback also serves for an empty value or one that is not REG_SZ.
std::string setting(const char* value, const char* fallback) {
  HKEY key;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Velmora\\Desktop\\Printer", 0, KEY_READ, &key) != ERROR_SUCCESS)
    return fallback;
  char text[MAX_PATH] = "";
  // One byte less than the zeroed buffer, so text stored without a NUL still ends in one. A longer
  // value fails the query and gives the fallback.
  DWORD size = sizeof text - 1, type = 0;
  LONG r = RegQueryValueExA(key, value, nullptr, &type, reinterpret_cast<BYTE*>(text), &size);
  RegCloseKey(key);
  if (r != ERROR_SUCCESS || type != REG_SZ || !text[0]) return fallback;
  return text;
}

}  // namespace

Printer desktopPrinter() {
  Printer p;
  p.name = setting("Name", "PDF Printer");
  p.directory = setting("Directory", "C:\\PRINTS");
  // back() needs a non-empty string, which setting provides through its non-empty fallback.
  if (p.directory.back() != '\\' && p.directory.back() != '/') p.directory += '\\';
  return p;
}

PrintSettings settingsOf(HGLOBAL devMode) {
  PrintSettings s;
  if (!devMode || GlobalSize(devMode) < sizeof(DEVMODEA)) return s;
  const auto* dm = static_cast<const DEVMODEA*>(GlobalLock(devMode));
  if (!dm) return s;
  // A field counts only if its dmFields bit is set and its value is one the dialog offers; another
  // paper size leaves Letter.
  if ((dm->dmFields & DM_ORIENTATION) && (dm->dmOrientation == DMORIENT_PORTRAIT || dm->dmOrientation == DMORIENT_LANDSCAPE))
    s.orientation = dm->dmOrientation;
  if ((dm->dmFields & DM_PAPERSIZE) && (dm->dmPaperSize == DMPAPER_LETTER || dm->dmPaperSize == DMPAPER_A4))
    s.paper = dm->dmPaperSize;
  if ((dm->dmFields & DM_COPIES) && dm->dmCopies >= 1) s.copies = dm->dmCopies;
  if (dm->dmFields & DM_COLLATE) s.collate = dm->dmCollate == DMCOLLATE_TRUE;
  GlobalUnlock(devMode);
  return s;
}

HGLOBAL writeDevMode(HGLOBAL block, const Printer& printer, const PrintSettings& s) {
  // Resizing may change the handle, so the caller must keep the returned one. On failure the old
  // block remains allocated.
  block = block ? GlobalReAlloc(block, sizeof(DEVMODEA), GMEM_MOVEABLE) : GlobalAlloc(GHND, sizeof(DEVMODEA));
  if (!block) return nullptr;
  auto* dm = static_cast<DEVMODEA*>(GlobalLock(block));
  *dm = DEVMODEA{};
  // A longer name is cut; the last byte stays zero from the clearing above.
  std::strncpy(reinterpret_cast<char*>(dm->dmDeviceName), printer.name.c_str(), CCHDEVICENAME - 1);
  dm->dmSpecVersion = DM_SPECVERSION;
  dm->dmSize = sizeof(DEVMODEA);
  dm->dmFields = DM_ORIENTATION | DM_PAPERSIZE | DM_COPIES | DM_COLLATE;
  dm->dmOrientation = s.orientation;
  dm->dmPaperSize = s.paper;
  dm->dmCopies = s.copies;
  dm->dmCollate = s.collate ? DMCOLLATE_TRUE : DMCOLLATE_FALSE;
  GlobalUnlock(block);
  return block;
}

HGLOBAL writeDevNames(HGLOBAL block, const Printer& printer) {
  std::string texts = std::string(kPrinterDriver) + '\0' + printer.name + '\0' + printer.directory + '\0';
  size_t size = sizeof(DEVNAMES) + texts.size();
  block = block ? GlobalReAlloc(block, size, GMEM_MOVEABLE) : GlobalAlloc(GHND, size);
  if (!block) return nullptr;
  auto* p = static_cast<char*>(GlobalLock(block));
  DEVNAMES names{};
  names.wDriverOffset = sizeof(DEVNAMES);
  // Offsets count from the block's start, past each text's NUL. With "PDF" and "PDF Printer" after
  // the 8-byte header they are 8, 12 and 24.
  names.wDeviceOffset = static_cast<WORD>(names.wDriverOffset + std::strlen(kPrinterDriver) + 1);
  names.wOutputOffset = static_cast<WORD>(names.wDeviceOffset + printer.name.size() + 1);
  names.wDefault = DN_DEFAULTPRN;
  std::memcpy(p, &names, sizeof names);
  std::memcpy(p + sizeof names, texts.data(), texts.size());
  GlobalUnlock(block);
  return block;
}

// The caller owns the context and frees it with DeleteDC.
HDC printerContext(const Printer& printer, const PrintSettings& s) {
  DEVMODEA dm{};
  dm.dmSize = sizeof dm;
  dm.dmFields = DM_ORIENTATION | DM_PAPERSIZE | DM_COPIES;
  dm.dmOrientation = s.orientation;
  dm.dmPaperSize = s.paper;
  dm.dmCopies = s.copies;
  return CreateDCA(kPrinterDriver, printer.name.c_str(), printer.directory.c_str(), &dm);
}

}  // namespace vlm::commdlg
