/*
 * Starts the workflow designer, settles which kind of document it works with, and handles the
 * application's file commands. InitInstance loads the language library, builds a file template
 * and, where an ODMA library exists, an ODMA template as well; chooseDocumentVariant then
 * registers one and deletes any other before a file from the command line is opened. A start by an
 * automation client sets automationStarted and clears userControl, and from then on no window is
 * made and New and Open stay disabled. Changes made by property sheets are bracketed by
 * beginSheetApply and endSheetApply, which compare the workflow's bytes to decide whether the
 * document was modified.
 */
#include "CDrafterApp.h"

#include "CDrafterDoc.h"
#include "CDrafterView.h"
#include "CMainFrame.h"
#include "DrafterCommandLine.h"
#include "DrafterOdma.h"
#include "KvAboutDialog.h"
#include "KvSingleDocTemplate.h"
#include "KvSplashWnd.h"
#include "afx/afxdisp.h"
#include "canvas/KvCanvasView.h"
#include "help/winhelp.h"
#include "odma/KvOdmaDll.h"
#include "odma/KvOdmaMgr.h"
#include "resource.h"
#include "support/xelanguage.h"
#include "xebase/foundation/KvUtil.h"
#include "xebase/mail/KvMailMgr.h"

BEGIN_MESSAGE_MAP(CDrafterApp, KvWinApp)
  ON_COMMAND(ID_APP_ABOUT, OnAppAbout)
  ON_COMMAND(ID_FILE_NEW, OnFileNew)
  ON_COMMAND(ID_FILE_OPEN, OnFileOpen)
  ON_COMMAND(ID_FILE_PRINT_SETUP, OnFilePrintSetup)
  ON_UPDATE_COMMAND_UI(ID_FILE_NEW, OnUpdateFileCommand)
  ON_UPDATE_COMMAND_UI(ID_FILE_OPEN, OnUpdateFileCommand)
END_MESSAGE_MAP()

CDrafterApp::CDrafterApp() : KvWinApp("DRAFTER") {}

CDrafterApp* drafterApp() { return dynamic_cast<CDrafterApp*>(AfxGetApp()); }

BOOL CDrafterApp::loadLanguageLibrary() {
  if (resourceLibrary != nullptr) return TRUE;
  resourceLibrary = loadProgramLanguage("DF");
  if (resourceLibrary == nullptr) return FALSE;
  AfxSetResourceHandle(resourceLibrary);
  CString title;
  if (title.LoadString(AFX_IDS_APP_TITLE) && !title.IsEmpty()) {
    // The name is held in malloc memory, so it is freed and replaced with strdup. A missing or
    // empty title leaves the old name in place.
    std::free(const_cast<LPTSTR>(m_pszAppName));
    m_pszAppName = ::strdup(title);
  }
  return TRUE;
}

BOOL CDrafterApp::InitInstance() {
  CCommandLineInfo cmdInfo;
  ParseCommandLine(cmdInfo);
  if (cmdInfo.m_nShellCommand == CCommandLineInfo::AppRegister) {
    // Installation: the program's classes go into the registry, and nothing
    // else happens.
    COleObjectFactory::UpdateRegistryAll();
    return FALSE;
  }
  // Comes before OLE is started because the message about a failed start is itself a string from
  // this library.
  if (!loadLanguageLibrary()) return FALSE;
  if (!AfxOleInit()) {
    AfxMessageBox(IDS_DRAFTER_OLE_FAILED);
    return FALSE;
  }
  Enable3dControls();
  LoadStdProfileSettings(4);

  BOOL odmaPossible = KvOdmaDll::odmaDllExists();
  fileTemplate = new KvSingleDocTemplate(IDR_DRAFTER_FRAME, RUNTIME_CLASS(CDrafterDoc), RUNTIME_CLASS(CMainFrame),
                                         RUNTIME_CLASS(CDrafterView));
  if (odmaPossible)
    odmaTemplate = new KvSingleDocTemplate(IDR_DRAFTER_FRAME, RUNTIME_CLASS(DrafterOdmaDoc),
                                           RUNTIME_CLASS(DrafterOdmaFrame), RUNTIME_CLASS(CDrafterView));

  CString commandLine = m_lpCmdLine ? m_lpCmdLine : "";
  if (cmdInfo.m_bRunEmbedded || cmdInfo.m_bRunAutomated) {
    userControl = FALSE;
    automationStarted = TRUE;
    AfxOleSetUserCtrl(FALSE);
    commandLine.Empty();
  } else {
    KvSplashWnd::enableSplashScreen(takeSplashSwitch(commandLine));
  }
  if (automationStarted) KvSplashWnd::enableSplashScreen(FALSE);

  initFontAndHelp(IDS_DRAFTER_FONT);

  BOOL odmaConnected = FALSE;
  // Must precede the shell registration below, which goes through the document templates added so
  // far.
  if (!chooseDocumentVariant(odmaConnected)) return FALSE;
  // The desktop opens workflow files with the designer.
  EnableShellOpen();
  RegisterShellFileTypes(FALSE);
  if (automationStarted) {
    // Started for a client: hidden, it serves VlmAuthor.Application until
    // the client lets go.
    COleObjectFactory::RegisterAll();
    return TRUE;
  }
  COleObjectFactory::UpdateRegistryAll();
  openCommandLine(commandLine, odmaConnected);
  return TRUE;
}

