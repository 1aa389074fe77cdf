// The class library's test program: one page of shapes in a frame with a
// toolbar, a status bar and a docked dialog bar, saved and opened through
// an archive in the common file dialogs, printed through the print
// dialog, with a property sheet of options and help on F1 and Shift+F1.
// Started with /Automation or /Embedding it makes its document in a hidden
// frame and serves its automation object ("AfxDemo.Application") until the
// program that drives it lets go.
#include <cstdio>

#include "DemoAutomation.h"
#include "MainFrame.h"
#include "ShapesDoc.h"
#include "ShapesView.h"
#include "resource.h"

namespace {

// The command line, and "/pos=X,Y": where the frame goes on the screen (so
// that tests place two of its programs side by side).
class CDemoCommandLineInfo : public CCommandLineInfo {
 public:
  void ParseParam(LPCTSTR pszParam, BOOL bFlag, BOOL bLast) override {
    int x = 0, y = 0;
    if (bFlag && std::sscanf(pszParam, "pos=%d,%d", &x, &y) == 2) {
      m_bPlace = TRUE;
      m_ptPlace = CPoint(x, y);
      return;
    }
    CCommandLineInfo::ParseParam(pszParam, bFlag, bLast);
  }
  BOOL m_bPlace = FALSE;
  CPoint m_ptPlace;
};

class CDemoApp : public CWinApp {
 public:
  CDemoApp() : CWinApp("AfxDemo") {}

  BOOL InitInstance() override {
    LoadStdProfileSettings(4);
    AddDocTemplate(new CSingleDocTemplate(IDR_MAINFRAME, RUNTIME_CLASS(CShapesDoc), RUNTIME_CLASS(CMainFrame),
                                          RUNTIME_CLASS(CShapesView)));
    CDemoCommandLineInfo cmdInfo;
    ParseCommandLine(cmdInfo);
    if (!AfxOleInit()) return FALSE;
    if (cmdInfo.m_bRunEmbedded || cmdInfo.m_bRunAutomated) {
      // Driven by another program: the document waits in a hidden frame,
      // the automation object's class is offered, and the program ends when
      // the program that drives it lets go.
      m_bAutomated = TRUE;
      AfxOleSetUserCtrl(FALSE);
      if (GetFirstDocTemplate()->OpenDocumentFile(nullptr, FALSE) == nullptr) return FALSE;
      return COleObjectFactory::RegisterAll();
    }
    // A start by the user: other programs find the automation object's
    // class, and the desktop opens pages of shapes with this program.
    COleObjectFactory::UpdateRegistryAll();
    EnableShellOpen();
    RegisterShellFileTypes(FALSE);
    if (!ProcessShellCommand(cmdInfo)) return FALSE;
    if (cmdInfo.m_bPlace && m_pMainWnd != nullptr)
      m_pMainWnd->SetWindowPos(nullptr, cmdInfo.m_ptPlace.x, cmdInfo.m_ptPlace.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    return TRUE;
  }

  afx_msg void OnAppAbout() {
    CDialog about(IDD_ABOUTBOX);
    about.DoModal();
  }
  afx_msg void OnUpdateFileNew(CCmdUI* pCmdUI) { pCmdUI->Enable(!m_bAutomated); }

  BOOL m_bAutomated = FALSE;

  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CDemoApp, CWinApp)
  ON_COMMAND(ID_APP_ABOUT, OnAppAbout)
  ON_UPDATE_COMMAND_UI(ID_FILE_NEW, OnUpdateFileNew)
END_MESSAGE_MAP()

CDemoApp theApp;

}  // namespace

int main(int argc, char** argv) { return AfxWinMain(argc, argv); }
