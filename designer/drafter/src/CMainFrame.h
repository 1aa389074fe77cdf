// DRAFTER's main frame: the toolbar and status bar, the address-book strip
// docked at its left, the window placement
// kept for the next start, help by the item that asked, the tool programs,
// Close while a check or send runs, and the close-program message.
#pragma once

#include "KvHelpToolBar.h"
#include "afx/afxwin.h"
#include "strip/KvUIAddressList.h"

// The close-program message of the product's programs.
#define WM_USERPUBLIC_CLOSE_APP 2030

class CMainFrame : public CFrameWnd {
  DECLARE_DYNCREATE(CMainFrame)
 public:
  CMainFrame() = default;

  // Enables or greys the system menu's Close item; Exit follows it.
  void enableCloseCommand(BOOL enable);
  BOOL isCloseEnabled() const { return closeEnabled; }

  // The help context of a command or window id when it is in the frame's
  // table (800000 plus the id), else 0.
  static DWORD helpContextOf(UINT id);

  // The Delete key deletes the canvas's selection (asking first) while the
  // canvas is the active pane, the address book's selected entries while
  // the strip is; a press or a menu elsewhere ends the renaming
  // of a node's label.
  BOOL PreTranslateMessage(MSG* pMsg) override;

  KvUIAddressList& getAddressList() { return addressList; }

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
  afx_msg void OnClose();
  afx_msg void OnDestroy();
  afx_msg void OnToggleAddressList();
  afx_msg void OnNewAddressItem();
  afx_msg void OnUpdateNewAddressItem(CCmdUI* pCmdUI);
  afx_msg void OnAddressItemProperties();
  afx_msg void OnUpdateAddressItemProperties(CCmdUI* pCmdUI);
  afx_msg void OnUpdateToggleAddressList(CCmdUI* pCmdUI);
  afx_msg void OnDeleteAddressItems();
  afx_msg void OnUpdateDeleteAddressItems(CCmdUI* pCmdUI);
  afx_msg void OnSmallIcons();
  afx_msg void OnLargeIcons();
  afx_msg void OnUpdateIconSize(CCmdUI* pCmdUI);
  afx_msg BOOL OnHelpInfo(HELPINFO* pHelpInfo);
  afx_msg LRESULT OnCommandHelp(WPARAM, LPARAM lParam);
  afx_msg LRESULT OnCloseProgram(WPARAM, LPARAM);
  // Workflow files dropped on the window are opened, one after the other.
  afx_msg LRESULT OnDropFiles(WPARAM wParam, LPARAM);
  // The menu item being tracked and the command last shown in the status
  // bar are what help without a context of its own is about.
  afx_msg LRESULT OnTrackMenuSelect(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnTrackMessageString(WPARAM wParam, LPARAM lParam);
  afx_msg void OnHelp();
  afx_msg void OnHelpTopic(UINT nID);
  afx_msg void OnFlowHub();
  afx_msg void OnAgentEditor();
  afx_msg void OnRoleEditor();
  afx_msg void OnStdResponses();
  afx_msg void OnUpdateExit(CCmdUI* pCmdUI);

  // Applies the stored placement; FALSE when there is none or it is malformed.
  BOOL restorePlacement();
  void storePlacement();

  KvHelpToolBar toolBar;
  CStatusBar statusBar;
  KvUIAddressList addressList;
  BOOL closeEnabled = TRUE;
  DWORD helpContext = 0;
  UINT lastPromptId = 0;

  DECLARE_MESSAGE_MAP()
};
