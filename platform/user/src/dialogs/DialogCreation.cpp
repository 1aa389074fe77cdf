// A dialog from its template: the font and its base units, the frame sized
// so the client area has the template's size in dialog units, the controls
// in the template's order (which is their z-order and so the tab order),
// WM_SETFONT to each, then WM_INITDIALOG and the first focus.
#include "dialogs/DialogCreation.h"

#include "dialogs/DialogState.h"
#include "kernel/asciicase.h"
#include "kernel/utf.h"
#include "link/Errors.h"
#include "resources/winresrc.h"

namespace vlm::user {

namespace {

thread_local PendingDialog pending;

// A template in the program's memory has no size of its own: it is read
// as far as its layout goes, within this bound.
constexpr size_t kInMemoryBound = 16u << 20;

std::string text(const std::u16string& s) { return utf16ToUtf8(s); }

const char* atomClass(uint16_t atom) {
  switch (atom) {
    case res::kButtonAtom: return "Button";
    case res::kEditAtom: return "Edit";
    case res::kStaticAtom: return "Static";
    case res::kListBoxAtom: return "ListBox";
    case res::kScrollBarAtom: return "ScrollBar";
    case res::kComboBoxAtom: return "ComboBox";
    default: return nullptr;
  }
}

std::string className(const res::NameOrOrdinal& c) {
  if (c.kind == res::NameOrOrdinal::Name) return text(c.name);
  if (c.kind == res::NameOrOrdinal::Ordinal && atomClass(c.ordinal)) return atomClass(c.ordinal);
  return {};
}

// A title that is an ordinal names a resource (a static's icon or bitmap).
std::string titleOf(const res::NameOrOrdinal& t) {
  if (t.kind == res::NameOrOrdinal::Ordinal) return "#" + std::to_string(t.ordinal);
  return text(t.name);
}

HFONT dialogFont(const res::DialogTemplate& t, bool& owns) {
  owns = false;
  if (!(t.style & DS_SETFONT)) return nullptr;
  HDC screen = CreateCompatibleDC(nullptr);
  int height = -MulDiv(t.pointSize, GetDeviceCaps(screen, LOGPIXELSY), 72);
  DeleteDC(screen);
  std::string face = text(t.faceName);
  HFONT f = CreateFontA(height, 0, 0, 0, t.weight ? t.weight : FW_NORMAL, t.italic, FALSE, FALSE,
                        t.charset, 0, 0, 0, 0, face.c_str());
  owns = f != nullptr;
  return f;
}

int unitsX(int v, SIZE base) { return MulDiv(v, base.cx, 4); }
int unitsY(int v, SIZE base) { return MulDiv(v, base.cy, 8); }

// Where a top-level dialog goes: its template position is relative to its
// owner's client area (on the screen with DS_ABSALIGN or without an owner);
// DS_CENTER centres it on the owner or the screen.
POINT placeDialog(const res::DialogTemplate& t, HWND owner, SIZE base, SIZE frame) {
  POINT p{unitsX(t.x, base), unitsY(t.y, base)};
  if (t.style & WS_CHILD) return p;
  if (t.style & (DS_CENTER | DS_CENTERMOUSE)) {
    RECT area{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    if (owner) GetWindowRect(owner, &area);
    return POINT{area.left + (area.right - area.left - frame.cx) / 2, area.top + (area.bottom - area.top - frame.cy) / 2};
  }
  if (owner && !(t.style & DS_ABSALIGN)) ClientToScreen(owner, &p);
  return p;
}

WORD templateDefaultId(const res::DialogTemplate& t) {
  for (const auto& c : t.controls)
    if (className(c.windowClass) == "Button" && (c.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
      return static_cast<WORD>(c.id);
  return IDOK;
}

// Dialogs draw a bordered edit or list sunken into the dialog.
bool sunkenWhenBordered(const std::string& cls) {
  return equalsNoCase(cls.c_str(), "Edit") || equalsNoCase(cls.c_str(), "ListBox");
}

bool createControls(HWND dlg, HINSTANCE instance, const res::DialogTemplate& t, SIZE base, HFONT font) {
  for (const auto& c : t.controls) {
    std::string cls = className(c.windowClass);
    std::string title = titleOf(c.title);
    const void* data = c.creationData.empty() ? nullptr : c.creationData.data();
    DWORD style = (c.style | WS_CHILD) & ~WS_POPUP, exStyle = c.exStyle | WS_EX_NOPARENTNOTIFY;
    if ((style & WS_BORDER) && sunkenWhenBordered(cls)) {
      style &= ~WS_BORDER;
      exStyle |= WS_EX_CLIENTEDGE;
    }
    HWND h = CreateWindowExA(exStyle, cls.c_str(), title.c_str(), style, unitsX(c.x, base), unitsY(c.y, base),
                             unitsX(c.cx, base), unitsY(c.cy, base), dlg,
                             reinterpret_cast<HMENU>(static_cast<ULONG_PTR>(static_cast<WORD>(c.id))), instance,
                             const_cast<void*>(data));
    if (!h) {
      if (t.style & DS_NOFAILCREATE) continue;
      return false;
    }
    if (font) SendMessageA(h, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  }
  return true;
}

}  // namespace

PendingDialog takePendingDialog() {
  PendingDialog p = pending;
  pending = PendingDialog{};
  return p;
}

std::optional<res::DialogTemplate> dialogResource(HINSTANCE instance, LPCSTR name) {
  HMODULE module = reinterpret_cast<HMODULE>(instance);
  HRSRC found = FindResourceA(module, name, RT_DIALOG);
  if (!found) return fail(std::optional<res::DialogTemplate>(), ERROR_RESOURCE_NAME_NOT_FOUND);
  const void* bytes = LockResource(LoadResource(module, found));
  auto t = bytes ? res::decodeDialog(bytes, SizeofResource(module, found)) : std::nullopt;
  if (!t) SetLastError(ERROR_INVALID_DATA);
  return t;
}

std::optional<res::DialogTemplate> dialogInMemory(LPCDLGTEMPLATEA t) {
  auto d = t ? res::decodeDialog(t, kInMemoryBound) : std::nullopt;
  if (!d) SetLastError(ERROR_INVALID_DATA);
  return d;
}

HWND createDialog(HINSTANCE instance, const res::DialogTemplate& t, HWND owner, DLGPROC proc, LPARAM param,
                  bool modal) {
  bool ownsFont = false;
  HFONT font = dialogFont(t, ownsFont);
  SIZE base = baseUnitsOf(font);
  DWORD style = t.style & ~(WS_VISIBLE | DS_SETFONT);
  DWORD exStyle = t.exStyle | ((t.style & DS_MODALFRAME) ? WS_EX_DLGMODALFRAME : 0);
  if (t.style & DS_CONTEXTHELP) exStyle |= WS_EX_CONTEXTHELP;
  // A dialog inside a dialog (a page): its controls join the outer tab order.
  if (t.style & DS_CONTROL) exStyle |= WS_EX_CONTROLPARENT;
  RECT frame{0, 0, unitsX(t.cx, base), unitsY(t.cy, base)};
  AdjustWindowRectEx(&frame, style, t.menu.kind != res::NameOrOrdinal::None, exStyle);
  SIZE frameSize{frame.right - frame.left, frame.bottom - frame.top};
  POINT at = placeDialog(t, owner, base, frameSize);
  std::string cls = className(t.windowClass);
  std::string title = text(t.title);

  pending = PendingDialog{proc, modal};
  HWND dlg = CreateWindowExA(exStyle, cls.empty() ? WC_DIALOG : cls.c_str(), title.c_str(), style, at.x, at.y,
                             frameSize.cx, frameSize.cy, owner, nullptr, instance, nullptr);
  pending = PendingDialog{};
  if (!dlg) {
    if (ownsFont) DeleteObject(font);
    return nullptr;
  }
  DialogStatePtr state = dialogState(dlg);
  if (!state) {  // a class whose procedure never reached DefDlgProc
    DestroyWindow(dlg);
    if (ownsFont) DeleteObject(font);
    return nullptr;
  }
  state->font = font;
  state->ownsFont = ownsFont;
  state->units = base;
  state->defId = templateDefaultId(t);
  if (font) SendMessageA(dlg, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  if (!createControls(dlg, instance, t, base, font)) {
    DestroyWindow(dlg);
    return nullptr;
  }
  HWND first = GetNextDlgTabItem(dlg, nullptr, FALSE);
  if (SendMessageA(dlg, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), param) && IsWindow(dlg)) {
    first = GetNextDlgTabItem(dlg, nullptr, FALSE);
    // A dialog not shown yet takes the focus when it is activated.
    state->savedFocus = first;
    if (first) focusDialogControl(dlg, first);
  }
  if (!IsWindow(dlg)) return nullptr;
  updateDefaultButton(dlg, GetFocus());
  if ((t.style & WS_VISIBLE) && !state->ended) {
    ShowWindow(dlg, SW_SHOWNORMAL);
    UpdateWindow(dlg);
  }
  return dlg;
}

}  // namespace vlm::user
