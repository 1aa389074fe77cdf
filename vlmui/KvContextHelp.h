// Context help of the kit's dialogs and pages. Each dialog has a group base
// and a table of (control id, help context) pairs ended by (0, 0); a
// control's context is the base plus its id, the dialog's own the base plus
// its template id. The help file is FLOWCORE's getHelpFileName.
#pragma once

#include "afx/afx.h"

// The help engine the kit calls (WinHelp's arguments). The program, or a
// test, may put its own in place; the default one is the platform's
// WinHelp, which finds the context of a table's control itself.
class KvHelpEngine {
 public:
  virtual ~KvHelpEngine() = default;
  virtual BOOL winHelp(HWND hWnd, LPCSTR lpszHelp, UINT uCommand, ULONG_PTR dwData) = 0;
};
// Sets the engine (null for the default); answers the one before.
KvHelpEngine* kvSetHelpEngine(KvHelpEngine* pEngine);
// WinHelp on the system's help file through the engine.
BOOL kvWinHelp(HWND hWnd, UINT uCommand, ULONG_PTR dwData);
// The context a (control id, context) table gives a control, 0 for none.
DWORD kvHelpContextOf(const DWORD* pTable, int nCtrlId);

// One dialog's help: its group base, template id and table.
class KvContextHelp {
 public:
  KvContextHelp(DWORD dwBase, UINT nIDTemplate, const DWORD* pTable)
      : m_dwBase(dwBase), m_nIDTemplate(nIDTemplate), m_pTable(pTable) {}

  DWORD dialogContext() const { return m_dwBase + m_nIDTemplate; }
  DWORD base() const { return m_dwBase; }
  const DWORD* table() const { return m_pTable; }

  // The Help button: the dialog's topic, or the context given (a sheet's
  // active page's answer; the base when that is 0).
  void onHelpCommand(CWnd* pDialog) const;
  void onSheetHelpCommand(CWnd* pSheet, DWORD dwPageContext) const;
  // F1 and the caption's "?": only requests for a window; always TRUE.
  BOOL onHelpInfo(const HELPINFO* pHelpInfo) const;
  // A right click on a control: TRUE.
  BOOL onContextMenu(CWnd* pWnd) const;

 private:
  DWORD m_dwBase;
  UINT m_nIDTemplate;
  const DWORD* m_pTable;
};
