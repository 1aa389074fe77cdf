// CFrameWnd: the frame of a document's views, with its menu, accelerators,
// title, layout of bars and view, command routing and idle updates.
#include "afx/afxwin.h"
#include "resources/winresrc.h"

// Runs a frame window around one active view. Create loads the menu and makes the window; OnCreate
// then builds the view from the creation context and lays out the bars around it. Commands and
// menu updates take one route: active view, frame, application. Title, focus, routing and closing
// all lean on m_pViewActive, which is cleared when the window is destroyed. Bars are listed but
// not owned, and the frame deletes itself in PostNcDestroy, so it must come from new and not be
// touched once its window is gone.
IMPLEMENT_DYNCREATE(CFrameWnd, CWnd)

BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
  ON_WM_CREATE()
  ON_WM_CLOSE()
  ON_WM_DESTROY()
  ON_WM_SIZE()
  ON_WM_SETFOCUS()
  ON_WM_INITMENUPOPUP()
  ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
  ON_MESSAGE(WM_SETMESSAGESTRING, OnSetMessageString)
  ON_MESSAGE(WM_MENUSELECT, OnMenuSelect)
  ON_UPDATE_COMMAND_UI(ID_VIEW_STATUS_BAR, OnUpdateControlBarMenu)
  ON_COMMAND_EX(ID_VIEW_STATUS_BAR, OnBarCheck)
  ON_UPDATE_COMMAND_UI(ID_VIEW_TOOLBAR, OnUpdateControlBarMenu)
  ON_COMMAND_EX(ID_VIEW_TOOLBAR, OnBarCheck)
  ON_UPDATE_COMMAND_UI(ID_INDICATOR_CAPS, OnUpdateKeyIndicator)
  ON_UPDATE_COMMAND_UI(ID_INDICATOR_NUM, OnUpdateKeyIndicator)
  ON_UPDATE_COMMAND_UI(ID_INDICATOR_SCRL, OnUpdateKeyIndicator)
  ON_COMMAND(ID_HELP_FINDER, OnHelpFinder)
  ON_MESSAGE(WM_COMMANDHELP, OnCommandHelp)
  ON_MESSAGE(WM_HELPHITTEST, OnHelpHitTest)
  ON_WM_SETCURSOR()
END_MESSAGE_MAP()

const CRect CFrameWnd::rectDefault(CW_USEDEFAULT, CW_USEDEFAULT, 0, 0);

CFrameWnd::CFrameWnd() = default;

CFrameWnd::~CFrameWnd() {
  // A window takes its current menu with it when destroyed, so IsMenu tells whether the default
  // menu is still there to free, as when another menu was set in its place.
  if (m_hMenuDefault != nullptr && ::IsMenu(m_hMenuDefault) && m_hWnd == nullptr) ::DestroyMenu(m_hMenuDefault);
  if (m_hAccelTable != nullptr) ::DestroyAcceleratorTable(m_hAccelTable);
}

BOOL CFrameWnd::PreCreateWindow(CREATESTRUCT& cs) {
  // Only a caller that named no class gets this one. CS_DBLCLKS is needed for double-click
  // messages, and a class brush given as a system colour is the colour's index plus one.
  if (cs.lpszClass == nullptr)
    cs.lpszClass = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursorA(nullptr, IDC_ARROW),
                                       reinterpret_cast<HBRUSH>(static_cast<ULONG_PTR>(COLOR_BTNFACE + 1)));
  // The document's name comes first in the title.
  if (cs.style & FWS_ADDTOTITLE) cs.style |= FWS_PREFIXTITLE;
  return TRUE;
}

