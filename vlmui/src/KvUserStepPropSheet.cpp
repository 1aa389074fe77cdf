// KvUserStepPropSheet: a user step's pages and what the sheet adds to
// their apply.
#include "vlmui/KvUserStepPropSheet.h"

#include "canvas/KvUIWflStep.h"
#include "vlmui/KvContextHelp.h"
#include "vlmui/KvWinApp.h"
#include "xebase/model/KvStepData.h"

IMPLEMENT_DYNAMIC(KvUserStepPropSheet, KvBaseTabbedDialog)

BEGIN_MESSAGE_MAP(KvUserStepPropSheet, KvBaseTabbedDialog)
  ON_COMMAND(ID_HELP, OnHelp)
  ON_WM_HELPINFO()
  ON_WM_CONTEXTMENU()
END_MESSAGE_MAP()

namespace {

const DWORD kUserStepSheetHelpTable[] = {IDOK, 400001, IDCANCEL, 400002, ID_APPLY_NOW, 412321, ID_HELP, 457670, 0, 0};
const KvContextHelp kUserStepSheetHelp(KvUserStepPropSheet::HELP_BASE, IDD_KV_USER_STEP_SHEET,
                                       kUserStepSheetHelpTable);

}  // namespace

KvUserStepPropSheet::KvUserStepPropSheet(UINT nIDCaption, CWnd* pParentWnd)
    : KvBaseTabbedDialog(IDD_KV_USER_STEP_SHEET, pParentWnd) {
  m_caption.LoadString(nIDCaption);
  m_pAgentPage = new KvSelectStepAgentPage;
  addPage(m_pAgentPage);
}

KvUserStepPropSheet::~KvUserStepPropSheet() { delete m_pAgentPage; }

KvStepData* KvUserStepPropSheet::stepData() const { return m_pNode != nullptr ? m_pNode->getStepData() : nullptr; }

void KvUserStepPropSheet::setStepNode(KvUIWflUserStep* pNode) {
  m_pNode = pNode;
  KvStepData* pStep = stepData();
  m_pAgentPage->setAgentItem(pStep != nullptr ? &pStep->getAgentItem() : nullptr);
}

void KvUserStepPropSheet::setRoot(KvRoot*) {}

BOOL KvUserStepPropSheet::applyPages() {
  // The document is marked once, and only when the apply changed the step.
  KvSheetApply apply;
  BOOL bStillModified = KvBaseTabbedDialog::applyPages();
  // The agent chosen on the agent page goes into the step on every apply,
  // shown or not; the page may hold the step's own item.
  KvStepData* pStep = stepData();
  if (pStep != nullptr && m_pAgentPage->getAgentItem() != nullptr)
    pStep->getAgentItem().setAgentItem(*m_pAgentPage->getAgentItem());
  return bStillModified;
}

BOOL KvUserStepPropSheet::OnInitDialog() {
  KvBaseTabbedDialog::OnInitDialog();
  ModifyStyleEx(0, WS_EX_CONTEXTHELP);
  SetWindowText(m_caption);
  return TRUE;
}

void KvUserStepPropSheet::OnOK() {
  KvBaseTabbedDialog::OnOK();
  // A page that refused its data keeps the sheet open, and the step still
  // waits for its properties: only OK that ends the sheet confirms it.
  if (!updateApplyNow() && m_pNode != nullptr) m_pNode->setRecordFlag(0);
}

void KvUserStepPropSheet::OnHelp() { kUserStepSheetHelp.onSheetHelpCommand(this, getActivePageHelpId()); }

BOOL KvUserStepPropSheet::OnHelpInfo(HELPINFO* pHelpInfo) { return kUserStepSheetHelp.onHelpInfo(pHelpInfo); }

void KvUserStepPropSheet::OnContextMenu(CWnd* pWnd, CPoint) { kUserStepSheetHelp.onContextMenu(pWnd); }
