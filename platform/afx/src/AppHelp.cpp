// Help through the help module: the application's WinHelp on its help
// file, the Help command (the help of the window with the focus, else the
// contents), F1 on a window, and the help mode of Shift+F1 in which a click
// names what the user wants to know about.
#include "afx/afxwin.h"

void CWinApp::WinHelp(DWORD_PTR dwData, UINT nCmd) {
  CWnd* pMainWnd = AfxGetMainWnd();
  HWND hWndMain = pMainWnd != nullptr ? pMainWnd->m_hWnd : nullptr;
  if (!::WinHelp(hWndMain, m_pszHelpFilePath, nCmd, dwData)) AfxMessageBox(AFX_IDP_FAILED_TO_LAUNCH_HELP);
}

void CWinApp::OnHelp() {
  // In help mode the Help command is what the user asks about.
  if (auto* pFrame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd()); pFrame != nullptr && pFrame->m_bHelpMode) {
    WinHelp(HID_BASE_COMMAND + ID_HELP);
    pFrame->ExitHelpMode();
    return;
  }
  // The help of the window with the focus or one of its parents; the
  // contents when none has any.
  for (CWnd* pWnd = CWnd::GetFocus(); pWnd != nullptr; pWnd = pWnd->GetParent())
    if (pWnd->SendMessage(WM_COMMANDHELP, 0, 0)) return;
  if (CWnd* pMainWnd = AfxGetMainWnd(); pMainWnd != nullptr && pMainWnd->SendMessage(WM_COMMANDHELP, 0, 0)) return;
  WinHelp(0, HELP_CONTENTS);
}

void CWinApp::OnContextHelp() {
  if (auto* pFrame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd())) pFrame->OnContextHelp();
}

void CWinApp::OnHelpIndex() { WinHelp(0, HELP_INDEX); }
void CWinApp::OnHelpFinder() { WinHelp(0, HELP_FINDER); }
void CWinApp::OnHelpUsing() { WinHelp(0, HELP_HELPONHELP); }

BOOL CWnd::OnHelpInfo(HELPINFO* pHelpInfo) {
  // F1 on a window of the program's own without a handler: the main
  // window's Help command, which finds the help of the focus.
  if (!(GetStyle() & WS_CHILD) && pHelpInfo != nullptr && pHelpInfo->iContextType == HELPINFO_WINDOW) {
    CWnd* pMainWnd = AfxGetMainWnd();
    if (pMainWnd != nullptr && ::GetKeyState(VK_SHIFT) >= 0 && ::GetKeyState(VK_CONTROL) >= 0 &&
        ::GetKeyState(VK_MENU) >= 0) {
      pMainWnd->SendMessage(WM_COMMAND, ID_HELP);
      return TRUE;
    }
  }
  return static_cast<BOOL>(Default());
}

// ---- the frame's help -----------------------------------------------------------------

LRESULT CFrameWnd::OnCommandHelp(WPARAM, LPARAM lParam) {
  // The menu item being looked at, else the frame's own topic.
  if (lParam == 0) {
    if (m_nIDTracking != 0) lParam = HID_BASE_COMMAND + m_nIDTracking;
    else if (m_nIDHelp != 0) lParam = HID_BASE_RESOURCE + m_nIDHelp;
  }
  if (lParam == 0) return FALSE;
  if (CWinApp* pApp = AfxGetApp()) pApp->WinHelp(static_cast<DWORD_PTR>(lParam), HELP_CONTEXT);
  return TRUE;
}

LRESULT CFrameWnd::OnHelpHitTest(WPARAM, LPARAM) { return m_nIDHelp != 0 ? HID_BASE_RESOURCE + m_nIDHelp : 0; }

DWORD CFrameWnd::MapClientArea(HWND hWnd, POINT point) {
  // The window asked and its parents up to the frame: the first that
  // answers the hit test, or a control's own id.
  for (HWND h = hWnd; h != nullptr && h != m_hWnd; h = ::GetParent(h)) {
    POINT pt = point;
    ::ScreenToClient(h, &pt);
    LRESULT context = ::SendMessageA(h, WM_HELPHITTEST, 0, MAKELPARAM(pt.x, pt.y));
    if (context != 0) return static_cast<DWORD>(context);
    int nID = ::GetDlgCtrlID(h);
    if (nID != 0 && nID < AFX_IDW_PANE_FIRST && (::GetWindowLongA(h, GWL_STYLE) & WS_CHILD))
      return HID_BASE_CONTROL + static_cast<DWORD>(nID);
  }
  return static_cast<DWORD>(SendMessage(WM_HELPHITTEST));
}

void CFrameWnd::ExitHelpMode() {
  if (!m_bHelpMode) return;
  m_bHelpMode = FALSE;
  PostMessage(WM_EXITHELPMODE);
}

void CFrameWnd::OnContextHelp() {
  if (m_bHelpMode || !IsWindowEnabled()) return;
  // Help mode: the mouse is the frame's until a click names a window (its
  // help), Escape or another program's window ends it.
  m_bHelpMode = TRUE;
  SetCapture();
  HCURSOR hcurOld = ::SetCursor(::LoadCursorA(nullptr, IDC_ARROW));
  DWORD dwContext = 0;
  MSG msg;
  while (m_bHelpMode && ::GetMessageA(&msg, nullptr, 0, 0)) {
    if (msg.message == WM_EXITHELPMODE) break;
    if (msg.message == WM_LBUTTONDOWN || msg.message == WM_NCLBUTTONDOWN) {
      POINT pt = msg.pt;
      HWND hWnd = ::WindowFromPoint(pt);
      if (hWnd == nullptr || (hWnd != m_hWnd && !::IsChild(m_hWnd, hWnd))) break;
      dwContext = MapClientArea(hWnd, pt);
      break;
    }
    if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE) break;
    if (msg.message == WM_RBUTTONDOWN || msg.message == WM_CANCELMODE) break;
    // Menus and accelerators still work: a command chosen now is a topic
    // (the Help command's handler and OnCmdMsg see the mode).
    if (!PreTranslateMessage(&msg)) {
      ::TranslateMessage(&msg);
      ::DispatchMessageA(&msg);
    }
  }
  if (msg.message == WM_QUIT) ::PostQuitMessage(static_cast<int>(msg.wParam));
  m_bHelpMode = FALSE;
  if (::GetCapture() == m_hWnd) ::ReleaseCapture();
  ::SetCursor(hcurOld);
  if (dwContext != 0)
    if (CWinApp* pApp = AfxGetApp()) pApp->WinHelp(dwContext, HELP_CONTEXT);
}