BOOL CFrameWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                       CWnd* pParentWnd, LPCTSTR lpszMenuName, DWORD dwExStyle, CCreateContext* pContext) {
  // The menu belongs to this function until the window exists. After a failed CreateEx the frame
  // may already have deleted itself through PostNcDestroy, so that path touches locals only.
  HMENU hMenu = nullptr;
  if (lpszMenuName != nullptr) {
    HINSTANCE hInst = AfxFindResourceHandle(lpszMenuName, RT_MENU);
    hMenu = ::LoadMenuA(hInst, lpszMenuName);
  }
  // The bare title is kept apart from the window's text, because UpdateFrameTitleForDocument
  // rebuilds the caption from it each time.
  m_strTitle = lpszWindowName ? lpszWindowName : "";
  int cx = rect.right - rect.left, cy = rect.bottom - rect.top;
  // rectDefault has the mark in left and zeros in right and bottom, which make no usable size, so
  // the size has to carry the mark too.
  if (rect.left == CW_USEDEFAULT) cx = cy = CW_USEDEFAULT;
  if (!CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, rect.left, rect.top, cx, cy,
                pParentWnd ? pParentWnd->m_hWnd : nullptr, hMenu, pContext)) {
    if (hMenu != nullptr) ::DestroyMenu(hMenu);
    return FALSE;
  }
  // Set only after success, so code that runs inside WM_CREATE still finds the old value here.
  m_hMenuDefault = hMenu;
  return TRUE;
}

// One ID names the title string, menu, accelerators, icon and help topic. Only a failure to make
// the window fails the call; each missing resource is simply done without.
BOOL CFrameWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext) {
  m_nIDHelp = nIDResource;
  // The resource's string: the frame's title before the first '\n'.
  CString strFullString, title;
  if (AfxLoadStringOrBuiltin(nIDResource, strFullString)) {
    // "Editor\nDoc" gives "Editor"; a string without a line break is the title as a whole.
    int nl = strFullString.Find('\n');
    title = nl >= 0 ? strFullString.Left(nl) : strFullString;
  }
  if (title.IsEmpty() && AfxGetApp() != nullptr) title = AfxGetApp()->m_pszAppName;
  LPCTSTR lpszMenu = MAKEINTRESOURCE(nIDResource);
  HINSTANCE hInst = AfxFindResourceHandle(lpszMenu, RT_MENU);
  // A frame without a menu resource is made with no menu, instead of asking LoadMenu for one that
  // isn't there.
  if (::FindResourceA(hInst, lpszMenu, RT_MENU) == nullptr) lpszMenu = nullptr;
  if (!Create(nullptr, title, dwDefaultStyle, rectDefault, pParentWnd, lpszMenu, 0, pContext)) return FALSE;
  HINSTANCE hAccel = AfxFindResourceHandle(MAKEINTRESOURCE(nIDResource), RT_ACCELERATOR);
  // The handle is null when there is no table, and PreTranslateMessage then skips the accelerator
  // step.
  m_hAccelTable = ::LoadAcceleratorsA(hAccel, MAKEINTRESOURCE(nIDResource));
  if (HICON hIcon = ::LoadIconA(AfxFindResourceHandle(MAKEINTRESOURCE(nIDResource), RT_GROUP_ICON),
                                MAKEINTRESOURCE(nIDResource)))
    SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(hIcon));
  // With a context, the views get this message from InitialUpdateFrame instead; sending it here as
  // well would initialise them twice.
  if (pContext == nullptr) SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE, TRUE);
  return TRUE;
}

int CFrameWnd::OnCreate(LPCREATESTRUCT lpcs) {
  if (CWnd::OnCreate(lpcs) == -1) return -1;
  // This is the pContext given to Create, carried through the window's creation. Returning -1 from
  // here makes that creation fail.
  auto* pContext = static_cast<CCreateContext*>(lpcs->lpCreateParams);
  if (!OnCreateClient(lpcs, pContext)) return -1;
  // The view is made with an empty rectangle, so it has no size until this layout, which must
  // follow OnCreateClient.
  RecalcLayout();
  return 0;
}

