// The class library's window side: the thread and application objects with
// their message loop, idle work and command line, and (through the headers
// below) windows, dialogs, controls, frames, documents and views.
#pragma once

#include <vector>

#include "afx/afxgdi.h"
#include "afx/afxmodule.h"
#include "afx/afxmsg.h"
#include "afx/afxobject.h"
#include "afx/afxres.h"
#include "afx/afxstr.h"
#include "afx/afxwnd.h"
#include "afx/afxctl.h"
#include "afx/afxdlgs.h"
#include "afx/afxcommdlg.h"
#include "afx/afxcmn.h"
#include "afx/afxdoc.h"
#include "afx/afxext.h"
#include "afx/afxpreview.h"

class CDocTemplate;
class CDocument;
class CRecentFileList;

// A user-interface thread: its main window and message loop. The loop
// (Run) gives every message to PreTranslateMessage (the windows from the
// message's up to the main window, then the main window for a message of
// another top-level window) and dispatches the rest; whenever the queue is
// empty it calls OnIdle with a growing count until OnIdle answers FALSE.
class CWinThread : public CCmdTarget {
  DECLARE_DYNAMIC(CWinThread)
 public:
  CWinThread();
  ~CWinThread() override;

  virtual BOOL InitInstance();
  virtual int ExitInstance();
  virtual int Run();
  virtual BOOL PreTranslateMessage(MSG* pMsg);
  // TRUE to be called again; count 0 updates the main window's menus,
  // bars and title, count 1 drops the thread's temporary wrappers.
  virtual BOOL OnIdle(LONG lCount);
  // Messages that do not end idle time (a mouse move where the mouse was,
  // painting).
  virtual BOOL IsIdleMessage(MSG* pMsg);
  // One message: FALSE at WM_QUIT.
  virtual BOOL PumpMessage();
  virtual CWnd* GetMainWnd() { return m_pMainWnd; }

  CWnd* m_pMainWnd = nullptr;
  MSG m_msgCur{};

 private:
  POINT m_ptCursorLast{-1, -1};
  UINT m_nMsgLast = 0;
};

// How the program was started (ParseCommandLine).
class CCommandLineInfo : public CObject {
 public:
  enum { FileNew, FileOpen, FilePrint, FilePrintTo, FileDDE, AppRegister, AppUnregister, FileNothing = -1 } m_nShellCommand = FileNew;

  CCommandLineInfo() = default;
  ~CCommandLineInfo() override = default;
  // One argument: a flag (after '-' or '/', bFlag TRUE) or a parameter.
  virtual void ParseParam(LPCTSTR pszParam, BOOL bFlag, BOOL bLast);

  BOOL m_bShowSplash = TRUE;
  BOOL m_bRunEmbedded = FALSE;   // "/Embedding" or "-Embedding"
  BOOL m_bRunAutomated = FALSE;  // "/Automation" or "-Automation"
  CString m_strFileName;
  CString m_strPrinterName;
  CString m_strDriverName;
  CString m_strPortName;
};

// The recent-file list of File's menu: newest first, no repeats (paths
// compared without case), kept in the profile's "Recent File List" section
// as File1, File2, ...
class CRecentFileList {
 public:
  CRecentFileList(UINT nStart, LPCTSTR lpszSection, LPCTSTR lpszEntryFormat, int nSize);
  virtual ~CRecentFileList() = default;
  int GetSize() const { return static_cast<int>(m_arrNames.size()); }
  const CString& operator[](int nIndex) const { return m_arrNames[static_cast<size_t>(nIndex)]; }
  virtual void Add(LPCTSTR lpszPathName);
  virtual void Remove(int nIndex);
  virtual void ReadList();
  virtual void WriteList();
  // The menu items from the command's position on (ID_FILE_MRU_FILE1...).
  virtual void UpdateMenu(CCmdUI* pCmdUI);

  int m_nSize;
  UINT m_nStart;
  CString m_strSectionName;
  CString m_strEntryFormat;
  std::vector<CString> m_arrNames;
};

class CWinApp : public CWinThread {
  DECLARE_DYNAMIC(CWinApp)
 public:
  // The application object registers itself: AfxGetApp() answers it.
  explicit CWinApp(LPCTSTR lpszAppName = nullptr);
  ~CWinApp() override;

  BOOL InitInstance() override;
  int ExitInstance() override;
  int Run() override;
  BOOL OnIdle(LONG lCount) override;

