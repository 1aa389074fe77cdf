/*
 * Builds the designer's main window with its toolbar, status bar and address book, and handles the
 * commands that belong to no single view. Creation restores the stored placement, docks the bars
 * and loads the address book; closing stores the placement and destruction saves the book. The
 * application's userControl and automationStarted decide whether the window shows, whether it can
 * be closed and whether closing only hides it. Menu and status bar messages pass through here to
 * keep lastPromptId, from which the help command derives its topic. Delete keys are caught before
 * normal dispatch and go to the canvas or the address book, whichever is active.
 */
#include "CMainFrame.h"

#include <algorithm>
#include <iterator>

#include "CDrafterApp.h"
#include "CDrafterDoc.h"
#include "KvSplashWnd.h"
#include "WindowPlacementText.h"
#include "afx/afxdisp.h"
#include "canvas/KvCanvasState.h"
#include "canvas/KvCanvasView.h"
#include "canvas/KvUILabel.h"
#include "resource.h"
#include "strip/KvUIAddrItem.h"
#include "vlmui/KvStdResponsesDialog.h"
#include "xebase/foundation/KvException.h"
#include "xebase/foundation/KvUtil.h"
#include "xebase/mail/KvMailMgr.h"
#include "xeglobal/KvRegData.h"
#include "help/winhelp.h"
#include "shell/shellapi.h"

IMPLEMENT_DYNCREATE(CMainFrame, CFrameWnd)

BEGIN_MESSAGE_MAP(CMainFrame, CFrameWnd)
  ON_WM_CREATE()
  ON_WM_CLOSE()
  ON_WM_DESTROY()
  ON_COMMAND(ID_DRAFTER_ADDRESS_STRIP, OnToggleAddressList)
  ON_UPDATE_COMMAND_UI(ID_DRAFTER_ADDRESS_STRIP, OnUpdateToggleAddressList)
  ON_COMMAND(ID_DRAFTER_ADDRESS_DELETE, OnDeleteAddressItems)
  ON_COMMAND(ID_DRAFTER_ADDRESS_DELETE2, OnDeleteAddressItems)
  ON_COMMAND(KvUIAddressList::IDC_DELETE_ITEMS, OnDeleteAddressItems)
  ON_COMMAND(ID_DRAFTER_ADDRESS_NEW, OnNewAddressItem)
  ON_COMMAND(ID_DRAFTER_ADDRESS_NEW2, OnNewAddressItem)
  ON_COMMAND(KvUIAddressList::IDC_NEW_ITEM, OnNewAddressItem)
  ON_UPDATE_COMMAND_UI(ID_DRAFTER_ADDRESS_NEW, OnUpdateNewAddressItem)
  ON_UPDATE_COMMAND_UI(ID_DRAFTER_ADDRESS_NEW2, OnUpdateNewAddressItem)
  ON_COMMAND(ID_DRAFTER_ADDRESS_PROPERTIES, OnAddressItemProperties)
  ON_COMMAND(ID_DRAFTER_ADDRESS_PROPERTIES2, OnAddressItemProperties)
  ON_UPDATE_COMMAND_UI(ID_DRAFTER_ADDRESS_PROPERTIES, OnUpdateAddressItemProperties)
  ON_UPDATE_COMMAND_UI(ID_DRAFTER_ADDRESS_PROPERTIES2, OnUpdateAddressItemProperties)
  ON_UPDATE_COMMAND_UI(ID_DRAFTER_ADDRESS_DELETE, OnUpdateDeleteAddressItems)
  ON_UPDATE_COMMAND_UI(ID_DRAFTER_ADDRESS_DELETE2, OnUpdateDeleteAddressItems)
  ON_COMMAND(ID_DRAFTER_SMALL_ICONS, OnSmallIcons)
  ON_COMMAND(ID_DRAFTER_LARGE_ICONS, OnLargeIcons)
  ON_UPDATE_COMMAND_UI(ID_DRAFTER_SMALL_ICONS, OnUpdateIconSize)
  ON_UPDATE_COMMAND_UI(ID_DRAFTER_LARGE_ICONS, OnUpdateIconSize)
  ON_WM_HELPINFO()
  ON_MESSAGE(WM_COMMANDHELP, OnCommandHelp)
  ON_MESSAGE(WM_USERPUBLIC_CLOSE_APP, OnCloseProgram)
  ON_MESSAGE(WM_DROPFILES, OnDropFiles)
  ON_MESSAGE(WM_MENUSELECT, OnTrackMenuSelect)
  ON_MESSAGE(WM_SETMESSAGESTRING, OnTrackMessageString)
  ON_COMMAND(ID_HELP, OnHelp)
  ON_COMMAND_RANGE(ID_DRAFTER_HELP_TOPIC1, ID_DRAFTER_HELP_TOPIC5, OnHelpTopic)
  ON_COMMAND(ID_DRAFTER_FLOWHUB, OnFlowHub)
  ON_COMMAND(ID_DRAFTER_AGENTED, OnAgentEditor)
  ON_COMMAND(ID_DRAFTER_ROLEDIT, OnRoleEditor)
  ON_COMMAND(ID_DRAFTER_STD_RESPONSES, OnStdResponses)
  ON_UPDATE_COMMAND_UI(ID_APP_EXIT, OnUpdateExit)