BOOL CFrameWnd::OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext) {
  // No context or no view class is not an error: the frame is then made without a view.
  if (pContext != nullptr && pContext->m_pNewViewClass != nullptr) {
    if (CreateView(pContext, AFX_IDW_PANE_FIRST) == nullptr) return FALSE;
  }
  return TRUE;
}

// Makes the view from its runtime class and returns it without activating it. InitialUpdateFrame
// later finds it by the ID AFX_IDW_PANE_FIRST, so a view made under another ID is not picked up
// there.
CWnd* CFrameWnd::CreateView(CCreateContext* pContext, UINT nID) {
  CObject* pObject = pContext->m_pNewViewClass->CreateObject();
  CWnd* pView = dynamic_cast<CWnd*>(pObject);
  if (pView == nullptr) {
    delete pObject;
    return nullptr;
  }
  // A view that could not be made deleted itself (PostNcDestroy).
  if (!pView->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this, nID, pContext)) return nullptr;
  return pView;
}

void CFrameWnd::InitialUpdateFrame(CDocument* pDoc, BOOL bMakeVisible) {
  // Stays null when a view is already active, so the late activation call below goes only to a
  // view chosen here.
  CView* pView = nullptr;
  if (GetActiveView() == nullptr) {
    CWnd* pWnd = GetDescendantWindow(AFX_IDW_PANE_FIRST, TRUE);
    if (pWnd != nullptr && pWnd->IsKindOf(RUNTIME_CLASS(CView))) {
      pView = static_cast<CView*>(pWnd);
      // No notice yet: the view has not had its initial update. OnActivateView follows further
      // down, after WM_INITIALUPDATE and after the frame is shown, and only if bMakeVisible is
      // set.
      SetActiveView(pView, FALSE);
    }
  }
  if (bMakeVisible) {
    SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE, TRUE);
    ActivateFrame(-1);
    if (pView != nullptr) pView->OnActivateView(TRUE, pView, pView);
  }
  if (pDoc != nullptr) pDoc->UpdateFrameCounts();
  OnUpdateFrameTitle(TRUE);
}

void CFrameWnd::ActivateFrame(int nCmdShow) {
  // -1 leaves the choice to the frame. A main window that is still hidden takes the program's
  // start-up state, so one started maximized appears maximized; any other frame, or one already
  // visible, gets SW_SHOW.
  if (nCmdShow == -1) {
    nCmdShow = SW_SHOW;
    if (!IsWindowVisible()) {
      CWinApp* pApp = AfxGetApp();
      if (pApp != nullptr && pApp->m_pMainWnd == this) nCmdShow = pApp->m_nCmdShow;
    }
  }
  ShowWindow(nCmdShow);
  // The command may have been SW_HIDE, and a hidden frame must not be raised.
  if (IsWindowVisible()) BringWindowToTop();
}

void CFrameWnd::SetActiveView(CView* pViewNew, BOOL bNotify) {
  CView* pViewOld = m_pViewActive;
  if (pViewNew == pViewOld) return;
  // Changed before either view is told, so a handler that asks the frame for its active view gets
  // the new one. The old view hears first, then the new. With bNotify FALSE only this pointer
  // changes.
  m_pViewActive = pViewNew;
  if (bNotify && pViewOld != nullptr) pViewOld->OnActivateView(FALSE, pViewNew, pViewOld);
  if (bNotify && pViewNew != nullptr) {
    pViewNew->OnActivateView(TRUE, pViewNew, pViewOld);
    // A hidden frame leaves the focus where it is; OnSetFocus hands it to the view later.
    if (IsWindowVisible()) pViewNew->SetFocus();
  }
}

CDocument* CFrameWnd::GetActiveDocument() { return m_pViewActive ? m_pViewActive->GetDocument() : nullptr; }

