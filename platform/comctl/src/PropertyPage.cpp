// Property sheet pages: the program's structure copied whole (a program's
// own fields may follow the standard ones), the page's template read from
// its module or its memory, and its window made as a child dialog of the
// sheet: the template's frame and caption styles taken off, a control
// parent, so the dialog keyboard goes through its controls in the sheet's
// tab order.
#include <algorithm>
#include <cstddef>
#include <cstring>

#include "PropertyPage.h"
#include "kernel/utf.h"
#include "resources/winresrc.h"

namespace vlm::comctl {

namespace {

// A template in the program's own memory is read as far as its layout
// says, within this.
constexpr size_t kInMemoryBound = 16u << 20;
constexpr DWORD kFrameStyles = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX |
                               DS_MODALFRAME | WS_VISIBLE | WS_DISABLED;

}  // namespace

std::optional<res::DialogTemplate> pageTemplate(HPROPSHEETPAGE p) {
  const PROPSHEETPAGEA& page = *p->page();
  if (page.dwFlags & PSP_DLGINDIRECT) return page.pResource ? res::decodeDialog(page.pResource, kInMemoryBound) : std::nullopt;
  HMODULE module = reinterpret_cast<HMODULE>(page.hInstance);
  HRSRC found = FindResourceA(module, page.pszTemplate, RT_DIALOG);
  if (!found) return std::nullopt;
  const void* bytes = LockResource(LoadResource(module, found));
  return bytes ? res::decodeDialog(bytes, SizeofResource(module, found)) : std::nullopt;
}

std::string textOf(HINSTANCE module, LPCSTR textOrId) {
  if (!textOrId) return "";
  if (!IS_INTRESOURCE(textOrId)) return textOrId;
  char text[256] = "";
  LoadStringA(module, static_cast<UINT>(reinterpret_cast<ULONG_PTR>(textOrId)), text, sizeof text);
  return text;
}

std::string pageTitle(HPROPSHEETPAGE p) {
  const PROPSHEETPAGEA& page = *p->page();
  if (page.dwFlags & PSP_USETITLE) return textOf(page.hInstance, page.pszTitle);
  auto t = pageTemplate(p);
  return t ? utf16ToUtf8(t->title) : "";
}

bool makePageWindow(HPROPSHEETPAGE p, HWND sheet) {
  if (p->window) return true;
  PROPSHEETPAGEA* page = p->page();
  auto t = pageTemplate(p);
  if (!t) return false;
  if ((page->dwFlags & PSP_USECALLBACK) && page->pfnCallback && !page->pfnCallback(nullptr, PSPCB_CREATE, page))
    return false;
  t->style = (t->style & ~kFrameStyles) | WS_CHILD | DS_CONTROL | DS_3DLOOK;
  t->exStyle |= WS_EX_CONTROLPARENT;
  t->x = t->y = 0;
  std::vector<uint8_t> bytes = res::encodeDialog(*t);
  p->window = CreateDialogIndirectParamA(page->hInstance, reinterpret_cast<LPCDLGTEMPLATEA>(bytes.data()), sheet,
                                         page->pfnDlgProc, reinterpret_cast<LPARAM>(page));
  return p->window != nullptr;
}

void releasePage(HPROPSHEETPAGE p) {
  if (!p) return;
  if (p->window && IsWindow(p->window)) DestroyWindow(p->window);
  p->window = nullptr;
  PROPSHEETPAGEA* page = p->page();
  if ((page->dwFlags & PSP_USECALLBACK) && page->pfnCallback) page->pfnCallback(nullptr, PSPCB_RELEASE, page);
  if ((page->dwFlags & PSP_USEREFPARENT) && page->pcRefParent) --*page->pcRefParent;
  delete p;
}

}  // namespace vlm::comctl

HPROPSHEETPAGE WINAPI CreatePropertySheetPageA(LPCPROPSHEETPAGEA lppsp) {
  // Structures of the first form end before the callback.
  constexpr DWORD kSmallest = offsetof(PROPSHEETPAGEA, pfnCallback);
  if (!lppsp || lppsp->dwSize < kSmallest) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto* p = new _PSP;
  p->bytes.assign(std::max<size_t>(lppsp->dwSize, sizeof(PROPSHEETPAGEA)), 0);
  std::memcpy(p->bytes.data(), lppsp, lppsp->dwSize);
  PROPSHEETPAGEA* page = p->page();
  // Flags naming fields the structure does not reach mean nothing.
  if (page->dwSize < offsetof(PROPSHEETPAGEA, pcRefParent)) page->dwFlags &= ~PSP_USECALLBACK;
  if (page->dwSize < sizeof(PROPSHEETPAGEA)) page->dwFlags &= ~PSP_USEREFPARENT;
  if ((page->dwFlags & PSP_USEREFPARENT) && page->pcRefParent) ++*page->pcRefParent;
  return p;
}

BOOL WINAPI DestroyPropertySheetPage(HPROPSHEETPAGE hpage) {
  if (!hpage) return FALSE;
  vlm::comctl::releasePage(hpage);
  return TRUE;
}
