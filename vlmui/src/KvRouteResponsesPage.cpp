// KvRouteResponsesPage: the responses that select a route out of a user
// step.
#include "vlmui/KvRouteResponsesPage.h"

#include <vector>

#include "canvas/KvUIWflRoute.h"
#include "vlmui/KvContextHelp.h"
#include "vlmui/KvStdResponses.h"
#include "vlmui/KvWinApp.h"
#include "xebase/foundation/KvUtil.h"
#include "xebase/model/KvTwayRouteData.h"
#include "xebase/model/KvUserStepData.h"

// Splits a user step's responses over two list boxes: those still available and those that select
// this route. setRoute has to come before the page's window is created, because OnInitDialog fills
// both lists from the pointers it stores. The buttons and double clicks move entries between the
// lists through moveSelected, and the route's record stays as it was until OnOK writes the chosen
// list back.
IMPLEMENT_DYNAMIC(KvRouteResponsesPage, KvPropertyPage)

BEGIN_MESSAGE_MAP(KvRouteResponsesPage, KvPropertyPage)
  ON_BN_CLICKED(IDC_KV_ROUTE_ADD, OnAdd)
  ON_BN_CLICKED(IDC_KV_ROUTE_REMOVE, OnRemove)
  ON_LBN_SELCHANGE(IDC_KV_ROUTE_AVAILABLE, OnAvailableSelChange)
  ON_LBN_SELCHANGE(IDC_KV_ROUTE_CHOSEN, OnChosenSelChange)
  ON_LBN_DBLCLK(IDC_KV_ROUTE_AVAILABLE, OnAdd)
  ON_LBN_DBLCLK(IDC_KV_ROUTE_CHOSEN, OnRemove)
  ON_COMMAND(ID_HELP, OnHelp)
  ON_MESSAGE(WM_HELPHITTEST, OnHelpHitTest)
  ON_WM_HELPINFO()
  ON_WM_CONTEXTMENU()
END_MESSAGE_MAP()

namespace {

const DWORD kRouteHelpTable[] = {
    IDC_KV_ROUTE_AVAILABLE_LABEL, 612520, IDC_KV_ROUTE_AVAILABLE, 612506, IDC_KV_ROUTE_ADD,    612525,
    IDC_KV_ROUTE_REMOVE,          612526, IDC_KV_ROUTE_CHOSEN_LABEL, 612547, IDC_KV_ROUTE_CHOSEN, 612524,
    0,                            0};
const KvContextHelp kRouteHelp(600000, IDD_KV_ROUTE_RESPONSES, kRouteHelpTable);

}  // namespace

KvRouteResponsesPage::KvRouteResponsesPage() : KvPropertyPage(IDD_KV_ROUTE_RESPONSES) {}

// Returns TRUE only when the route starts at a user step. The pointers are stored in either case,
// and a null route or one without a record leaves m_pSource null, so the later code tests both.
BOOL KvRouteResponsesPage::setRoute(KvUIWflRoute* pRoute) {
  m_pRoute = pRoute;
  KvTwayRouteData* pRecord = pRoute != nullptr ? pRoute->getRouteData() : nullptr;
  m_pSource = pRecord != nullptr ? pRecord->prevStep() : nullptr;
  return m_pSource != nullptr && m_pSource->isUserStepData();
}

void KvRouteResponsesPage::DoDataExchange(CDataExchange* pDX) {
  KvPropertyPage::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_KV_ROUTE_AVAILABLE, m_available);
  DDX_Control(pDX, IDC_KV_ROUTE_CHOSEN, m_chosen);
}

BOOL KvRouteResponsesPage::OnInitDialog() {
  KvPropertyPage::OnInitDialog();
  if (m_pSource != nullptr && m_pSource->isUserStepData()) {
    const CStringArray& offered = static_cast<KvUserStepData*>(m_pSource)->getProperties().getResponses();
    for (int i = 0; i < offered.GetSize(); ++i) m_available.AddString(offered[i]);
  }
  m_chosen.ResetContent();
  // The route's own responses are taken out of the offered ones, so that a response shows on one
  // side only. Offered Yes, No and Maybe with No as the route's own leaves Yes and Maybe
  // available. An own response the step no longer offers is still listed as chosen.
  if (KvTwayRouteData* pRecord = m_pRoute != nullptr ? m_pRoute->getRouteData() : nullptr) {
    const CStringArray& own = pRecord->getResponses();
    for (int i = 0; i < own.GetSize(); ++i) {
      m_chosen.AddString(own[i]);
      // The helper compares case as well; FindStringExact alone would take "yes" for "Yes" and
      // remove the wrong entry.
      int found = kvFindExactString(m_available, own[i]);
      if (found >= 0) m_available.DeleteString(found);
    }
  }
  if (createFont(this, &m_font)) {
    m_available.SetFont(&m_font);
    m_chosen.SetFont(&m_font);
  }
  updateButtons();
  return TRUE;
}