void CFrameWnd::RecalcLayout(BOOL) {
  if (m_hWnd == nullptr) return;
  // The ID range takes in all children: bars claim their edges, and the pane with
  // AFX_IDW_PANE_FIRST gets what remains, less the border in m_rectBorder.
  RepositionBars(0, 0xFFFF, AFX_IDW_PANE_FIRST, CWnd_reposExtra, &m_rectBorder);
}

void CFrameWnd::OnUpdateFrameTitle(BOOL bAddToTitle) {
  // A frame without this style keeps whatever caption it was given.
  if (!(GetStyle() & FWS_ADDTOTITLE)) return;
  CDocument* pDocument = GetActiveDocument();
  if (bAddToTitle && pDocument != nullptr) UpdateFrameTitleForDocument(pDocument->GetTitle());
  else UpdateFrameTitleForDocument(nullptr);
}

void CFrameWnd::UpdateFrameTitleForDocument(LPCTSTR lpszDocName) {
  CString text;
  // With the title "Editor" and the document "a.txt" the caption is "a.txt - Editor" under
  // FWS_PREFIXTITLE and "Editor - a.txt" otherwise. No name, or an empty one, gives "Editor"
  // alone.
  if (lpszDocName == nullptr || *lpszDocName == '\0') text = m_strTitle;
  else if (GetStyle() & FWS_PREFIXTITLE) text = CString(lpszDocName) + " - " + m_strTitle;
  else text = m_strTitle + " - " + lpszDocName;
  CString current;
  GetWindowText(current);
  // This also runs from idle updates, so an unchanged caption is not set again and does not
  // flicker.
  if (current != text) SetWindowText(text);
}

void CFrameWnd::SetMessageText(LPCTSTR lpszText) {
  CWnd* pBar = GetDescendantWindow(AFX_IDW_STATUS_BAR, TRUE);
  // Without a status bar the text is dropped. Pane 0 is the one that holds messages.
  if (auto* pStatus = dynamic_cast<CStatusBar*>(pBar)) pStatus->SetPaneText(0, lpszText);
}

// Goes out as a message, so a derived frame can answer WM_SETMESSAGESTRING in its own map.
void CFrameWnd::SetMessageText(UINT nID) { SendMessage(WM_SETMESSAGESTRING, nID); }

LRESULT CFrameWnd::OnSetMessageString(WPARAM wParam, LPARAM lParam) {
  CString text;
  // A text in lParam wins over an ID in wParam; with both zero the empty string clears the pane.
  if (lParam != 0) {
    text = reinterpret_cast<LPCTSTR>(lParam);
  } else if (wParam != 0) {
    // A command's prompt: its string up to the tooltip's '\n'.
    AfxLoadStringOrBuiltin(static_cast<UINT>(wParam), text);
    int nl = text.Find('\n');
    if (nl >= 0) text = text.Left(nl);
  }
  // A CString selects the text overload, which writes to the bar. The ID overload would send this
  // very message again.
  SetMessageText(text);
  return 0;
}

LRESULT CFrameWnd::OnMenuSelect(WPARAM wParam, LPARAM lParam) {
  UINT nItemID = LOWORD(wParam);
  UINT nFlags = HIWORD(wParam);
  // All flag bits set together with a null menu handle is how Windows reports that the menu has
  // closed.
  if (nFlags == 0xFFFF && lParam == 0) {
    m_nIDTracking = 0;
    SetMessageText(AFX_IDS_IDLEMESSAGE);  // the menus closed
  } else if (!(nFlags & (MF_POPUP | MF_SEPARATOR)) && nItemID != 0) {
    m_nIDTracking = nItemID;  // F1 now asks about this item
    SetMessageText(nItemID);
  } else {
    // A pop-up or separator has no help topic of its own; the prompt shown last stays.
    m_nIDTracking = 0;
  }
  return Default();
}

