// Context help: the help file of the installation and the engine that
// shows it.
#include "vlmui/KvContextHelp.h"

#include "xebase/foundation/KvUtil.h"

namespace {

// The help engine of the platform: WinHelp itself, which finds a table's
// control and shows (here: records) the topic.
class SystemHelpEngine : public KvHelpEngine {
 public:
  // The leading :: calls the WinHelp function of the Windows API rather than this method.
  BOOL winHelp(HWND hWnd, LPCSTR lpszHelp, UINT uCommand, ULONG_PTR dwData) override {
    return ::WinHelp(hWnd, lpszHelp, uCommand, dwData);
  }
};

SystemHelpEngine g_systemEngine;
KvHelpEngine* g_pEngine = nullptr;

}  // namespace

// Only the pointer is stored, and nothing here deletes it, so the engine must outlive its use. The
// old pointer comes back so that a caller can restore it; null makes kvWinHelp use g_systemEngine
// again.
KvHelpEngine* kvSetHelpEngine(KvHelpEngine* pEngine) {
  KvHelpEngine* pOld = g_pEngine;
  g_pEngine = pEngine;
  return pOld;
}

BOOL kvWinHelp(HWND hWnd, UINT uCommand, ULONG_PTR dwData) {
  CString file;
  getHelpFileName(file);
  KvHelpEngine* pEngine = g_pEngine != nullptr ? g_pEngine : &g_systemEngine;
  return pEngine->winHelp(hWnd, file, uCommand, dwData);
}

DWORD kvHelpContextOf(const DWORD* pTable, int nCtrlId) {
  if (pTable == nullptr) return 0;
  // The table holds pairs of control id and topic, and only a pair of two zeros ends it. A table
  // without that pair would be read past its end.
  for (const DWORD* p = pTable; p[0] != 0 || p[1] != 0; p += 2) {
    if (static_cast<int>(p[0]) == nCtrlId) return p[1];
  }
  return 0;
}

void KvContextHelp::onHelpCommand(CWnd* pDialog) const {
  kvWinHelp(pDialog->GetSafeHwnd(), HELP_CONTEXT, dialogContext());
}

void KvContextHelp::onSheetHelpCommand(CWnd* pSheet, DWORD dwPageContext) const {
  // A page without a topic of its own passes 0 and gets the base topic.
  kvWinHelp(pSheet->GetSafeHwnd(), HELP_CONTEXT, dwPageContext != 0 ? dwPageContext : m_dwBase);
}

BOOL KvContextHelp::onHelpInfo(const HELPINFO* pHelpInfo) const {
  // hItemHandle is a window handle only for HELPINFO_WINDOW; for a menu item it is a menu handle,
  // so the cast must wait for this test.
  if (pHelpInfo != nullptr && pHelpInfo->iContextType == HELPINFO_WINDOW)
    kvWinHelp(static_cast<HWND>(pHelpInfo->hItemHandle), HELP_WM_HELP, reinterpret_cast<ULONG_PTR>(m_pTable));
  return TRUE;
}

BOOL KvContextHelp::onContextMenu(CWnd* pWnd) const {
  if (pWnd != nullptr) kvWinHelp(pWnd->GetSafeHwnd(), HELP_CONTEXTMENU, reinterpret_cast<ULONG_PTR>(m_pTable));
  return TRUE;
}