  UINT GetProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nDefault);
  BOOL WriteProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nValue);
  CString GetProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszDefault = nullptr);
  BOOL WriteProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszValue);

  // The command line, flag by flag.
  void ParseCommandLine(CCommandLineInfo& rCmdInfo);
  // New, open or nothing, as the command line says; FALSE when it failed.
  BOOL ProcessShellCommand(CCommandLineInfo& rCmdInfo);
  // The recent-file list of nMaxMRU entries from the profile.
  void LoadStdProfileSettings(UINT nMaxMRU = 4);
  void Enable3dControls() {}

  // Documents.
  void AddDocTemplate(CDocTemplate* pTemplate);
  CDocTemplate* GetFirstDocTemplate() const { return m_templateList.empty() ? nullptr : m_templateList.front(); }
  // Lets the desktop open the program's documents (a start with the file).
  void EnableShellOpen();
  // Each template's file type in the desktop's file associations: its name,
  // icon and open command (with bCompat also print and print-to), and its
  // extension unless another type holds it.
  void RegisterShellFileTypes(BOOL bCompat = FALSE);
  virtual CDocument* OpenDocumentFile(LPCTSTR lpszFileName);
  virtual void AddToRecentFileList(LPCTSTR lpszPathName);
  // Asks every open document to save its changes; FALSE when one refused.
  virtual BOOL SaveAllModified();
  // File Open's and Save As' choice of a file in the common file dialog
  // (nIDSTitle its title, lFlags added to its flags), with a type for the
  // template (or for each template when none is given) and one for all
  // files; FALSE when the user chose none.
  virtual BOOL DoPromptFileName(CString& fileName, UINT nIDSTitle, DWORD lFlags, BOOL bOpenFileDialog,
                                CDocTemplate* pTemplate);

  // Help. The frames and dialogs of the program call this; the default
  // asks the help module for nCmd with dwData in the program's help file
  // (m_pszHelpFilePath); programs override it to choose how.
  virtual void WinHelp(DWORD_PTR dwData, UINT nCmd = HELP_CONTEXT);

  // The printer: the settings the program prints with (the desktop's
  // default printer until print set-up chose others), which the print
  // dialog starts from and keeps.
  BOOL GetPrinterDeviceDefaults(PRINTDLG* pPrintDlg);
  void UpdatePrinterSelection(BOOL bForceDefaults);
  virtual INT_PTR DoPrintDialog(CPrintDialog* pPD);
  HGLOBAL m_hDevMode = nullptr;
  HGLOBAL m_hDevNames = nullptr;
  // The wait cursor: +1 shows it, -1 takes one back, 0 shows it again.
  virtual void DoWaitCursor(int nCode);
  // A message box of the application (the main window owns it).
  virtual int DoMessageBox(LPCTSTR lpszPrompt, UINT nType, UINT nIDPrompt);

  // Commands of the application's map.
  afx_msg void OnFileNew();
  afx_msg void OnFileOpen();
  afx_msg BOOL OnOpenRecentFile(UINT nID);
  afx_msg void OnUpdateRecentFileMenu(CCmdUI* pCmdUI);
  afx_msg void OnAppExit();
  afx_msg void OnHelp();
  afx_msg void OnContextHelp();
  afx_msg void OnHelpIndex();
  afx_msg void OnHelpFinder();
  afx_msg void OnHelpUsing();
  afx_msg void OnFilePrintSetup();

  // Owned C strings (malloc): a program may free one and set its own.
  LPCTSTR m_pszAppName;
  LPCTSTR m_pszExeName;
  LPCTSTR m_pszProfileName;
  LPCTSTR m_pszHelpFilePath;
  LPCTSTR m_pszRegistryKey = nullptr;
  HINSTANCE m_hInstance;
  LPTSTR m_lpCmdLine = nullptr;  // after the program's name
  int m_nCmdShow = SW_SHOWNORMAL;
  CRecentFileList* m_pRecentFileList = nullptr;
  int m_nWaitCursorCount = 0;
  HCURSOR m_hcurWaitCursorRestore = nullptr;
  std::vector<CDocTemplate*> m_templateList;
  BOOL m_bShellOpen = FALSE;  // EnableShellOpen was called

  DECLARE_MESSAGE_MAP()
};

CWinApp* AfxGetApp();
// The application's name; the program's name when there is no application.
LPCTSTR AfxGetAppName();
// The calling thread's CWinThread (the application on its thread).
CWinThread* AfxGetThread();
// The thread's main window (the application's).
CWnd* AfxGetMainWnd();

// Whether the program may end when its main window goes. TRUE unless a hook
// says otherwise: automation keeps a program whose objects other programs
// hold alive.
BOOL AfxCanExitApp();
void AfxSetCanExitAppHook(BOOL (*pfnCanExit)());

// The program's start: the application object's InitInstance, then its
// loop (Run) when that succeeded, else its ExitInstance. Arguments are the
// process's; the command line keeps Windows' quoting.
int AfxWinMain(int argc, char** argv);

// The hourglass while the object lives.
class CWaitCursor {
 public:
  CWaitCursor() { AfxGetApp() ? AfxGetApp()->DoWaitCursor(1) : void(); }
  ~CWaitCursor() { AfxGetApp() ? AfxGetApp()->DoWaitCursor(-1) : void(); }
  void Restore() { AfxGetApp() ? AfxGetApp()->DoWaitCursor(0) : void(); }
};

// The class library's built-in text for one of its string ids (afxres.h),
// or null.
LPCTSTR AfxBuiltinString(UINT nID);
// Loads a string from the resources, or the built-in text of the class
// library's ids; FALSE when neither has it.
BOOL AfxLoadStringOrBuiltin(UINT nID, CString& rString);
// Replaces %1 (and %2) in the string nIDS by the arguments.
void AfxFormatString1(CString& rString, UINT nIDS, LPCTSTR lpsz1);
void AfxFormatString2(CString& rString, UINT nIDS, LPCTSTR lpsz1, LPCTSTR lpsz2);
