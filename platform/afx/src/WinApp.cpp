// CWinApp: the application's names, profile, command line, documents and
// the program's start (AfxWinMain).
#include <cstdlib>
#include <cstring>
#include <string>

#include "afx/afx.h"
#include "afx/afxdisp.h"
#include "kernel/desktop.h"
#include "kernel/winbase.h"

// Holds the state of the running program and leads it from start to end. The constructor derives
// the names, the profile and the command line from the program's path and registers the object in
// g_pApp, where AfxWinMain finds it. AfxWinMain then calls InitInstance, Run and ExitInstance, or
// skips Run when InitInstance fails. Documents go through the template list: new, open and recent
// files all end in the first template's OpenDocumentFile. The profile functions share the file
// named by m_pszProfileName.
IMPLEMENT_DYNAMIC(CWinApp, CWinThread)

BEGIN_MESSAGE_MAP(CWinApp, CWinThread)
  ON_COMMAND(ID_FILE_NEW, OnFileNew)
  ON_COMMAND(ID_FILE_OPEN, OnFileOpen)
  ON_COMMAND(ID_APP_EXIT, OnAppExit)
  ON_COMMAND(ID_HELP, OnHelp)
  ON_COMMAND(ID_CONTEXT_HELP, OnContextHelp)
  ON_COMMAND(ID_HELP_INDEX, OnHelpIndex)
  ON_COMMAND(ID_DEFAULT_HELP, OnHelpIndex)
  ON_COMMAND(ID_HELP_USING, OnHelpUsing)
  ON_COMMAND(ID_FILE_PRINT_SETUP, OnFilePrintSetup)
  ON_COMMAND_EX_RANGE(ID_FILE_MRU_FILE1, ID_FILE_MRU_LAST, OnOpenRecentFile)
  ON_UPDATE_COMMAND_UI(ID_FILE_MRU_FILE1, OnUpdateRecentFileMenu)
END_MESSAGE_MAP()

namespace {

CWinApp* g_pApp = nullptr;

// The program's file name without directory and extension.
std::string ProgramTitle() {
  char szPath[MAX_PATH] = "";
  DWORD n = GetModuleFileNameA(nullptr, szPath, MAX_PATH);
  // A result of MAX_PATH means the path was cut off, so it is dropped rather than used in part.
  std::string path(szPath, n < MAX_PATH ? n : 0);
  size_t slash = path.find_last_of("\\/:");
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  size_t dot = name.rfind('.');
  // "C:\APP\DRAW.EXE" gives "DRAW". A name that starts with its one dot is kept whole.
  if (dot != std::string::npos && dot > 0) name.erase(dot);
  return name;
}

// The program's file with the extension .HLP: its help file.
std::string HelpFilePath() {
  char szPath[MAX_PATH] = "";
  DWORD n = GetModuleFileNameA(nullptr, szPath, MAX_PATH);
  std::string path(szPath, n < MAX_PATH ? n : 0);
  size_t slash = path.find_last_of("\\/:");
  size_t dot = path.rfind('.');
  // The dot must lie in the file name and not in a directory: "C:\v1.2\draw" keeps its dot and
  // becomes "C:\v1.2\draw.HLP".
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash + 1)) path.erase(dot);
  return path + ".HLP";
}

// The names come from strdup, so a replacement must be allocated with malloc or strdup too.
void FreeName(LPCTSTR& psz) {
  free(const_cast<char*>(psz));
  psz = nullptr;
}

// The command line after the program's name, as it was given.
std::string CommandTail() {
  std::string line = GetCommandLineA();
  size_t i = 0;
  if (!line.empty() && line[0] == '"') {
    // A quoted program name may contain spaces: "C:\My App\x.exe" a.txt leaves a.txt. Without a
    // closing quote the whole line counts as the name and the tail is empty.
    size_t close = line.find('"', 1);
    i = close == std::string::npos ? line.size() : close + 1;
  } else {
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') i++;
  }
  while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) i++;
  return line.substr(i);
}

}  // namespace

