// KvWorkflowPropSheet: a workflow's pages, and the document failures they
// raise while applying.
#include "vlmui/KvWorkflowPropSheet.h"

#include "canvas/KvUIWflStep.h"
#include "vlmui/KvContextHelp.h"
#include "vlmui/KvDrafterWflAttachSecurityPage.h"
#include "vlmui/KvMonitorsPg.h"
#include "vlmui/KvReportUsersPage.h"
#include "vlmui/KvStepPropImagePage.h"
#include "vlmui/KvWflPropGenPg.h"
#include "vlmui/KvWinApp.h"
#include "xebase/foundation/KvException32.h"

IMPLEMENT_DYNAMIC(KvWorkflowPropSheet, KvBaseTabbedDialog)

BEGIN_MESSAGE_MAP(KvWorkflowPropSheet, KvBaseTabbedDialog)
  ON_COMMAND(ID_HELP, OnHelp)
  ON_WM_HELPINFO()
  ON_WM_CONTEXTMENU()
END_MESSAGE_MAP()

namespace {

// Covers the sheet's own buttons only; KvWflPropGenPg, for one, has a table for its fields.
const DWORD kWorkflowSheetHelpTable[] = {IDOK, 500001, IDCANCEL, 500002, ID_APPLY_NOW, 512321, ID_HELP, 557670, 0, 0};
const KvContextHelp kWorkflowSheetHelp(KvWorkflowPropSheet::HELP_BASE, IDD_KV_WORKFLOW_SHEET,
                                       kWorkflowSheetHelpTable);

}  // namespace

// The sheet owns its pages: they are created here and deleted in the destructor, and the base
// class gets only pointers.
KvWorkflowPropSheet::KvWorkflowPropSheet(UINT nIDCaption, CWnd* pParentWnd)
    : KvBaseTabbedDialog(IDD_KV_WORKFLOW_SHEET, pParentWnd) {
  m_caption.LoadString(nIDCaption);
  // In tab order: general, report users, monitors (both in the edition's
  // templates), image (the origin step's picture), attachments.
  m_pGeneralPage = new KvWflPropGenPg;
  m_pReportUsersPage = new KvReportUsersPage(KvReportUsersBasePage::editionTemplate());
  m_pMonitorsPage = new KvMonitorsPg(KvMonitorsBasePg::editionTemplate());
  m_pImagePage = new KvStepPropImagePage;
  m_pAttachmentsPage = new KvDrafterWflAttachSecurityPage;
  // The order of these calls, not of the creation above, decides the order of the pages.
  addPage(m_pGeneralPage);
  addPage(m_pReportUsersPage);
  addPage(m_pMonitorsPage);
  addPage(m_pImagePage);
  addPage(m_pAttachmentsPage);
}

// The base class destructor runs after this body, when the pages no longer exist.
KvWorkflowPropSheet::~KvWorkflowPropSheet() {
  delete m_pAttachmentsPage;
  delete m_pImagePage;
  delete m_pMonitorsPage;
  delete m_pReportUsersPage;
  delete m_pGeneralPage;
}

// A null node is allowed and passes null step data to the attachments page.
void KvWorkflowPropSheet::setOrgStepNode(KvUIWflOrgStep* pNode) {
  m_pOrgNode = pNode;
  m_pImagePage->setNode(pNode);
  m_pAttachmentsPage->setStepData(pNode != nullptr ? pNode->getStepData() : nullptr);
}

// The image page gets no root, as it works from the node given to setOrgStepNode. Call both
// setters before the sheet opens: the general page reads its root while it initialises.
void KvWorkflowPropSheet::setRoot(KvRoot* pRoot) {
  m_pRoot = pRoot;
  m_pGeneralPage->setRoot(pRoot);
  m_pReportUsersPage->setRoot(pRoot);
  m_pMonitorsPage->setRoot(pRoot);
  m_pAttachmentsPage->setRoot(pRoot);
}

// The local object spans the whole base call. Its destructor also ends the bracket when a page
// throws, before OnCmdMsg catches the failure.
BOOL KvWorkflowPropSheet::applyPages() {
  // The pages write on every apply; the document is marked only when that
  // changed the workflow.
  KvSheetApply apply;
  return KvBaseTabbedDialog::applyPages();
}

// The caption was loaded in the constructor but can be set only now that the window exists.
BOOL KvWorkflowPropSheet::OnInitDialog() {
  KvBaseTabbedDialog::OnInitDialog();
  ModifyStyleEx(0, WS_EX_CONTEXTHELP);
  SetWindowText(m_caption);
  return TRUE;
}

// Button commands are routed through here, so a document failure thrown by a page while applying
// ends as a message box instead of leaving the sheet. The error code doubles as the string
// resource of the text. Whatever the handler had still to do is skipped, and FALSE is returned.
// Other exceptions pass through.
BOOL KvWorkflowPropSheet::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  try {
    return KvBaseTabbedDialog::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
  } catch (KvOdmaException& e) {
    AfxMessageBox(static_cast<UINT>(e.getErrorCode()), MB_OK);
    return FALSE;
  }
}

// Passes the active page's help id along, so the Help button can follow the visible page.
void KvWorkflowPropSheet::OnHelp() { kWorkflowSheetHelp.onSheetHelpCommand(this, getActivePageHelpId()); }

BOOL KvWorkflowPropSheet::OnHelpInfo(HELPINFO* pHelpInfo) { return kWorkflowSheetHelp.onHelpInfo(pHelpInfo); }

void KvWorkflowPropSheet::OnContextMenu(CWnd* pWnd, CPoint) { kWorkflowSheetHelp.onContextMenu(pWnd); }