END_MESSAGE_MAP()

namespace {

// The toolbar's buttons in order, ID_SEPARATOR for a gap.
const UINT kButtons[] = {ID_FILE_NEW,
                         ID_FILE_OPEN,
                         ID_FILE_SAVE,
                         ID_SEPARATOR,
                         ID_DRAFTER_PRINT_ALL,
                         ID_FILE_PRINT_PREVIEW,
                         ID_SEPARATOR,
                         ID_EDIT_CUT,
                         ID_EDIT_COPY,
                         ID_EDIT_PASTE,
                         ID_SEPARATOR,
                         ID_DRAFTER_DELETE,
                         ID_SEPARATOR,
                         ID_DRAFTER_SEND,
                         ID_SEPARATOR,
                         ID_DRAFTER_CHECK,
                         ID_SEPARATOR,
                         ID_DRAFTER_WORKFLOW_PROPERTIES,
                         ID_DRAFTER_STEP_PROPERTIES,
                         ID_SEPARATOR,
                         ID_DRAFTER_FLOWHUB,
                         ID_DRAFTER_AGENTED,
                         ID_DRAFTER_ROLEDIT,
                         ID_DRAFTER_STD_RESPONSES,
                         ID_SEPARATOR,
                         ID_DRAFTER_ADDRESS_STRIP,
                         ID_SEPARATOR,
                         ID_HELP,
                         ID_CONTEXT_HELP};

// The leading separator is the pane in which MFC shows its messages; the others show the state of
// the lock keys.
const UINT kIndicators[] = {ID_SEPARATOR, ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL};

// The items the frame gives help on, by command or window id.
const UINT kHelpIds[] = {57600, 57601, 12432, 57603, 57604, 12446, 12414, 12417, 12418, 57607, 57606,
                         57605, 57616, 57665, 57635, 57634, 57637, 57642, 12413, 59392, 59393, 12408,
                         12427, 12431, 12433, 12434, 12428, 12410, 12411, 12412, 57670, 57664};

// The help topics of the help menu's commands.
struct HelpTopic {
  UINT command;
  DWORD context;
};
const HelpTopic kHelpTopics[] = {{ID_DRAFTER_HELP_TOPIC1, 212599},
                                 {ID_DRAFTER_HELP_TOPIC2, 200000},
                                 {ID_DRAFTER_HELP_TOPIC3, 212602},
                                 {ID_DRAFTER_HELP_TOPIC4, 212601},
                                 {ID_DRAFTER_HELP_TOPIC5, 112598}};

// Added to a command or window id to form its help context: 57603 becomes 857603.
constexpr DWORD kFrameHelpBase = 800000;

// Gives an empty name if the resource string is missing; restorePlacement and storePlacement then
// do nothing.
CString placementSettingName() {
  CString name;
  name.LoadString(IDS_DRAFTER_PLACEMENT);
  return name;
}

}  // namespace