CWinApp::CWinApp(LPCTSTR lpszAppName)
    : m_pszAppName(nullptr), m_pszExeName(nullptr), m_pszProfileName(nullptr), m_pszHelpFilePath(nullptr),
      m_hInstance(AfxGetInstanceHandle()) {
  std::string exe = ProgramTitle();
  m_pszExeName = strdup(exe.c_str());
  m_pszAppName = strdup(lpszAppName != nullptr ? lpszAppName : exe.c_str());
  m_pszProfileName = strdup((exe + ".INI").c_str());
  m_pszHelpFilePath = strdup(HelpFilePath().c_str());
  m_lpCmdLine = strdup(CommandTail().c_str());
  // AfxGetApp answers with this object from here on; the application constructed last wins.
  g_pApp = this;
}

CWinApp::~CWinApp() {
  FreeName(m_pszAppName);
  FreeName(m_pszExeName);
  FreeName(m_pszProfileName);
  FreeName(m_pszHelpFilePath);
  free(m_lpCmdLine);
  m_lpCmdLine = nullptr;
  delete m_pRecentFileList;
  m_pRecentFileList = nullptr;
  if (m_hDevMode != nullptr) ::GlobalFree(m_hDevMode);
  if (m_hDevNames != nullptr) ::GlobalFree(m_hDevNames);
  // Templates belong to the application once AddDocTemplate has taken them, so they must be made
  // with new and not deleted elsewhere.
  for (CDocTemplate* pTemplate : m_templateList) delete pTemplate;
  m_templateList.clear();
  // Another application object may have registered itself since; its entry must stay.
  if (g_pApp == this) g_pApp = nullptr;
}

BOOL CWinApp::InitInstance() { return TRUE; }

int CWinApp::ExitInstance() {
  if (m_pRecentFileList != nullptr) m_pRecentFileList->WriteList();
  // The last message of a finished loop is WM_QUIT, whose wParam is the code given to
  // PostQuitMessage.
  return static_cast<int>(m_msgCur.wParam);
}

int CWinApp::Run() {
  // A program that made no main window has nothing to show: it ends.
  if (m_pMainWnd == nullptr) ::PostQuitMessage(0);
  return CWinThread::Run();
}

BOOL CWinApp::OnIdle(LONG lCount) {
  BOOL bMore = CWinThread::OnIdle(lCount);
  // The documents' own idle work.
  if (lCount == 0) {
    for (CDocTemplate* pTemplate : m_templateList) pTemplate->OnIdle();
  }
  return bMore;
}

UINT CWinApp::GetProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nDefault) {
  return GetPrivateProfileIntA(lpszSection, lpszEntry, nDefault, m_pszProfileName);
}

BOOL CWinApp::WriteProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nValue) {
  CString value;
  value.Format("%d", nValue);
  // Numbers are stored as decimal text, which GetProfileInt reads back.
  return WriteProfileString(lpszSection, lpszEntry, value);
}

CString CWinApp::GetProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszDefault) {
  CString result;
  // Grow the buffer while the value fills it.
  for (DWORD nSize = 256;; nSize *= 4) {
    DWORD n = GetPrivateProfileStringA(lpszSection, lpszEntry, lpszDefault != nullptr ? lpszDefault : "",
                                       result.GetBuffer(static_cast<int>(nSize)), nSize + 1, m_pszProfileName);
    // A value that fills the buffer may have been cut, so a length of exactly 256 is read again
    // with room for 1024. At 1048576 characters the loop stops and takes what it has.
    if (n < nSize || nSize >= (1u << 20)) {
      result.ReleaseBuffer(static_cast<int>(n));
      return result;
    }
  }
}

BOOL CWinApp::WriteProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszValue) {
  // A null value removes the entry from the profile.
  return WritePrivateProfileStringA(lpszSection, lpszEntry, lpszValue, m_pszProfileName);
}

// ---- the command line ---------------------------------------------------------------

