// KvUserStepPropSheet: a user step's pages and what the sheet adds to
// their apply.
#include "vlmui/KvUserStepPropSheet.h"

#include "canvas/KvUIWflStep.h"
#include "vlmui/KvAttachSecurityPage.h"
#include "vlmui/KvContextHelp.h"
#include "vlmui/KvDeadlinePage.h"
#include "vlmui/KvSelectAgentPage.h"
#include "vlmui/KvStepPropGeneralPage.h"
#include "vlmui/KvStepPropImagePage.h"
#include "vlmui/KvStepPropResponsesPage.h"
#include "vlmui/KvWinApp.h"
#include "xebase/model/KvStepData.h"
#include "xebase/model/KvUserStepData.h"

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
  // In tab order: general (the partner edition's template in that
  // edition), image, responses, deadline, agent, attachment security.
  m_pGeneralPage = new KvStepPropGeneralPage(KvStepPropGeneralPage::editionTemplate());
  m_pImagePage = new KvStepPropImagePage;
  m_pResponsesPage = new KvStepPropResponsesPage;
  m_pDeadlinePage = new KvDeadlinePage;
  m_pAgentPage = new KvSelectStepAgentPage;
  m_pAttachSecurityPage = new KvAttachSecurityPage;
  addPage(m_pGeneralPage);
  addPage(m_pImagePage);
  addPage(m_pResponsesPage);
  addPage(m_pDeadlinePage);
  addPage(m_pAgentPage);
  addPage(m_pAttachSecurityPage);
}

KvUserStepPropSheet::~KvUserStepPropSheet() {
  delete m_pAttachSecurityPage;
  delete m_pAgentPage;
  delete m_pDeadlinePage;
  delete m_pResponsesPage;
  delete m_pImagePage;
  delete m_pGeneralPage;
}

KvStepData* KvUserStepPropSheet::stepData() const { return m_pNode != nullptr ? m_pNode->getStepData() : nullptr; }

void KvUserStepPropSheet::setStepNode(KvUIWflUserStep* pNode) {
  m_pNode = pNode;
  m_pGeneralPage->setNode(pNode);
  m_pImagePage->setNode(pNode);
  KvStepData* pStep = stepData();
  auto* pUserStep = pStep != nullptr && pStep->isUserStepData() ? static_cast<KvUserStepData*>(pStep) : nullptr;
  m_pResponsesPage->setUserStep(pUserStep);
  m_pDeadlinePage->setDeadline(pUserStep != nullptr ? &pUserStep->getProperties().getDeadline() : nullptr);
  m_pAgentPage->setAgentItem(pStep != nullptr ? &pStep->getAgentItem() : nullptr);
  m_pAttachSecurityPage->setStepData(pStep);
}

void KvUserStepPropSheet::setRoot(KvRoot* pRoot) {
  m_pGeneralPage->setRoot(pRoot);
  m_pAttachSecurityPage->setRoot(pRoot);
}

void KvUserStepPropSheet::setRoutePruner(std::function<void(KvTwayRouteData&)> pruner) {
  m_pResponsesPage->setRoutePruner(std::move(pruner));
}

BOOL KvUserStepPropSheet::applyPages() {
  // The document is marked once, and only when the apply changed the step.
  KvSheetApply apply;
  BOOL bStillModified = KvBaseTabbedDialog::applyPages();
  // The general page shows the step's picture again itself when it is next
  // shown (the image page may have changed it).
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