// An id outside the list gives 0, which OnHelpInfo takes as having no help.
DWORD CMainFrame::helpContextOf(UINT id) {
  return std::find(std::begin(kHelpIds), std::end(kHelpIds), id) != std::end(kHelpIds) ? kFrameHelpBase + id : 0;
}

int CMainFrame::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  // Returning -1 from here or below makes the creation of the window fail.
  if (CFrameWnd::OnCreate(lpCreateStruct) == -1) return -1;
  CDrafterApp* app = drafterApp();
  // SetWindowPlacement also applies the stored show state and can bring the window up, so it is
  // hidden again when the program runs without a user in control.
  if (restorePlacement() && app != nullptr && !app->userControl) ShowWindow(SW_HIDE);
  // MFC wants a button at least 7 pixels wider and 6 higher than its image: 16 + 7 = 23 and 16 + 6
  // = 22.
  toolBar.SetSizes(CSize(23, 22), CSize(16, 16));
  // SetButtons hands out the bitmap's images in order and skips separators: ID_FILE_NEW has image
  // 0, and ID_DRAFTER_PRINT_ALL, after three buttons and a gap, image 3. A button added to
  // kButtons therefore needs its image at the matching place in the bitmap.
  if (!toolBar.Create(this, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_TOOLTIPS | CBRS_FLYBY, AFX_IDW_TOOLBAR) ||
      !toolBar.LoadBitmap(IDR_DRAFTER_FRAME) || !toolBar.SetButtons(kButtons, static_cast<int>(std::size(kButtons))))
    return -1;
  if (!statusBar.Create(this) || !statusBar.SetIndicators(kIndicators, static_cast<int>(std::size(kIndicators))))
    return -1;
  toolBar.EnableDocking(CBRS_ALIGN_ANY);
  // The frame must allow docking before DockControlBar can place a bar at one of its sides.
  EnableDocking(CBRS_ALIGN_ANY);
  DockControlBar(&toolBar);
  // The address book at the left; it may dock at either side.
  if (!addressList.create(this)) return -1;
  addressList.EnableDocking(CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT);
  DockControlBar(&addressList, AFX_IDW_DOCKBAR_LEFT);
  // Gives the docked bars their positions and sizes before the address book is filled.
  RecalcLayout();
  addressList.getView().loadAddressBook(app == nullptr || app->userControl);
  // Makes Windows send WM_DROPFILES, which OnDropFiles handles.
  DragAcceptFiles(m_hWnd, TRUE);
  // A program started by automation has its close command greyed and shows no splash screen.
  if (app != nullptr && app->automationStarted) enableCloseCommand(FALSE);
  else KvSplashWnd::showSplashScreen(IDB_DRAFTER_SPLASH, this);
  return 0;
}

// FALSE stands for no stored placement, a text that can't be parsed or a failure while reading;
// the window then keeps the placement it was created with.
BOOL CMainFrame::restorePlacement() {
  CString name = placementSettingName();
  if (name.IsEmpty()) return FALSE;
  try {
    KvRegData settings;
    if (!settings.existRegItem(name)) return FALSE;
    CString text;
    settings.getRegItem(name, text);
    WINDOWPLACEMENT placement{};
    // Windows checks this length, so it must be set before the structure is passed on.
    placement.length = sizeof placement;
    if (!parsePlacement(text, placement)) return FALSE;
    return SetWindowPlacement(&placement);
  } catch (CException* e) {
    e->Delete();
    return FALSE;
  }
}