void CCommandLineInfo::ParseParam(LPCTSTR pszParam, BOOL bFlag, BOOL) {
  if (bFlag) {
    CString flag(pszParam);
    if (flag.CompareNoCase("Embedding") == 0) {
      m_bRunEmbedded = TRUE;
      m_bShowSplash = FALSE;
    } else if (flag.CompareNoCase("Automation") == 0) {
      m_bRunAutomated = TRUE;
      m_bShowSplash = FALSE;
    } else if (flag.CompareNoCase("p") == 0) {
      m_nShellCommand = FilePrint;
    } else if (flag.CompareNoCase("pt") == 0) {
      m_nShellCommand = FilePrintTo;
    } else if (flag.CompareNoCase("Register") == 0 || flag.CompareNoCase("Regserver") == 0) {
      m_nShellCommand = AppRegister;
    } else if (flag.CompareNoCase("Unregister") == 0 || flag.CompareNoCase("Unregserver") == 0) {
      m_nShellCommand = AppUnregister;
    }
    // Unknown flags end here without effect.
    return;
  }
  // After the pt flag the first plain argument is the file, and the next three are the printer,
  // driver and port, in that order. Further ones are dropped.
  if (m_nShellCommand == FilePrintTo && !m_strFileName.IsEmpty()) {
    if (m_strPrinterName.IsEmpty()) m_strPrinterName = pszParam;
    else if (m_strDriverName.IsEmpty()) m_strDriverName = pszParam;
    else if (m_strPortName.IsEmpty()) m_strPortName = pszParam;
    return;
  }
  if (m_strFileName.IsEmpty()) {
    m_strFileName = pszParam;
    // A command set by an earlier flag stays: with "/p a.txt" the file name is stored and the
    // command is still FilePrint. A second file name is ignored.
    if (m_nShellCommand == FileNew) m_nShellCommand = FileOpen;
    m_bShowSplash = FALSE;
  }
}

void CWinApp::ParseCommandLine(CCommandLineInfo& rCmdInfo) {
  // The stored tail lacks the program's name, so "x" stands in for it and the loop starts at 1.
  std::vector<std::string> args = vlm::splitCommandLine(std::string("x ") + (m_lpCmdLine ? m_lpCmdLine : ""));
  for (size_t i = 1; i < args.size(); i++) {
    const std::string& arg = args[i];
    BOOL bFlag = !arg.empty() && (arg[0] == '-' || arg[0] == '/');
    rCmdInfo.ParseParam(bFlag ? arg.c_str() + 1 : arg.c_str(), bFlag, i + 1 == args.size());
  }
  // Started by another program for its objects: no document of our own.
  if ((rCmdInfo.m_bRunEmbedded || rCmdInfo.m_bRunAutomated) && rCmdInfo.m_nShellCommand == CCommandLineInfo::FileNew)
    rCmdInfo.m_nShellCommand = CCommandLineInfo::FileNothing;
}

BOOL CWinApp::ProcessShellCommand(CCommandLineInfo& rCmdInfo) {
  switch (rCmdInfo.m_nShellCommand) {
    case CCommandLineInfo::FileNew:
      OnFileNew();
      // OnFileNew returns nothing, so success is judged by whether there is a main window.
      return m_pMainWnd != nullptr;
    case CCommandLineInfo::FileOpen:
      return OpenDocumentFile(rCmdInfo.m_strFileName) != nullptr;
    case CCommandLineInfo::FileNothing:
      return TRUE;
    default:
      return FALSE;
  }
}

// ---- documents --------------------------------------------------------------------------

void CWinApp::AddDocTemplate(CDocTemplate* pTemplate) {
  if (pTemplate == nullptr) return;
  pTemplate->LoadTemplate();
  m_templateList.push_back(pTemplate);
}

CDocument* CWinApp::OpenDocumentFile(LPCTSTR lpszFileName) {
  // The first template opens every file, whatever its extension.
  CDocTemplate* pTemplate = GetFirstDocTemplate();
  if (pTemplate == nullptr) return nullptr;
  return pTemplate->OpenDocumentFile(lpszFileName);
}