void CFrameWnd::OnInitMenuPopup(HMENU hPopupMenu, UINT, BOOL bSysMenu) {
  // The system menu's items are kept up to date by Windows, not by command handlers.
  if (bSysMenu) return;
  CCmdUI state;
  state.m_hMenu = hPopupMenu;
  state.m_nIndexMax = static_cast<UINT>(::GetMenuItemCount(hPopupMenu));
  for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; state.m_nIndex++) {
    state.m_nID = ::GetMenuItemID(hPopupMenu, static_cast<int>(state.m_nIndex));
    if (state.m_nID == 0) continue;  // a separator
    if (state.m_nID == static_cast<UINT>(-1)) {
      // A pop-up: enabled as its first item's command is.
      HMENU hSub = ::GetSubMenu(hPopupMenu, static_cast<int>(state.m_nIndex));
      if (hSub == nullptr) continue;
      state.m_nID = ::GetMenuItemID(hSub, 0);
      if (state.m_nID == 0 || state.m_nID == static_cast<UINT>(-1)) continue;
      state.m_hSubMenu = hSub;
      // FALSE keeps a pop-up from being greyed merely because its first command has no handler.
      // m_hSubMenu is set for this call alone, or the next plain item would pass for a pop-up.
      state.DoUpdate(this, FALSE);
      state.m_hSubMenu = nullptr;
    } else {
      // The second argument greys an item nobody handles. IDs from 0xF000 up are system commands,
      // which have no handler here and must stay enabled.
      state.DoUpdate(this, m_bAutoMenuEnable && state.m_nID < 0xF000);
    }
    // An update may add or remove items (the recent files).
    UINT nCount = static_cast<UINT>(::GetMenuItemCount(hPopupMenu));
    // If the update at index 2 takes away one of 5 items and leaves the index alone, 4 remain and
    // the index drops to 1; the loop's increment then lands on 2, where old item 3 now sits.
    // Entries that still carry the ID just updated are stepped over.
    if (nCount < state.m_nIndexMax) {
      state.m_nIndex -= (state.m_nIndexMax - nCount);
      while (state.m_nIndex < nCount && ::GetMenuItemID(hPopupMenu, static_cast<int>(state.m_nIndex)) == state.m_nID)
        state.m_nIndex++;
    }
    // Taking the new count lets items that were added get their update in the same pass.
    state.m_nIndexMax = nCount;
  }
}

LRESULT CFrameWnd::OnIdleUpdateCmdUI(WPARAM, LPARAM) {
  // Postponed work is kept as bits, so many requests between two idle moments cost one layout and
  // one title update.
  if (m_nIdleFlags & idleLayout) RecalcLayout();
  if (m_nIdleFlags & idleTitle) OnUpdateFrameTitle(TRUE);
  m_nIdleFlags = 0;
  return 0;
}

BOOL CFrameWnd::PreTranslateMessage(MSG* pMsg) {
  // TRUE means the key has become a command and must not be dispatched as well. Other messages
  // skip the table lookup.
  if (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST && m_hAccelTable != nullptr &&
      ::TranslateAcceleratorA(m_hWnd, m_hAccelTable, pMsg))
    return TRUE;
  return CWnd::PreTranslateMessage(pMsg);
}

BOOL CFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  // The active view (and through it its document), then the frame, then
  // the application.
  if (CView* pView = GetActiveView()) {
    // The first to return TRUE ends the route, so a view's handler hides the frame's for the same
    // ID.
    if (pView->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  }
  if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  CWinApp* pApp = AfxGetApp();
  return pApp != nullptr && pApp->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL CFrameWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  HWND hWndCtrl = reinterpret_cast<HWND>(lParam);
  // A menu or accelerator command ends the prompt in the status bar.
  if (hWndCtrl == nullptr) SetMessageText(AFX_IDS_IDLEMESSAGE);
  // In help mode a command chosen is the topic asked for, not run.
  UINT nID = LOWORD(wParam);
  // The help commands themselves still run in help mode, and so do notifications from controls,
  // which come with a window handle.
  if (m_bHelpMode && hWndCtrl == nullptr && nID != ID_HELP && nID != ID_DEFAULT_HELP && nID != ID_CONTEXT_HELP) {
    // Help mode ends before the topic is requested, so the next command runs normally again.
    ExitHelpMode();
    SendMessage(WM_COMMANDHELP, 0, HID_BASE_COMMAND + nID);
    return TRUE;
  }
  return CWnd::OnCommand(wParam, lParam);
}