void CMainFrame::storePlacement() {
  CString name = placementSettingName();
  WINDOWPLACEMENT placement{};
  placement.length = sizeof placement;
  if (name.IsEmpty() || !GetWindowPlacement(&placement)) return;
  placement.flags = 0;
  // A minimised window is stored as a normal one, so that the next start doesn't come up
  // minimised. Its normal rectangle is in the structure even while it is minimised; a maximised
  // state is kept.
  if (placement.showCmd != SW_SHOWMAXIMIZED && placement.showCmd != SW_SHOWNORMAL) placement.showCmd = SW_SHOWNORMAL;
  try {
    KvRegData settings;
    settings.createRegItem(name, formatPlacement(placement));
  } catch (CException* e) {
    e->Delete();
  }
}

void CMainFrame::OnClose() {
  CDrafterApp* app = drafterApp();
  if (app != nullptr && app->userControl && app->automationStarted && app->automationApp != nullptr) {
    // The program stays, hidden, for the automation client that showed it,
    // and ends when that client lets go; one whose client has gone closes.
    ShowWindow(SW_HIDE);
    // Clearing userControl also makes this branch a one-time matter: the next close fails the test
    // above and goes the ordinary way. AfxOleSetUserCtrl tells MFC that no user keeps the program
    // alive any more.
    app->userControl = FALSE;
    AfxOleSetUserCtrl(FALSE);
    return;
  }
  // Read while the window still exists, since the base class may destroy it. A close that the user
  // cancels at the save prompt has stored the placement too.
  storePlacement();
  CFrameWnd::OnClose();
}

// Runs before accelerators and dispatch; TRUE means the message is used up. The order matters:
// Delete is tested for the canvas, then for the address book, and neither test applies while a
// label is being edited, so there the key edits the label's text.
BOOL CMainFrame::PreTranslateMessage(MSG* pMsg) {
  CEdit* label = KvUILabel::editedControl();
  // Only a key of the frame's own windows: one typed into a dialog the
  // frame owns edits that dialog's text.
  BOOL ownKey = pMsg->hwnd == m_hWnd || ::IsChild(m_hWnd, pMsg->hwnd);
  if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_DELETE && ownKey && label == nullptr &&
      KvCanvasView::isCanvasActive()) {
    if (auto* doc = dynamic_cast<CDrafterDoc*>(GetActiveDocument())) doc->deleteSelection(TRUE);
    return TRUE;
  }
  // The same key in the address book deletes its selected entries.
  if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_DELETE && label == nullptr &&
      KvCanvasState::get().activePane == &addressList.getView()) {
    addressList.deleteItems();
    return TRUE;
  }
  switch (pMsg->message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_NCLBUTTONDOWN:
    case WM_NCRBUTTONDOWN:
    case WM_NCMBUTTONDOWN:
    case WM_INITMENU:
    case WM_INITMENUPOPUP:
    case WM_MENUSELECT:
    case WM_ENTERMENULOOP:
      // Menus and toolbars don't take the focus when clicked, so the edited label is told that it
      // lost it. Messages for the label itself are left out, or the first key typed into it would
      // end the editing.
      if (label != nullptr && label->GetSafeHwnd() && pMsg->hwnd != label->GetSafeHwnd())
        label->SendMessage(WM_KILLFOCUS);
      break;
    default: break;
  }
  return CFrameWnd::PreTranslateMessage(pMsg);
}

void CMainFrame::OnDestroy() {
  CDrafterApp* app = drafterApp();
  // Saved before the base class runs, while the address book's windows still exist. The argument
  // is worked out afresh and may differ from the one used for loading, since OnClose can clear
  // userControl in between.
  addressList.getView().saveAddressBook(app == nullptr || app->userControl);
  CFrameWnd::OnDestroy();
}

void CMainFrame::OnToggleAddressList() {
  // The style bit is the bar's own state; IsWindowVisible would also answer no whenever the frame
  // is hidden.
  ShowControlBar(&addressList, !(addressList.GetStyle() & WS_VISIBLE), FALSE);
}