void CWinApp::OnFileNew() {
  // A null name asks the template for a new, empty document.
  if (CDocTemplate* pTemplate = GetFirstDocTemplate()) pTemplate->OpenDocumentFile(nullptr);
}

void CWinApp::OnFileOpen() {
  CString newName;
  if (!DoPromptFileName(newName, AFX_IDS_OPENFILE, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, TRUE, nullptr)) return;
  OpenDocumentFile(newName);
}

namespace {

// A template's type for the file dialog ("description|*.ext|"); its
// extension without the dot when the template names one.
void AppendFilter(CString& filter, CString* pDefExt, CDocTemplate* pTemplate) {
  CString name, ext;
  if (!pTemplate->GetDocString(name, CDocTemplate::filterName) || name.IsEmpty() ||
      !pTemplate->GetDocString(ext, CDocTemplate::filterExt) || ext.IsEmpty())
    return;
  if (ext[0] == '.') ext = ext.Mid(1);
  // The first template that names an extension sets the default; later ones add just their filter.
  if (pDefExt != nullptr && pDefExt->IsEmpty()) *pDefExt = ext;
  // The name "Drawing" with ".drw" adds "Drawing|*.drw|".
  filter += name + "|*." + ext + "|";
}

}  // namespace

BOOL CWinApp::DoPromptFileName(CString& fileName, UINT nIDSTitle, DWORD lFlags, BOOL bOpenFileDialog,
                               CDocTemplate* pTemplate) {
  CString filter, defExt;
  if (pTemplate != nullptr) {
    AppendFilter(filter, &defExt, pTemplate);
  } else {
    for (CDocTemplate* p : m_templateList) AppendFilter(filter, &defExt, p);
  }
  CString allFilter;
  AfxLoadStringOrBuiltin(AFX_IDS_ALLFILTER, allFilter);
  // The doubled bar ends the filter list.
  filter += allFilter + "|*.*||";
  CFileDialog dlgFile(bOpenFileDialog, defExt.IsEmpty() ? nullptr : static_cast<LPCTSTR>(defExt), fileName,
                      OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | lFlags, filter);
  CString title;
  // The dialog keeps a pointer to the text, so title must live until DoModal returns.
  if (nIDSTitle != 0 && AfxLoadStringOrBuiltin(nIDSTitle, title)) dlgFile.m_ofn.lpstrTitle = title;
  if (dlgFile.DoModal() != IDOK) return FALSE;
  // fileName is the dialog's first suggestion and then its result; on cancel it keeps its old
  // value.
  fileName = dlgFile.GetPathName();
  return TRUE;
}

BOOL CWinApp::SaveAllModified() {
  // The first template that refuses stops the round, and the caller must not close anything.
  for (CDocTemplate* pTemplate : m_templateList)
    if (!pTemplate->SaveAllModified()) return FALSE;
  return TRUE;
}

void CWinApp::AddToRecentFileList(LPCTSTR lpszPathName) {
  if (m_pRecentFileList != nullptr) m_pRecentFileList->Add(lpszPathName);
}

void CWinApp::LoadStdProfileSettings(UINT nMaxMRU) {
  // A second call replaces the list, and entries not yet written by WriteList are lost with it.
  delete m_pRecentFileList;
  m_pRecentFileList = nullptr;
  if (nMaxMRU == 0) return;
  // Each entry needs its own menu command, so the list can be no longer than the range of IDs.
  if (nMaxMRU > ID_FILE_MRU_LAST - ID_FILE_MRU_FIRST + 1) nMaxMRU = ID_FILE_MRU_LAST - ID_FILE_MRU_FIRST + 1;
  m_pRecentFileList = new CRecentFileList(0, "Recent File List", "File%d", static_cast<int>(nMaxMRU));
  m_pRecentFileList->ReadList();
}