void KvRouteResponsesPage::markModified(BOOL bModified) {
  // The page keeps its own copy of the flag because OnOK decides by it whether there is anything
  // to write.
  m_bModified = bModified;
  SetModified(bModified);
}

void KvRouteResponsesPage::moveSelected(CListBox& from, CListBox& to) {
  int count = from.GetSelCount();
  if (count > 0) {
    std::vector<int> selected(static_cast<size_t>(count));
    // The message returns the number of indexes copied, or LB_ERR, which is -1 and makes the loop
    // below run zero times.
    count = static_cast<int>(
        from.SendMessage(LB_GETSELITEMS, static_cast<WPARAM>(count), reinterpret_cast<LPARAM>(selected.data())));
    // From the highest index down, since deleting a row shifts the ones after it. With rows 1 and
    // 3 selected, 3 goes first and 1 is still the right index afterwards.
    for (int i = count - 1; i >= 0; --i) {
      CString text;
      from.GetText(selected[static_cast<size_t>(i)], text);
      from.DeleteString(selected[static_cast<size_t>(i)]);
      to.AddString(text);
    }
  }
  updateButtons();
  markModified(TRUE);
}

void KvRouteResponsesPage::updateButtons() {
  // Read before any button is disabled, as a disabled window can't keep the keyboard focus. The
  // handles are compared, not the CWnd pointers, because MFC may return a temporary object for a
  // window.
  CWnd* pFocus = GetFocus();
  struct Side {
    CListBox& list;
    int button;
    CListBox& other;
  } sides[] = {{m_available, IDC_KV_ROUTE_ADD, m_chosen}, {m_chosen, IDC_KV_ROUTE_REMOVE, m_available}};
  for (Side& side : sides) {
    CWnd* pButton = GetDlgItem(side.button);
    if (pButton == nullptr) continue;
    BOOL bAny = side.list.GetSelCount() > 0;
    // A button about to be disabled gives the focus to the other list.
    if (!bAny && pFocus != nullptr && pFocus->m_hWnd == pButton->m_hWnd) side.other.SetFocus();
    pButton->EnableWindow(bAny);
  }
}

void KvRouteResponsesPage::OnAdd() { moveSelected(m_available, m_chosen); }

void KvRouteResponsesPage::OnRemove() { moveSelected(m_chosen, m_available); }

void KvRouteResponsesPage::OnAvailableSelChange() {
  // Index -1 clears the whole selection of a multiple-selection list. Only one side then has a
  // selection, so only its button is enabled. SetSel sends no LBN_SELCHANGE, so the two handlers
  // don't call each other.
  m_chosen.SetSel(-1, FALSE);
  updateButtons();
}

void KvRouteResponsesPage::OnChosenSelChange() {
  m_available.SetSel(-1, FALSE);
  updateButtons();
}

void KvRouteResponsesPage::OnOK() {
  // The document is marked only when the route's responses really changed.
  KvSheetApply apply;
  // A page that was never shown has no list to read, and one without changes leaves the record and
  // the document alone. Clearing the flag below makes a repeated OnOK skip this block.
  if (m_bModified && m_hWnd != nullptr && m_pRoute != nullptr && m_pRoute->getRouteData() != nullptr) {
    CStringArray& responses = m_pRoute->getRouteData()->getResponses();
    responses.RemoveAll();
    int count = m_chosen.GetCount();
    // Sized before the loop, because GetText writes straight into the array's elements.
    responses.SetSize(count);
    for (int i = 0; i < count; ++i) m_chosen.GetText(i, responses[i]);
    markModified(FALSE);
    KvWinApp::markDocumentModified();
    // Comes last, when the record already holds the new responses.
    m_pRoute->createResponseList();
  }
  KvPropertyPage::OnOK();
}

void KvRouteResponsesPage::OnHelp() { kRouteHelp.onHelpCommand(this); }

LRESULT KvRouteResponsesPage::OnHelpHitTest(WPARAM, LPARAM) { return kRouteHelp.dialogContext(); }

BOOL KvRouteResponsesPage::OnHelpInfo(HELPINFO* pHelpInfo) { return kRouteHelp.onHelpInfo(pHelpInfo); }

void KvRouteResponsesPage::OnContextMenu(CWnd* pWnd, CPoint) { kRouteHelp.onContextMenu(pWnd); }