void CMainFrame::OnUpdateToggleAddressList(CCmdUI* pCmdUI) {
  pCmdUI->SetCheck((addressList.GetStyle() & WS_VISIBLE) != 0);
}

void CMainFrame::OnDeleteAddressItems() { addressList.deleteItems(); }

void CMainFrame::OnUpdateDeleteAddressItems(CCmdUI* pCmdUI) {
  // While the address book is shown and active, with an entry selected that
  // may go (the new-user and originator entries stay).
  KvUIAddrView& view = addressList.getView();
  // One deletable entry is enough, so a selection that also holds a fixed entry keeps the command
  // enabled.
  BOOL deletable = FALSE;
  if ((addressList.GetStyle() & WS_VISIBLE) && KvCanvasState::get().activePane == &view)
    for (KvUIAddrItem* item : view.getSelectedItems())
      if (!item->isNewUserItem() && !item->isOriginatorItem()) deletable = TRUE;
  pCmdUI->Enable(deletable);
}

void CMainFrame::OnNewAddressItem() { addressList.newItem(); }

void CMainFrame::OnUpdateNewAddressItem(CCmdUI* pCmdUI) { pCmdUI->Enable((addressList.GetStyle() & WS_VISIBLE) != 0); }

void CMainFrame::OnAddressItemProperties() { addressList.itemProperties(); }

void CMainFrame::OnUpdateAddressItemProperties(CCmdUI* pCmdUI) {
  // While the address book is shown and active, with one ordinary entry
  // selected.
  KvUIAddrView& view = addressList.getView();
  std::vector<KvUIAddrItem*> selected = view.getSelectedItems();
  // The size is tested before front() is called, because an empty selection has no first entry.
  pCmdUI->Enable((addressList.GetStyle() & WS_VISIBLE) && KvCanvasState::get().activePane == &view &&
                 selected.size() == 1 && !selected.front()->isNewUserItem() && !selected.front()->isOriginatorItem());
}

void CMainFrame::OnSmallIcons() { addressList.getView().useSmallIcons(); }

void CMainFrame::OnLargeIcons() { addressList.getView().useLargeIcons(); }

void CMainFrame::OnUpdateIconSize(CCmdUI* pCmdUI) {
  BOOL small = addressList.getView().hasSmallIcons();
  // One handler serves both commands, so exactly one of the two is checked.
  pCmdUI->SetCheck(pCmdUI->m_nID == ID_DRAFTER_SMALL_ICONS ? small : !small);
}

void CMainFrame::enableCloseCommand(BOOL enable) {
  if (CMenu* menu = GetSystemMenu(FALSE)) menu->EnableMenuItem(SC_CLOSE, MF_BYCOMMAND | (enable ? MF_ENABLED : MF_GRAYED));
  // Remembered for OnUpdateExit, which keeps the Exit command in step with the system menu's
  // Close.
  closeEnabled = enable;
}

void CMainFrame::OnUpdateExit(CCmdUI* pCmdUI) { pCmdUI->Enable(closeEnabled); }

LRESULT CMainFrame::OnCloseProgram(WPARAM, LPARAM) {
  // Mail is going away: the designer lets go of it and stays open; the
  // workflow must be checked again before it is sent.
  KvMailMgr::releaseResources();
  if (auto* doc = dynamic_cast<CDrafterDoc*>(GetActiveDocument())) doc->checkedOK = FALSE;
  return 0;
}

LRESULT CMainFrame::OnDropFiles(WPARAM wParam, LPARAM) {
  auto drop = reinterpret_cast<HDROP>(wParam);
  ::SetActiveWindow(m_hWnd);
  // The index 0xFFFFFFFF asks for the number of files instead of a name.
  UINT count = DragQueryFile(drop, 0xFFFFFFFF, nullptr, 0);
  for (UINT i = 0; i < count; ++i) {
    char path[MAX_PATH] = "";
    // An entry whose name can't be read is skipped and the remaining files are still opened.
    if (DragQueryFile(drop, i, path, sizeof path) == 0) continue;
    if (CWinApp* app = AfxGetApp()) app->OpenDocumentFile(path);
  }
  // Frees the memory behind the handle, so it comes after the last DragQueryFile.
  DragFinish(drop);
  return 0;
}