BOOL CWinApp::OnOpenRecentFile(UINT nID) {
  if (m_pRecentFileList == nullptr) return FALSE;
  int nIndex = static_cast<int>(nID - ID_FILE_MRU_FILE1);
  // FALSE says that the command was not handled, so routing can go on.
  if (nIndex < 0 || nIndex >= m_pRecentFileList->GetSize()) return FALSE;
  // The path is held in a string of its own, because opening a file may change the list.
  CString path = (*m_pRecentFileList)[nIndex];
  // A file that no longer opens loses its place in the menu.
  if (OpenDocumentFile(path) == nullptr) m_pRecentFileList->Remove(nIndex);
  return TRUE;
}

void CWinApp::OnUpdateRecentFileMenu(CCmdUI* pCmdUI) {
  if (m_pRecentFileList == nullptr) {
    pCmdUI->Enable(FALSE);
    return;
  }
  m_pRecentFileList->UpdateMenu(pCmdUI);
}

void CWinApp::OnAppExit() {
  // Exit takes the same way as closing the main window, so its handler can still save or refuse.
  if (m_pMainWnd != nullptr) m_pMainWnd->SendMessage(WM_CLOSE);
}

// ---- help, cursors, boxes ------------------------------------------------------------------

void CWinApp::DoWaitCursor(int nCode) {
  // Calls nest by counting: +1 and +1 make 2, the first -1 leaves 1 and the hourglass stays, and
  // the second restores the cursor. A code of 0 sets the hourglass again while a wait is on.
  m_nWaitCursorCount += nCode;
  if (m_nWaitCursorCount > 0) {
    HCURSOR hcurPrev = ::SetCursor(::LoadCursorA(nullptr, IDC_WAIT));
    // Just the outermost wait saves the old cursor; a nested one would save the hourglass itself.
    if (nCode > 0 && m_nWaitCursorCount == 1) m_hcurWaitCursorRestore = hcurPrev;
  } else {
    // One release too many must not leave a negative count, or the next wait would not show.
    m_nWaitCursorCount = 0;
    ::SetCursor(m_hcurWaitCursorRestore);
  }
}

int CWinApp::DoMessageBox(LPCTSTR lpszPrompt, UINT nType, UINT) {
  HWND hWndOwner = m_pMainWnd ? m_pMainWnd->m_hWnd : nullptr;
  // A hidden owner is left out, so the box stands on its own before the main window is shown.
  if (hWndOwner != nullptr && !::IsWindowVisible(hWndOwner)) hWndOwner = nullptr;
  return ::MessageBoxA(hWndOwner, lpszPrompt, m_pszAppName, nType);
}

CWinApp* AfxGetApp() { return g_pApp; }

LPCTSTR AfxGetAppName() {
  if (g_pApp != nullptr && g_pApp->m_pszAppName != nullptr) return g_pApp->m_pszAppName;
  // The string is never deleted, so the returned pointer stays valid even while static objects are
  // being destroyed.
  static const std::string* title = new std::string(ProgramTitle());
  return title->c_str();
}

int AfxWinMain(int, char**) {
  CWinApp* pApp = AfxGetApp();
  // The application object must have been constructed before this point.
  if (pApp == nullptr) return -1;
  // The application's title is its language library's, when it has one.
  char title[256];
  // Done before InitInstance, so that message boxes shown during the start already carry this
  // title.
  if (AfxLoadString(AFX_IDS_APP_TITLE, title, sizeof title) > 0) {
    free(const_cast<char*>(pApp->m_pszAppName));
    pApp->m_pszAppName = strdup(title);
  }
  int code;
  if (!pApp->InitInstance()) {
    // A failed start may have left a window behind; it is destroyed before ExitInstance, which
    // runs on both paths and supplies the exit code.
    if (pApp->m_pMainWnd != nullptr) pApp->m_pMainWnd->DestroyWindow();
    code = pApp->ExitInstance();
  } else {
    code = pApp->Run();
  }
  // Class objects the program still offers leave the desktop's table now,
  // while the thread's link to the desktop is there: the factories
  // themselves go only with the program's static objects, after the link.
  COleObjectFactory::RevokeAll();
  return code;
}
