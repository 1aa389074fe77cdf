// The controls the security options create in a dialog: push-button windows
// of the window core (check boxes, radio buttons, group boxes) and the font
// they show their text in.
//
// The window core has no button class yet. Until it has one, buttons are
// windows of a small class of this library that keeps the check state and
// the font and draws nothing; once a "Button" class is registered, it is
// used instead.
#pragma once

#include "afx/afx.h"
#include "user/winuser.h"

struct HFONT__;
typedef HFONT__* HFONT;

#ifndef BS_AUTOCHECKBOX
#define BS_AUTOCHECKBOX 0x00000003L
#endif
#ifndef BS_GROUPBOX
#define BS_GROUPBOX 0x00000007L
#endif
#ifndef BS_AUTORADIOBUTTON
#define BS_AUTORADIOBUTTON 0x00000009L
#endif
#ifndef BM_GETCHECK
#define BM_GETCHECK 0x00F0
#endif
#ifndef BM_SETCHECK
#define BM_SETCHECK 0x00F1
#endif
#ifndef BST_UNCHECKED
#define BST_UNCHECKED 0x0000
#endif
#ifndef BST_CHECKED
#define BST_CHECKED 0x0001
#endif
#ifndef WM_SETFONT
#define WM_SETFONT 0x0030
#endif
#ifndef WM_GETFONT
#define WM_GETFONT 0x0031
#endif

// The parent window's font for a control. The window core has no font
// objects yet, so there is no logical font to copy: the control is given the
// handle its parent answers to WM_GETFONT, which the parent keeps and frees.
class KvControlFont {
 public:
  HFONT GetSafeHandle() const { return m_font; }
  // Takes the window's current font (WM_GETFONT) unless a font is held
  // already; false when the window has none.
  BOOL createFrom(HWND window);

 private:
  HFONT m_font = nullptr;
};

// A button control: the window and its check state.
class KvButtonControl {
 public:
  KvButtonControl() = default;
  ~KvButtonControl();  // destroys the window
  KvButtonControl(const KvButtonControl&) = delete;
  KvButtonControl& operator=(const KvButtonControl&) = delete;

  BOOL Create(const char* caption, DWORD style, const RECT& rect, HWND parent, UINT id);
  HWND GetSafeHwnd() const { return m_hWnd; }
  void SetFont(const KvControlFont& font);
  HFONT GetFont() const;
  int GetCheck() const;
  void SetCheck(int check);
  BOOL EnableWindow(BOOL enable);

  // The class the buttons are created with.
  static const char* buttonClass();

 private:
  HWND m_hWnd = nullptr;
};