// Returns FALSE only when the frame cannot be loaded. A failed ODMA connection still counts as
// success, with the file template taking over.
BOOL CDrafterApp::chooseDocumentVariant(BOOL& odmaConnected) {
  odmaConnected = FALSE;
  if (odmaTemplate == nullptr) {
    currentTemplate = fileTemplate;
    AddDocTemplate(fileTemplate);
    if (userControl) OnFileNew();
    return TRUE;
  }
  if (userControl) {
    auto* frame = new DrafterOdmaFrame;
    if (!frame->LoadFrame(IDR_DRAFTER_FRAME, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE)) {
      delete frame;
      return FALSE;
    }
    m_pMainWnd = frame;
  }
  CString errorText;
  odmaConnected = KvOdmaMgr::connect(errorText, nullptr);
  if (odmaConnected) {
    currentTemplate = odmaTemplate;
    delete fileTemplate;
    fileTemplate = nullptr;
    AddDocTemplate(odmaTemplate);
    if (userControl) odmaTemplate->openInExistingFrame(TRUE);
    return TRUE;
  }
  currentTemplate = fileTemplate;
  delete odmaTemplate;
  odmaTemplate = nullptr;
  AddDocTemplate(fileTemplate);
  if (userControl) {
    if (CWnd* frame = m_pMainWnd) {
      // Cleared first, because destroying a window that is still the main window would post the
      // quit message and end the program before the new frame appears.
      m_pMainWnd = nullptr;
      frame->DestroyWindow();
    }
    OnFileNew();
    if (!errorText.IsEmpty()) AfxMessageBox(errorText);
  }
  return TRUE;
}

void CDrafterApp::openCommandLine(CString commandLine, BOOL odmaConnected) {
  commandLine = commandLinePath(commandLine);
  if (commandLine.IsEmpty()) return;
  if (odmaConnected) {
    auto* doc = dynamic_cast<DrafterOdmaDoc*>(getDocument());
    // The ODMA document sees the line first. FALSE ends the matter, an emptied line leaves nothing
    // to open, and whatever remains is opened as an ordinary file.
    if (doc != nullptr && !doc->takeCommandLine(commandLine)) return;
    if (commandLine.IsEmpty()) return;
  }
  OpenDocumentFile(commandLine);
}

// A client start has no main window, so it enters the plain message loop directly.
int CDrafterApp::Run() { return automationStarted ? CWinThread::Run() : KvWinApp::Run(); }

int CDrafterApp::ExitInstance() {
  KvMailMgr::logoff();
  if (resourceLibrary != nullptr) {
    // The handle is reset before the library is freed, so that no later resource lookup reaches an
    // unloaded module.
    AfxSetResourceHandle(nullptr);
    FreeLibrary(resourceLibrary);
    resourceLibrary = nullptr;
  }
  KvOdmaMgr::deleteMgr();
  return KvWinApp::ExitInstance();
}

BOOL CDrafterApp::PreTranslateMessage(MSG* pMsg) {
  KvSplashWnd::preTranslateAppMessage(pMsg);
  return KvWinApp::PreTranslateMessage(pMsg);
}

