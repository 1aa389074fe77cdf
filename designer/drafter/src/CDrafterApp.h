// DRAFTER's application: start-up with the language library, the plain or
// ODMA document variant, the command line and the splash window; help as
// context pop-ups; the sibling tool programs; shut-down.
#pragma once

#include <vector>

#include "vlmui/KvWinApp.h"

class CDrafterDoc;
class KvOleAutoAuthorApp;
class KvSingleDocTemplate;

class CDrafterApp : public KvWinApp {
 public:
  CDrafterApp();

  BOOL InitInstance() override;
  // A designer started for automation waits for its clients without a
  // window.
  int Run() override;
  int ExitInstance() override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  // While a route is drawn the view hears the pointer where it rests, so
  // the rubber band follows it and the canvas keeps scrolling at an edge.
  BOOL OnIdle(LONG lCount) override;
  void WinHelp(DWORD_PTR dwData, UINT nCmd = HELP_CONTEXT) override;
  CDocument* OpenDocumentFile(LPCTSTR lpszFileName) override;

  // The main window's document; runs File New first when there is no main
  // window yet.
  CDrafterDoc* getDocument();
  // While a property sheet applies, the pages' marks are held back: the
  // document is marked once the apply ends, and only when the workflow's
  // archive changed (pages write their data on every apply).
  void setModifiedFlag(BOOL modified = TRUE) override;
  void beginSheetApply() override;
  void endSheetApply() override;
  // File Open as the user would choose it (the provider's when one is
  // installed); the document open afterwards.
  CDrafterDoc* openThroughUserInterface();
  // The language library: loaded once; TRUE while it is.
  BOOL loadLanguageLibrary();
  // Starts a sibling program of the installation by its file name, with
  // `arguments` after it; its result is not examined.
  static void startTool(const char* program, const char* arguments = "");

  afx_msg void OnAppAbout();
  afx_msg void OnFileNew();
  afx_msg void OnFileOpen();
  afx_msg void OnFilePrintSetup();
  afx_msg void OnUpdateFileCommand(CCmdUI* pCmdUI);

  KvSingleDocTemplate* currentTemplate = nullptr;
  KvSingleDocTemplate* odmaTemplate = nullptr;
  KvSingleDocTemplate* fileTemplate = nullptr;
  BOOL userControl = TRUE;
  BOOL automationStarted = FALSE;
  KvOleAutoAuthorApp* automationApp = nullptr;
  HINSTANCE resourceLibrary = nullptr;

 private:
  // Chooses the plain-file or the ODMA variant and makes the first document
  // when the user controls the program; FALSE when start-up must end.
  BOOL chooseDocumentVariant(BOOL& odmaConnected);
  void openCommandLine(CString commandLine, BOOL odmaConnected);

  int sheetApplyDepth = 0;
  std::vector<BYTE> workflowBeforeApply;

  DECLARE_MESSAGE_MAP()
};

CDrafterApp* drafterApp();
