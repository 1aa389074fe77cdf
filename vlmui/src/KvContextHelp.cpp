// Context help: the help file of the installation and the engine that
// shows it.
#include "vlmui/KvContextHelp.h"

#include "xebase/foundation/KvUtil.h"

namespace {

// Without a help viewer of its own the program hears the context through
// its application's WinHelp, as the class library's help commands do.
class AppHelpEngine : public KvHelpEngine {
 public:
  BOOL winHelp(HWND hWnd, LPCSTR, UINT uCommand, ULONG_PTR dwData) override {
    CWinApp* pApp = AfxGetApp();
    if (pApp == nullptr) return FALSE;
    DWORD dwContext = static_cast<DWORD>(dwData);
    if (uCommand == HELP_WM_HELP || uCommand == HELP_CONTEXTMENU)
      dwContext = kvHelpContextOf(reinterpret_cast<const DWORD*>(dwData), ::GetDlgCtrlID(hWnd));
    if (dwContext == 0) return FALSE;
    pApp->WinHelp(dwContext, HELP_CONTEXT);
    return TRUE;
  }
};

AppHelpEngine g_appEngine;
KvHelpEngine* g_pEngine = nullptr;

}  // namespace

KvHelpEngine* kvSetHelpEngine(KvHelpEngine* pEngine) {
  KvHelpEngine* pOld = g_pEngine;
  g_pEngine = pEngine;
  return pOld;
}

BOOL kvWinHelp(HWND hWnd, UINT uCommand, ULONG_PTR dwData) {
  CString file;
  getHelpFileName(file);
  KvHelpEngine* pEngine = g_pEngine != nullptr ? g_pEngine : &g_appEngine;
  return pEngine->winHelp(hWnd, file, uCommand, dwData);
}

DWORD kvHelpContextOf(const DWORD* pTable, int nCtrlId) {
  if (pTable == nullptr) return 0;
  for (const DWORD* p = pTable; p[0] != 0 || p[1] != 0; p += 2) {
    if (static_cast<int>(p[0]) == nCtrlId) return p[1];
  }
  return 0;
}

void KvContextHelp::onHelpCommand(CWnd* pDialog) const {
  kvWinHelp(pDialog->GetSafeHwnd(), HELP_CONTEXT, dialogContext());
}

void KvContextHelp::onSheetHelpCommand(CWnd* pSheet, DWORD dwPageContext) const {
  kvWinHelp(pSheet->GetSafeHwnd(), HELP_CONTEXT, dwPageContext != 0 ? dwPageContext : m_dwBase);
}

BOOL KvContextHelp::onHelpInfo(const HELPINFO* pHelpInfo) const {
  if (pHelpInfo != nullptr && pHelpInfo->iContextType == HELPINFO_WINDOW)
    kvWinHelp(static_cast<HWND>(pHelpInfo->hItemHandle), HELP_WM_HELP, reinterpret_cast<ULONG_PTR>(m_pTable));
  return TRUE;
}

BOOL KvContextHelp::onContextMenu(CWnd* pWnd) const {
  if (pWnd != nullptr) kvWinHelp(pWnd->GetSafeHwnd(), HELP_CONTEXTMENU, reinterpret_cast<ULONG_PTR>(m_pTable));
  return TRUE;
}
