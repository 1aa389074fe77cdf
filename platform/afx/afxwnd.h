// Windows of the class library, so far as controls need them: CWnd wraps a
// window handle (and destroys its window with itself), CButton a "Button"
// control. Message maps and the rest of the window side come later.
#pragma once

#include "afx/afxgdi.h"
#include "afx/afxobject.h"
#include "user/winuser.h"

class CWnd : public CObject {
  DECLARE_DYNAMIC(CWnd)
 public:
  CWnd() = default;
  ~CWnd() override;  // destroys the window it holds

  HWND GetSafeHwnd() const { return m_hWnd; }
  operator HWND() const { return m_hWnd; }
  // FALSE for a null handle or when a window is held already.
  BOOL Attach(HWND hWndNew);
  HWND Detach();

  virtual BOOL CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName,
                        DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID,
                        LPVOID lpParam = nullptr);
  virtual BOOL DestroyWindow();

  LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
  // The window keeps the font's handle; the font must outlive the window.
  void SetFont(CFont* pFont, BOOL bRedraw = TRUE);
  BOOL EnableWindow(BOOL bEnable = TRUE);
  BOOL IsWindowEnabled() const;
  int GetDlgCtrlID() const;

  HWND m_hWnd = nullptr;
};

class CButton : public CWnd {
  DECLARE_DYNAMIC(CButton)
 public:
  BOOL Create(LPCTSTR lpszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
  int GetCheck() const;
  void SetCheck(int nCheck);
};
