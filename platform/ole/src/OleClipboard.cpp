// The clipboard through data objects. OleSetClipboard promises the object's
// global memory formats on the desktop's clipboard for a hidden window of
// this process, which renders them from the object when a process first
// reads them; OleGetClipboard answers the object itself while it is the
// clipboard's, else a data object over the desktop's clipboard.
#include <algorithm>
#include <vector>

#include "DataObjects.h"
#include "kernel/desktop.h"

namespace vlm::ole {

namespace {

constexpr char kWindowClass[] = "VlmOleClipboard";

struct Current {
  HWND window = nullptr;
  std::string desktop;  // the window's: a handle of another desktop names nothing here
  IDataObject* data = nullptr;
  std::vector<CLIPFORMAT> formats;  // promised
};

Current& current() {
  static Current c;
  return c;
}

void letGo() {
  Current& c = current();
  IDataObject* data = c.data;
  c.data = nullptr;
  c.formats.clear();
  if (data) data->Release();
}

// Renders one promised format from the object (the clipboard is open).
void render(CLIPFORMAT format) {
  Current& c = current();
  if (!c.data) return;
  FORMATETC f{format, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
  STGMEDIUM medium{};
  if (FAILED(c.data->GetData(&f, &medium))) return;
  // The medium stays the object's to release: the clipboard takes a copy.
  if (medium.tymed == TYMED_HGLOBAL) {
    HGLOBAL copy = globalOf(bytesOf(medium.hGlobal));
    if (copy && !SetClipboardData(format, copy)) GlobalFree(copy);
  }
  ReleaseStgMedium(&medium);
}

void renderAll() {
  Current& c = current();
  if (!OpenClipboard(c.window)) return;
  if (GetClipboardOwner() == c.window) {
    auto formats = c.formats;
    for (CLIPFORMAT f : formats) render(f);
  }
  CloseClipboard();
}

LRESULT CALLBACK clipboardProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_RENDERFORMAT: render(static_cast<CLIPFORMAT>(wParam)); return 0;
    case WM_RENDERALLFORMATS: renderAll(); return 0;
    case WM_DESTROYCLIPBOARD: letGo(); return 0;  // another took the clipboard
    default: return DefWindowProcA(h, msg, wParam, lParam);
  }
}

HWND clipboardWindow() {
  Current& c = current();
  std::string desktop = vlm::desktopDirectory();
  if (c.window && c.desktop == desktop && IsWindow(c.window)) return c.window;
  letGo();  // what the clipboard of another desktop held
  c.desktop = desktop;
  WNDCLASSA wc{};
  wc.lpfnWndProc = clipboardProc;
  wc.lpszClassName = kWindowClass;
  RegisterClassA(&wc);
  c.window = CreateWindowA(kWindowClass, "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
  return c.window;
}

// Whether this process's window owns the desktop's clipboard now.
bool isOwner() {
  Current& c = current();
  return c.window && c.desktop == vlm::desktopDirectory() && GetClipboardOwner() == c.window;
}

// The object's formats that can be promised: global memory ones, once each.
HRESULT promisable(IDataObject* data, std::vector<CLIPFORMAT>* out) {
  IEnumFORMATETC* formats = nullptr;
  HRESULT hr = data->EnumFormatEtc(DATADIR_GET, &formats);
  if (FAILED(hr)) return hr;
  if (!formats) return E_FAIL;
  FORMATETC f;
  ULONG n = 0;
  while (formats->Next(1, &f, &n) == S_OK && n == 1) {
    if (f.ptd) CoTaskMemFree(f.ptd);
    if ((f.tymed & TYMED_HGLOBAL) && std::find(out->begin(), out->end(), f.cfFormat) == out->end())
      out->push_back(f.cfFormat);
  }
  formats->Release();
  return S_OK;
}

}  // namespace

}  // namespace vlm::ole

using namespace vlm::ole;

HRESULT OleSetClipboard(LPDATAOBJECT pDataObj) {
  std::vector<CLIPFORMAT> formats;
  if (pDataObj) {
    HRESULT hr = promisable(pDataObj, &formats);
    if (FAILED(hr)) return hr;
  }
  HWND window = clipboardWindow();
  if (!window || !OpenClipboard(window)) return CLIPBRD_E_CANT_OPEN;
  // Emptying tells this window (the owner before, if it was) to let go.
  if (!EmptyClipboard()) {
    CloseClipboard();
    return CLIPBRD_E_CANT_EMPTY;
  }
  letGo();
  HRESULT hr = S_OK;
  if (pDataObj) {
    Current& c = current();
    pDataObj->AddRef();
    c.data = pDataObj;
    c.formats = formats;
    for (CLIPFORMAT f : formats) {
      SetClipboardData(f, nullptr);
      if (GetLastError() != NO_ERROR) hr = CLIPBRD_E_CANT_SET;
    }
  }
  if (!CloseClipboard()) return CLIPBRD_E_CANT_CLOSE;
  return hr;
}

HRESULT OleGetClipboard(LPDATAOBJECT* ppDataObj) {
  if (!ppDataObj) return E_INVALIDARG;
  Current& c = current();
  if (c.data && isOwner()) {
    c.data->AddRef();
    *ppDataObj = c.data;
    return S_OK;
  }
  *ppDataObj = newClipboardDataObject();
  return S_OK;
}

HRESULT OleFlushClipboard(void) {
  Current& c = current();
  if (!c.data) return S_OK;
  if (!isOwner()) {
    letGo();
    return S_OK;
  }
  if (!OpenClipboard(c.window)) return CLIPBRD_E_CANT_OPEN;
  if (GetClipboardOwner() == c.window) {
    auto formats = c.formats;
    for (CLIPFORMAT f : formats) render(f);
  }
  letGo();
  return CloseClipboard() ? S_OK : CLIPBRD_E_CANT_CLOSE;
}

HRESULT OleIsCurrentClipboard(LPDATAOBJECT pDataObj) {
  Current& c = current();
  if (!pDataObj || c.data != pDataObj) return S_FALSE;
  return isOwner() ? S_OK : S_FALSE;
}
