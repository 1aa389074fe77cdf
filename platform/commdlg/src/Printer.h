// The desktop's printer as the print dialogs offer it: the PDF printer,
// named and pointed at a directory by the desktop's settings, and the
// records (DEVMODE, DEVNAMES) and device contexts the dialogs hand out.
#pragma once

#include <string>

#include "commdlg/commdlg.h"

namespace vlm::commdlg {

constexpr char kPrinterDriver[] = "PDF";

struct Printer {
  std::string name;
  std::string directory;  // a Windows path with its trailing backslash
};
// HKEY_CURRENT_USER\Software\Velmora\Desktop\Printer: "Name" ("PDF
// Printer"), "Directory" ("C:\PRINTS").
Printer desktopPrinter();

struct PrintSettings {
  short orientation = DMORIENT_PORTRAIT;
  short paper = DMPAPER_LETTER;  // or DMPAPER_A4
  short copies = 1;
  bool collate = false;
};
// What a caller's DEVMODE block says (the defaults for what it does not,
// or for a block too small to be one).
PrintSettings settingsOf(HGLOBAL devMode);
// The settings as a DEVMODE in the block (resized; a new one for null).
HGLOBAL writeDevMode(HGLOBAL block, const Printer& printer, const PrintSettings& s);
HGLOBAL writeDevNames(HGLOBAL block, const Printer& printer);
// A device context of the printer with the settings; its directory is made
// when it is missing.
HDC printerContext(const Printer& printer, const PrintSettings& s);

}  // namespace vlm::commdlg
