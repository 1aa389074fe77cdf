/*
 * Lays out a message box as a dialog template in memory and runs it modally. The text is measured
 * in pixels and converted to dialog units, and the icon, text and button row are placed around
 * that size. The box procedure then sets the icon and the focus, and ends the dialog with the id
 * of the chosen button. The box's type reaches it through a Box on the caller's stack, which
 * outlives the modal run.
 */
#include "msgbox/MessageBoxDialog.h"

#include <algorithm>
#include <vector>

#include "dialogs/DialogCreation.h"
#include "dialogs/DialogState.h"
#include "kernel/utf.h"

namespace vlm::user {

namespace {

constexpr int kIconId = 20;
constexpr int kTextId = 0xFFFF;
// Dialog units, not pixels.
constexpr int kButtonCx = 50, kButtonCy = 14, kGap = 6, kMargin = 7;

struct Button {
  int id;
  const char* text;
};

// The order is both the row's order from left to right and the one the default button's index
// counts in.
std::vector<Button> buttonsOf(UINT type) {
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: return {{IDOK, "OK"}, {IDCANCEL, "Cancel"}};
    case MB_ABORTRETRYIGNORE: return {{IDABORT, "&Abort"}, {IDRETRY, "&Retry"}, {IDIGNORE, "&Ignore"}};
    case MB_YESNOCANCEL: return {{IDYES, "&Yes"}, {IDNO, "&No"}, {IDCANCEL, "Cancel"}};
    case MB_YESNO: return {{IDYES, "&Yes"}, {IDNO, "&No"}};
    case MB_RETRYCANCEL: return {{IDRETRY, "&Retry"}, {IDCANCEL, "Cancel"}};
    default: return {{IDOK, "OK"}};
  }
}

LPCSTR iconOf(UINT type) {
  switch (type & MB_ICONMASK) {
    case MB_ICONHAND: return IDI_HAND;
    case MB_ICONQUESTION: return IDI_QUESTION;
    case MB_ICONEXCLAMATION: return IDI_EXCLAMATION;
    case MB_ICONASTERISK: return IDI_ASTERISK;
    default: return nullptr;
  }
}

struct Box {
  UINT type;
};

INT_PTR CALLBACK boxProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_INITDIALOG: {
      // Kept for WM_COMMAND, whose own lParam does not carry the Box.
      SetWindowLongPtrA(dlg, DWLP_USER, lParam);
      UINT type = reinterpret_cast<const Box*>(lParam)->type;
      if (LPCSTR icon = iconOf(type)) SendDlgItemMessageA(dlg, kIconId, STM_SETICON, reinterpret_cast<WPARAM>(LoadIconA(nullptr, icon)), 0);
      // The focus starts on the default button.
      SetFocus(GetDlgItem(dlg, LOWORD(SendMessageA(dlg, DM_GETDEFID, 0, 0))));
      // FALSE tells the dialog manager that the focus is already set; TRUE would let it move the
      // focus to its own choice.
      return FALSE;
    }
    case WM_COMMAND: {
      const Box* box = reinterpret_cast<const Box*>(GetWindowLongPtrA(dlg, DWLP_USER));
      int id = LOWORD(wParam);
      // Escape and the close box send IDCANCEL even when no such button exists. Yes/No and
      // Abort/Retry/Ignore boxes have no answer for it and stay open.
      if (id == IDCANCEL && !GetDlgItem(dlg, IDCANCEL)) {
        // Escape and the close box answer OK in a box with OK alone.
        if ((box->type & MB_TYPEMASK) == MB_OK) EndDialog(dlg, IDOK);
        return TRUE;
      }
      if (GetDlgItem(dlg, id)) EndDialog(dlg, id);
      return TRUE;
    }
    default: return FALSE;
  }
}

