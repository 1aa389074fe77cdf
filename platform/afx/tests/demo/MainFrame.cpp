// The test program's frame.
#include "MainFrame.h"

#include "OptionsPages.h"
#include "resource.h"

// Builds the frame's bars when its window is created and runs the options dialog on the active
// document. The toolbar, status bar and shape bar are made in turn, and a failure in one of them
// returns -1, which stops the window's creation. The options command hands the same document to
// both pages, which write to it when applied.
IMPLEMENT_DYNCREATE(CMainFrame, CFrameWnd)

BEGIN_MESSAGE_MAP(CMainFrame, CFrameWnd)
  ON_WM_CREATE()
  ON_COMMAND(ID_VIEW_OPTIONS, OnViewOptions)
  ON_COMMAND_EX(ID_VIEW_SHAPEBAR, OnBarCheck)
  ON_UPDATE_COMMAND_UI(ID_VIEW_SHAPEBAR, OnUpdateControlBarMenu)
END_MESSAGE_MAP()

namespace {

const UINT kButtons[] = {ID_FILE_NEW, ID_FILE_SAVE, ID_SEPARATOR, ID_EDIT_ADD, ID_EDIT_CLEAR_ALL, ID_SEPARATOR,
                         ID_FILE_PRINT};
const UINT kIndicators[] = {ID_SEPARATOR, ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL};

}  // namespace

int CMainFrame::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  if (CFrameWnd::OnCreate(lpCreateStruct) == -1) return -1;
  if (!m_wndToolBar.Create(this, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_FLYBY | CBRS_TOOLTIPS) ||
      !m_wndToolBar.LoadBitmap(IDR_MAINFRAME) || !m_wndToolBar.SetButtons(kButtons, std::size(kButtons)))
    return -1;
  if (!m_wndStatusBar.Create(this) || !m_wndStatusBar.SetIndicators(kIndicators, std::size(kIndicators))) return -1;
  if (!m_wndShapeBar.Create(this, IDD_SHAPEBAR, WS_VISIBLE | CBRS_LEFT, ID_VIEW_SHAPEBAR)) return -1;
  m_wndShapeBar.SetWindowText("Shapes");
  // The frame has to allow docking first: this call makes the dock bars that DockControlBar puts
  // the bars into.
  EnableDocking(CBRS_ALIGN_ANY);
  m_wndToolBar.EnableDocking(CBRS_ALIGN_ANY);
  m_wndShapeBar.EnableDocking(CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT);
  DockControlBar(&m_wndToolBar);
  DockControlBar(&m_wndShapeBar, AFX_IDW_DOCKBAR_LEFT);
  SetMessageText(AFX_IDS_IDLEMESSAGE);
  return 0;
}

void CMainFrame::OnViewOptions() {
  auto* pDoc = dynamic_cast<CShapesDoc*>(GetActiveDocument());
  if (pDoc == nullptr) return;
  CPropertySheet sheet("Options", this);
  CGeneralPage general(pDoc);
  CColourPage colour(pDoc);
  // The sheet keeps pointers to the pages, which live on this stack frame until DoModal has
  // returned.
  sheet.AddPage(&general);
  sheet.AddPage(&colour);
  sheet.DoModal();
}
