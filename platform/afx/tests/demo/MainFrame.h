// The test program's frame: a toolbar along the top, the shape bar along
// the left, a status bar with the keyboard indicators, the view between.
#pragma once

#include "afx/afx.h"

class CMainFrame : public CFrameWnd {
  DECLARE_DYNCREATE(CMainFrame)
 public:
  afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
  afx_msg void OnViewOptions();

  CToolBar m_wndToolBar;
  CStatusBar m_wndStatusBar;
  CDialogBar m_wndShapeBar;

  DECLARE_MESSAGE_MAP()
};
