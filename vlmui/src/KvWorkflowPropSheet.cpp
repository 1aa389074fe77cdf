// KvWorkflowPropSheet: a workflow's pages, and the document failures they
// raise while applying.
#include "vlmui/KvWorkflowPropSheet.h"

#include "canvas/KvUIWflStep.h"
#include "vlmui/KvContextHelp.h"
#include "vlmui/KvWinApp.h"
#include "xebase/foundation/KvException32.h"

IMPLEMENT_DYNAMIC(KvWorkflowPropSheet, KvBaseTabbedDialog)

BEGIN_MESSAGE_MAP(KvWorkflowPropSheet, KvBaseTabbedDialog)
  ON_COMMAND(ID_HELP, OnHelp)
  ON_WM_HELPINFO()
  ON_WM_CONTEXTMENU()
END_MESSAGE_MAP()

namespace {

const DWORD kWorkflowSheetHelpTable[] = {IDOK, 500001, IDCANCEL, 500002, ID_APPLY_NOW, 512321, ID_HELP, 557670, 0, 0};
const KvContextHelp kWorkflowSheetHelp(KvWorkflowPropSheet::HELP_BASE, IDD_KV_WORKFLOW_SHEET,
                                       kWorkflowSheetHelpTable);

}  // namespace

KvWorkflowPropSheet::KvWorkflowPropSheet(UINT nIDCaption, CWnd* pParentWnd)
    : KvBaseTabbedDialog(IDD_KV_WORKFLOW_SHEET, pParentWnd) {
  m_caption.LoadString(nIDCaption);
}

KvWorkflowPropSheet::~KvWorkflowPropSheet() = default;

void KvWorkflowPropSheet::setOrgStepNode(KvUIWflOrgStep* pNode) { m_pOrgNode = pNode; }

void KvWorkflowPropSheet::setRoot(KvRoot* pRoot) { m_pRoot = pRoot; }

BOOL KvWorkflowPropSheet::applyPages() {
  // The pages write on every apply; the document is marked only when that
  // changed the workflow.
  KvSheetApply apply;
  return KvBaseTabbedDialog::applyPages();
}

BOOL KvWorkflowPropSheet::OnInitDialog() {
  KvBaseTabbedDialog::OnInitDialog();
  ModifyStyleEx(0, WS_EX_CONTEXTHELP);
  SetWindowText(m_caption);
  return TRUE;
}

BOOL KvWorkflowPropSheet::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  try {
    return KvBaseTabbedDialog::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
  } catch (KvOdmaException& e) {
    AfxMessageBox(static_cast<UINT>(e.getErrorCode()), MB_OK);
    return FALSE;
  }
}

void KvWorkflowPropSheet::OnHelp() { kWorkflowSheetHelp.onSheetHelpCommand(this, getActivePageHelpId()); }

BOOL KvWorkflowPropSheet::OnHelpInfo(HELPINFO* pHelpInfo) { return kWorkflowSheetHelp.onHelpInfo(pHelpInfo); }

void KvWorkflowPropSheet::OnContextMenu(CWnd* pWnd, CPoint) { kWorkflowSheetHelp.onContextMenu(pWnd); }
