// A property sheet's page (HPROPSHEETPAGE): the program's page structure,
// kept whole, and what the sheet makes of it: its tab's text, its size and
// font from its template, its window.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "comctl/commctrl.h"
#include "resources/dialogtemplate.h"

struct _PSP {
  std::vector<uint8_t> bytes;  // the PROPSHEETPAGEA and the program's bytes after it
  HWND window = nullptr;
  bool changed = false;  // PSM_CHANGED since the last apply

  PROPSHEETPAGEA* page() { return reinterpret_cast<PROPSHEETPAGEA*>(bytes.data()); }
};

namespace vlm::comctl {

// The page's template as the program gave it; nothing when it is missing
// or malformed.
std::optional<res::DialogTemplate> pageTemplate(HPROPSHEETPAGE p);
// The tab's text: the title the page names, else its template's caption.
std::string pageTitle(HPROPSHEETPAGE p);
// Makes the page's window, a control parent child of the sheet, hidden;
// false when the template is missing, the page's callback refuses or the
// dialog cannot be made.
bool makePageWindow(HPROPSHEETPAGE p, HWND sheet);
// A text given as a string or as a string id of a module.
std::string textOf(HINSTANCE module, LPCSTR textOrId);
// The page's end: its window destroyed, its callback told, its handle freed.
void releasePage(HPROPSHEETPAGE p);

}  // namespace vlm::comctl