void CFrameWnd::OnClose() {
  // Closing a frame that shows a print preview ends the preview only.
  if (auto* pPreview = dynamic_cast<CPreviewView*>(m_pViewActive)) {
    pPreview->ClosePreview();
    return;
  }
  CDocument* pDocument = GetActiveDocument();
  // The document can refuse, and the frame then stays open.
  if (pDocument != nullptr && !pDocument->CanCloseFrame(this)) return;
  CWinApp* pApp = AfxGetApp();
  if (pApp != nullptr && pApp->m_pMainWnd == this) {
    // With no active document nobody has been asked about unsaved work yet, so the application
    // asks for all documents.
    if (pDocument == nullptr && !pApp->SaveAllModified()) return;
    // The documents close, and with them their frames (this one too).
    for (CDocTemplate* pTemplate : pApp->m_templateList) pTemplate->CloseAllDocuments(FALSE);
    // A document that held the program (a server's document locks it)
    // went after its frame: the program ends now that nothing holds it.
    if (pApp->m_pMainWnd == nullptr) {
      // The frame may be deleted by now, so only pApp is used from here to the return.
      if (AfxCanExitApp()) ::PostQuitMessage(0);
      return;
    }
    if (m_hWnd == nullptr) return;
  }
  // Closing documents above may have removed this one, so the pointer is used only while it is
  // still the active document.
  if (pDocument != nullptr && m_hWnd != nullptr && GetActiveDocument() == pDocument) pDocument->PreCloseFrame(this);
  // Must stay last: it leads to PostNcDestroy, which deletes the object.
  DestroyWindow();
}

void CFrameWnd::OnDestroy() {
  // Floating bars' small frames are ours.
  for (CControlBar* pBar : m_listControlBars) {
    if (pBar->m_pFloatFrame != nullptr && pBar->m_pFloatFrame->m_hWnd != nullptr) {
      CWnd* pFloat = pBar->m_pFloatFrame;
      // The bar is moved back to the frame before its small frame goes, since destroying a window
      // destroys its children. It then ends together with the frame's other children.
      pBar->m_pFloatFrame = nullptr;
      ::SetParent(pBar->m_hWnd, m_hWnd);
      pFloat->DestroyWindow();
    }
  }
  // Children are destroyed after their parent's WM_DESTROY, so from here on nothing is routed to a
  // view that is about to go.
  m_pViewActive = nullptr;
  CWnd::OnDestroy();
}

void CFrameWnd::PostNcDestroy() {
  // A bar object may outlive the frame, so its back pointer is cleared before the frame is
  // deleted.
  for (CControlBar* pBar : m_listControlBars) pBar->m_pDockSite = nullptr;
  m_listControlBars.clear();
  delete this;
}

void CFrameWnd::OnSize(UINT nType, int cx, int cy) {
  CWnd::OnSize(nType, cx, cy);
  // A minimized frame has no client area, and laying it out would squeeze bars and view to
  // nothing.
  if (nType != SIZE_MINIMIZED) RecalcLayout();
}

void CFrameWnd::OnSetFocus(CWnd* pOldWnd) {
  // The frame itself takes no typing, so it passes the focus on to the view.
  if (m_pViewActive != nullptr && m_pViewActive->m_hWnd != nullptr) m_pViewActive->SetFocus();
  else CWnd::OnSetFocus(pOldWnd);
}

// ---- control bars -------------------------------------------------------------------------------