BOOL CDrafterApp::OnIdle(LONG lCount) {
  KvWinApp::OnIdle(lCount);
  auto* frame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
  CDocument* doc = frame ? frame->GetActiveDocument() : nullptr;
  auto* canvas = doc && !doc->Views().empty() ? dynamic_cast<KvCanvasView*>(doc->Views().front()) : nullptr;
  if (canvas != nullptr && canvas->isDrawingRoute()) {
    CPoint pointer;
    ::GetCursorPos(&pointer);
    canvas->ScreenToClient(&pointer);
    // While a route is being drawn, idle time sends the canvas a move at the current pointer
    // position with the left button held, so the canvas is updated even when no mouse message
    // arrives.
    canvas->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(pointer.x, pointer.y));
  }
  return FALSE;
}

void CDrafterApp::WinHelp(DWORD_PTR dwData, UINT) {
  CWnd* main = AfxGetMainWnd();
  ::WinHelpA(main ? main->GetSafeHwnd() : nullptr, m_pszHelpFilePath, HELP_CONTEXTPOPUP, dwData);
}

CDocument* CDrafterApp::OpenDocumentFile(LPCTSTR lpszFileName) { return KvWinApp::OpenDocumentFile(lpszFileName); }

// More than a getter: without a main frame it first creates a new document. The result is null if
// there is still no frame or its active document is of another class.
CDrafterDoc* CDrafterApp::getDocument() {
  auto* frame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
  if (frame == nullptr) {
    OnFileNew();
    frame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
    if (frame == nullptr) return nullptr;
  }
  return dynamic_cast<CDrafterDoc*>(frame->GetActiveDocument());
}

void CDrafterApp::setModifiedFlag(BOOL modified) {
  // During a sheet's apply only marking as modified is held back; clearing the flag still goes
  // through.
  if (sheetApplyDepth > 0 && modified) return;
  if (CDrafterDoc* doc = getDocument()) doc->SetModifiedFlag(modified);
}

void CDrafterApp::beginSheetApply() {
  // Calls may nest, and only the outermost one takes the snapshot. Two begins and two ends run the
  // depth through 1, 2, 1, 0, and the comparison happens at the last step.
  if (sheetApplyDepth++ > 0) return;
  CDrafterDoc* doc = getDocument();
  workflowBeforeApply = doc != nullptr ? doc->workflowBytes() : std::vector<BYTE>();
}

void CDrafterApp::endSheetApply() {
  // An end without a begin is ignored. Edits that cancel out leave equal bytes, and the document's
  // flag then stays as it was.
  if (sheetApplyDepth == 0 || --sheetApplyDepth > 0) return;
  CDrafterDoc* doc = getDocument();
  if (doc != nullptr && doc->workflowBytes() != workflowBeforeApply) doc->SetModifiedFlag(TRUE);
  workflowBeforeApply.clear();
}

CDrafterDoc* CDrafterApp::openThroughUserInterface() {
  auto* odmaFrame = dynamic_cast<DrafterOdmaFrame*>(AfxGetMainWnd());
  // SendMessage returns only after the command has been handled, so the document fetched below
  // reflects it.
  if (odmaFrame != nullptr && KvOdmaMgr::isOdmaInstalled()) odmaFrame->SendMessage(WM_COMMAND, ID_FILE_OPEN);
  else OnFileOpen();
  return getDocument();
}

void CDrafterApp::startTool(const char* program, const char* arguments) {
  CString path;
  getVelmoraPath(path);
  // Quoted because the folder may contain spaces. The arguments follow the closing quote directly,
  // so they have to bring their own leading space.
  CString line = "\"" + path + program + "\"" + arguments;
  ::WinExec(line, SW_SHOW);
}

void CDrafterApp::OnAppAbout() {
  KvAboutDialog about(AfxGetMainWnd());
  about.DoModal();
}

void CDrafterApp::OnFileNew() { KvWinApp::OnFileNew(); }

void CDrafterApp::OnFileOpen() {
  char saved[MAX_PATH] = "";
  ::GetCurrentDirectoryA(sizeof saved, saved);
  CString folder = CDrafterDoc::defaultFolder();
  // The open dialog starts in the current directory, so it is switched for the dialog and put back
  // afterwards.
  if (!folder.IsEmpty()) ::SetCurrentDirectoryA(folder);
  KvWinApp::OnFileOpen();
  ::SetCurrentDirectoryA(saved);
}

void CDrafterApp::OnFilePrintSetup() { KvWinApp::OnFilePrintSetup(); }

void CDrafterApp::OnUpdateFileCommand(CCmdUI* pCmdUI) { pCmdUI->Enable(!automationStarted); }
