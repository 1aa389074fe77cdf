// For the tests of dialogs and pages: a help engine that records the topic of
// each call in place of showing it. A control's context (F1, a right click) is
// looked up in the table the call carries; the topic of the Help button is
// the call's own. The engine it replaced comes back when it goes.
#pragma once

#include <vector>

#include "vlmui/KvContextHelp.h"

class HelpRecorder : public KvHelpEngine {
 public:
  HelpRecorder() { m_pOld = kvSetHelpEngine(this); }
  ~HelpRecorder() override { kvSetHelpEngine(m_pOld); }
  BOOL winHelp(HWND hWnd, LPCSTR, UINT uCommand, ULONG_PTR dwData) override {
    DWORD context = static_cast<DWORD>(dwData);
    if (uCommand == HELP_WM_HELP || uCommand == HELP_CONTEXTMENU)
      context = kvHelpContextOf(reinterpret_cast<const DWORD*>(dwData), ::GetDlgCtrlID(hWnd));
    m_contexts.push_back(context);
    return TRUE;
  }
  std::vector<DWORD> m_contexts;
  KvHelpEngine* m_pOld;
};