void CFrameWnd::AddControlBar(CControlBar* pBar) {
  // Adding a bar twice has no effect; a second entry would make it be handled twice in every walk
  // of the list.
  for (CControlBar* p : m_listControlBars)
    if (p == pBar) return;
  m_listControlBars.push_back(pBar);
  pBar->m_pDockSite = this;
}

void CFrameWnd::RemoveControlBar(CControlBar* pBar) {
  for (auto it = m_listControlBars.begin(); it != m_listControlBars.end(); ++it) {
    if (*it == pBar) {
      m_listControlBars.erase(it);
      // The erase invalidates the iterator, so the walk has to stop here.
      return;
    }
  }
}

CControlBar* CFrameWnd::GetControlBar(UINT nID) {
  // A bar without a window has no ID to compare and is passed over.
  for (CControlBar* pBar : m_listControlBars)
    if (pBar->m_hWnd != nullptr && static_cast<UINT>(pBar->GetDlgCtrlID()) == nID) return pBar;
  return nullptr;
}

void CFrameWnd::EnableDocking(DWORD dwDockStyle) { m_dwDockStyle = dwDockStyle & CBRS_ALIGN_ANY; }

void CFrameWnd::ShowControlBar(CControlBar* pBar, BOOL bShow, BOOL bDelay) {
  if (pBar == nullptr) return;
  // A floating bar sits inside its own small frame, and both must be shown or hidden. SW_SHOWNA
  // shows without activating, so the focus stays in the view.
  CWnd* pShown = pBar->m_pFloatFrame != nullptr ? pBar->m_pFloatFrame : static_cast<CWnd*>(pBar);
  pBar->ShowWindow(bShow ? SW_SHOWNA : SW_HIDE);
  if (pShown != pBar) pShown->ShowWindow(bShow ? SW_SHOWNA : SW_HIDE);
  if (bDelay) DelayRecalcLayout();
  else RecalcLayout();
}

BOOL CFrameWnd::OnBarCheck(UINT nID) {
  CControlBar* pBar = GetControlBar(nID);
  // The command's ID is also the bar's ID. FALSE lets the command travel on to another handler
  // when this frame has no such bar.
  if (pBar == nullptr) return FALSE;
  ShowControlBar(pBar, !pBar->IsVisible(), FALSE);
  return TRUE;
}

void CFrameWnd::OnUpdateControlBarMenu(CCmdUI* pCmdUI) {
  CControlBar* pBar = GetControlBar(pCmdUI->m_nID);
  if (pBar == nullptr) {
    // The update counterpart of OnBarCheck: without the bar, a later handler may still set the
    // item's state.
    pCmdUI->ContinueRouting();
    return;
  }
  pCmdUI->SetCheck(pBar->IsVisible());
}

void CFrameWnd::OnUpdateKeyIndicator(CCmdUI* pCmdUI) {
  UINT nVK = pCmdUI->m_nID == ID_INDICATOR_CAPS ? VK_CAPITAL
             : pCmdUI->m_nID == ID_INDICATOR_NUM ? VK_NUMLOCK
                                                 : VK_SCROLL;
  // The low bit of GetKeyState is the toggle state, not whether the key is held down. Enabling the
  // pane is what makes its text show.
  pCmdUI->Enable(::GetKeyState(static_cast<int>(nVK)) & 1);
}

BOOL CFrameWnd::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) {
  CWinApp* pApp = AfxGetApp();
  if (pApp != nullptr && pApp->m_nWaitCursorCount > 0) {
    // Zero leaves the count as it is and only sets the cursor anew. Returning TRUE keeps Windows
    // from putting the class cursor back while the wait lasts.
    pApp->DoWaitCursor(0);  // the hourglass again
    return TRUE;
  }
  return CWnd::OnSetCursor(pWnd, nHitTest, message);
}

void CFrameWnd::OnHelpFinder() {
  if (CWinApp* pApp = AfxGetApp()) pApp->WinHelp(0, HELP_FINDER);
}