res::DialogControl control(uint16_t atom, uint32_t style, int x, int y, int cx, int cy, int id, const std::string& title) {
  res::DialogControl c;
  c.style = WS_CHILD | WS_VISIBLE | style;
  c.x = static_cast<int16_t>(x), c.y = static_cast<int16_t>(y), c.cx = static_cast<int16_t>(cx), c.cy = static_cast<int16_t>(cy);
  c.id = static_cast<uint32_t>(static_cast<uint16_t>(id));
  c.windowClass = res::NameOrOrdinal::ofOrdinal(atom);
  c.title = res::NameOrOrdinal::ofName(utf8ToUtf16(title));
  return c;
}

}  // namespace

int runMessageBoxDialog(HWND owner, const std::string& text, const std::string& caption, UINT type) {
  res::DialogTemplate t;
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_CENTER;
  t.title = utf8ToUtf16(caption);
  t.pointSize = 8;
  t.faceName = u"MS Sans Serif";

  // The text's size in dialog units, wrapped at about two thirds of the screen.
  HFONT font = CreateFontA(-MulDiv(8, 96, 72), 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "MS Sans Serif");
  SIZE base = baseUnitsOf(font);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, font);
  // DT_CALCRECT draws nothing: it keeps this width as the limit for wrapping, shrinks it for
  // shorter text and sets the bottom to the height needed.
  RECT r{0, 0, GetSystemMetrics(SM_CXSCREEN) * 2 / 3, 0};
  DrawTextA(dc, text.c_str(), -1, &r, DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX);
  // The font must be out of the DC before it is deleted.
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(font);
  // A dialog unit is a quarter of the base width and an eighth of the base height. Both divisions
  // round up so the text is not cut: with a base of 6 by 13, 100 by 26 pixels give (400 + 5) / 6 +
  // 2 = 69 by (208 + 12) / 13 = 16.
  int textCx = (r.right * 4 + base.cx - 1) / base.cx + 2, textCy = (r.bottom * 8 + base.cy - 1) / base.cy;

  bool icon = iconOf(type) != nullptr;
  int textX = kMargin + (icon ? 32 * 4 / base.cx + kGap : 0);
  int textY = kMargin;
  // One line of text beside an icon still leaves the icon's 32 pixels of height above the buttons.
  if (icon) textCy = std::max(textCy, 32 * 8 / base.cy);
  auto buttons = buttonsOf(type);
  // The last button has no gap after it: two buttons take 2 * 56 - 6 = 106 units.
  int row = static_cast<int>(buttons.size()) * (kButtonCx + kGap) - kGap;
  t.cx = static_cast<int16_t>(std::max(textX + textCx + kMargin, row + 2 * kMargin));
  int buttonY = textY + textCy + kGap;
  t.cy = static_cast<int16_t>(buttonY + kButtonCy + kMargin);

  if (icon) t.controls.push_back(control(res::kStaticAtom, SS_ICON, kMargin, kMargin, 21, 20, kIconId, ""));
  t.controls.push_back(control(res::kStaticAtom, SS_LEFT | SS_NOPREFIX, textX, textY, textCx, textCy, kTextId, text));
  // MB_DEFBUTTON2 is 0x100 and gives index 1; an index past the last button is held to the last.
  size_t defaultIndex = std::min<size_t>((type & MB_DEFMASK) >> 8, buttons.size() - 1);
  int x = (t.cx - row) / 2;
  for (size_t i = 0; i < buttons.size(); ++i) {
    uint32_t style = WS_TABSTOP | (i == 0 ? WS_GROUP : 0) | (i == defaultIndex ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
    t.controls.push_back(control(res::kButtonAtom, style, x, buttonY, kButtonCx, kButtonCy, buttons[i].id, buttons[i].text));
    x += kButtonCx + kGap;
  }
  Box box{type};
  INT_PTR answer = runModalDialog(nullptr, t, owner, boxProc, reinterpret_cast<LPARAM>(&box));
  // Zero or less is no button's id, so the caller gets IDCANCEL.
  return answer > 0 ? static_cast<int>(answer) : IDCANCEL;
}

}  // namespace vlm::user