LRESULT CMainFrame::OnTrackMenuSelect(WPARAM wParam, LPARAM lParam) {
  UINT id = LOWORD(wParam), flags = HIWORD(wParam);
  // Flags of 0xFFFF with no menu handle mean that the menu has closed. Skipping that case keeps
  // the last item known to a later help command. For a submenu the low word is a position, not a
  // command id, so those are left out too.
  if (!(flags == 0xFFFF && lParam == 0) && !(flags & (MF_POPUP | MF_SEPARATOR)) && id != 0) lastPromptId = id;
  // The entry in the message map takes this message before the base class, so the usual prompt in
  // the status bar depends on this call.
  return CFrameWnd::OnMenuSelect(wParam, lParam);
}

LRESULT CMainFrame::OnTrackMessageString(WPARAM wParam, LPARAM lParam) {
  // The idle message comes back after each prompt; stored, it would wipe out the id that
  // OnCommandHelp needs.
  if (wParam != 0 && wParam != AFX_IDS_IDLEMESSAGE) lastPromptId = static_cast<UINT>(wParam);
  return CFrameWnd::OnSetMessageString(wParam, lParam);
}

BOOL CMainFrame::OnHelpInfo(HELPINFO* pHelpInfo) {
  if (pHelpInfo == nullptr) return FALSE;
  DWORD context = helpContextOf(static_cast<UINT>(pHelpInfo->iCtrlId));
  if (context == 0) return FALSE;
  CString helpFile;
  getHelpFileName(helpFile);
  ::WinHelpA(m_hWnd, helpFile, HELP_CONTEXTPOPUP, context);
  return TRUE;
}

LRESULT CMainFrame::OnCommandHelp(WPARAM, LPARAM lParam) {
  DWORD context = static_cast<DWORD>(lParam);
  // A context given by the sender wins. Without one the last prompted item is used, so a last id
  // of 57601 opens 857601. Unlike OnHelpInfo this does not consult kHelpIds.
  if (context == 0 && lastPromptId != 0) context = kFrameHelpBase + lastPromptId;
  if (context == 0) return FALSE;
  if (CWinApp* app = AfxGetApp()) app->WinHelp(context);
  return TRUE;
}

void CMainFrame::OnHelp() {
  // Nothing while a dialog of the program holds the frame.
  if (!IsWindowEnabled()) return;
  CString helpFile;
  getHelpFileName(helpFile);
  ::WinHelpA(m_hWnd, helpFile, HELP_FINDER, 0);
}

void CMainFrame::OnHelpTopic(UINT nID) {
  // A command that is not in the table opens nothing and leaves helpContext as it was.
  for (const HelpTopic& topic : kHelpTopics) {
    if (topic.command != nID) continue;
    helpContext = topic.context;
    if (CWinApp* app = AfxGetApp()) app->WinHelp(topic.context);
  }
}

void CMainFrame::OnFlowHub() {
  CString arguments;
  // The argument text is filled in by reference; the two editors below are started without one.
  addCommandLine(arguments);
  CDrafterApp::startTool("FLOWHUB.EXE", arguments);
}

void CMainFrame::OnAgentEditor() { CDrafterApp::startTool("AGENTED.EXE"); }

void CMainFrame::OnRoleEditor() { CDrafterApp::startTool("ROLEDIT.EXE"); }

void CMainFrame::OnStdResponses() {
  // The frame is disabled while this modal dialog runs, which is the state OnHelp tests for.
  KvStdResponsesDialog dlg(this);
  dlg.DoModal();
}
