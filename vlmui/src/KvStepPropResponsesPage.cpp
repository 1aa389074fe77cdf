// KvStepPropResponsesPage: a user step's responses and the standard
// responses they may come from.
#include "vlmui/KvStepPropResponsesPage.h"

#include <vector>

#include "vlmui/KvContextHelp.h"
#include "vlmui/KvStdResponses.h"
#include "vlmui/KvWinApp.h"
#include "xebase/foundation/KvLogger.h"
#include "xebase/foundation/KvObjArray.h"
#include "xebase/foundation/KvUtil.h"
#include "xebase/model/KvTwayRouteData.h"
#include "xebase/model/KvUserStepData.h"

// Lets the user move responses between a step's box and the standard box, or type new ones, and
// writes both back on apply. The button handlers change only the boxes and m_taken, which records
// the standard responses now standing on the step's side. OnOK writes the step's responses if they
// changed, prunes its next routes to match, stores the standard list and fills both boxes again.
// The standard box must be filled before loadStepList runs, because that takes the step's
// responses out of it.
IMPLEMENT_DYNCREATE(KvStepPropResponsesPage, KvBaseTabbedDialogPage)

namespace {

// Pairs of control ID and help context, closed by 0, 0. Each context is the ID plus the 400000
// given to kHelp: 12546 goes with 412546.
const DWORD kHelpTable[] = {12546, 412546, 12506, 412506, 12525, 412525, 12526, 412526, 12547, 412547,
                            12524, 412524, 12548, 412548, 12528, 412528, 12529, 412529, 0,     0};
const KvContextHelp kHelp(400000, IDD_KV_STEP_RESPONSES, kHelpTable);

// The match is CString's ==, so case counts: "Yes" does not match "yes".
bool holds(const CStringArray& list, const CString& text) {
  for (INT_PTR i = 0; i < list.GetSize(); ++i)
    if (list[i] == text) return true;
  return false;
}

// Takes out the first match alone; a text that is absent leaves the list unchanged.
void removeFrom(CStringArray& list, const CString& text) {
  for (INT_PTR i = 0; i < list.GetSize(); ++i)
    if (list[i] == text) {
      list.RemoveAt(i);
      return;
    }
}

// The indexes of the list's selected items, first to last.
std::vector<int> selectedItems(CListBox& list) {
  // GetSelCount gives LB_ERR (-1) for a single-selection list, and LB_GETSELITEMS can fail the
  // same way; both end as an empty vector, not a negative size.
  int count = list.GetSelCount();
  std::vector<int> items(count > 0 ? count : 0);
  if (count > 0)
    count = static_cast<int>(list.SendMessage(LB_GETSELITEMS, static_cast<WPARAM>(count),
                                              reinterpret_cast<LPARAM>(items.data())));
  items.resize(count > 0 ? count : 0);
  return items;
}

// The route record keeps only the responses its source step offers.
void pruneRecord(KvTwayRouteData& route, const CStringArray& offered) {
  CStringArray& responses = route.getResponses();
  // Backwards, because RemoveAt shifts the later elements: with A, B, C and only B offered, C goes
  // at 2, B stays at 1 and A goes at 0.
  for (INT_PTR i = responses.GetSize() - 1; i >= 0; --i)
    if (!holds(offered, responses[i])) responses.RemoveAt(i);
}

}  // namespace

BEGIN_MESSAGE_MAP(KvStepPropResponsesPage, KvBaseTabbedDialogPage)
  ON_BN_CLICKED(IDC_KV_RESPONSE_ADD_TYPED, OnAddTyped)
  ON_BN_CLICKED(IDC_KV_RESPONSE_ADD_SELECTED, OnAddSelected)
  ON_BN_CLICKED(IDC_KV_RESPONSE_REMOVE, OnRemove)
  ON_LBN_DBLCLK(IDC_KV_STD_RESPONSES, OnAddSelected)
  ON_LBN_DBLCLK(IDC_KV_STEP_RESPONSES, OnRemove)
  ON_LBN_SELCHANGE(IDC_KV_STD_RESPONSES, OnStdSelChange)
  ON_LBN_SELCHANGE(IDC_KV_STEP_RESPONSES, OnStepSelChange)
  ON_EN_CHANGE(IDC_KV_RESPONSE_EDIT, OnEditChange)
  ON_BN_CLICKED(ID_HELP, OnHelp)
  ON_MESSAGE(WM_HELPHITTEST, OnHelpHitTest)
  ON_WM_HELPINFO()
  ON_WM_CONTEXTMENU()
END_MESSAGE_MAP()

KvStepPropResponsesPage::KvStepPropResponsesPage(UINT nIDTemplate) : KvBaseTabbedDialogPage(nIDTemplate) {}

BOOL KvStepPropResponsesPage::OnInitDialog() {
  // Holds off OnEditChange and OnOK until the controls are subclassed and filled.
  m_bInitialised = FALSE;
  KvBaseTabbedDialogPage::OnInitDialog();
  m_stepList.SubclassDlgItem(IDC_KV_STEP_RESPONSES, this);
  m_stdList.SubclassDlgItem(IDC_KV_STD_RESPONSES, this);
  m_edit.SubclassDlgItem(IDC_KV_RESPONSE_EDIT, this);
  // A response as long as the standard list takes, and the Return key.
  m_edit.LimitText(kKvMaxStdResponseLength + 2);
  if (createFont(this, &m_font)) {
    m_stepList.SetFont(&m_font);
    m_stdList.SetFont(&m_font);
    m_edit.SetFont(&m_font);
  }
  CStringArray standard;
  kvLoadStdResponses(standard);
  for (INT_PTR i = 0; i < standard.GetSize(); ++i) m_stdList.AddString(standard[i]);
  loadStepList();
  m_bInitialised = TRUE;
  return TRUE;
}

// Rebuilds the step's box and m_taken from the step's data, not from the screen. A response also
// found in the standard box moves from there to m_taken; one not found is the step's alone, and
// OnRemove will ask about it. With no step, both end empty.
void KvStepPropResponsesPage::loadStepList() {
  m_stepList.ResetContent();
  m_taken.RemoveAll();
  if (m_pStep != nullptr) {
    const CStringArray& responses = m_pStep->getProperties().getResponses();
    for (INT_PTR i = 0; i < responses.GetSize(); ++i) {
      m_stepList.AddString(responses[i]);
      int at = kvFindExactString(m_stdList, responses[i]);
      if (at >= 0) {
        m_stdList.DeleteString(static_cast<UINT>(at));
        m_taken.Add(responses[i]);
      }
    }
  }
  updateButtons();
}

// FALSE for a duplicate keeps OnAddTyped from marking the page as changed. A typed text that is
// also standard leaves the standard box for m_taken, as if it had been picked there.
BOOL KvStepPropResponsesPage::addResponse(const CString& text) {
  if (kvFindExactString(m_stepList, text) >= 0) {
    kvShowResponseMessage(IDS_KV_RESPONSE_DUPLICATE, text, MB_OK);
    return FALSE;
  }
  m_stepList.AddString(text);
  int at = kvFindExactString(m_stdList, text);
  if (at >= 0) {
    m_stdList.DeleteString(static_cast<UINT>(at));
    m_taken.Add(text);
  }
  return TRUE;
}

// m_bChanged is what OnOK tests before it rewrites the step's responses.
void KvStepPropResponsesPage::edited() {
  m_bChanged = TRUE;
  setModified(TRUE);
}

void KvStepPropResponsesPage::OnAddTyped() {
  CString text;
  m_edit.GetWindowText(text);
  if (text.IsEmpty()) return;
  if (addResponse(text)) edited();
  m_edit.SetWindowText("");
  m_typedBefore.Empty();
  updateButtons();
}

void KvStepPropResponsesPage::OnAddSelected() {
  std::vector<int> selected = selectedItems(m_stdList);
  if (selected.empty()) return;
  // Last to first, so that a deletion does not move the items still to come: with 1 and 3
  // selected, deleting 1 first would leave the old 3 at 2.
  for (auto it = selected.rbegin(); it != selected.rend(); ++it) {
    CString text;
    m_stdList.GetText(*it, text);
    m_stdList.DeleteString(static_cast<UINT>(*it));
    m_taken.Add(text);
    if (kvFindExactString(m_stepList, text) < 0) m_stepList.AddString(text);
  }
  edited();
  updateButtons();
}

void KvStepPropResponsesPage::OnRemove() {
  std::vector<int> selected = selectedItems(m_stepList);
  if (selected.empty()) return;
  for (auto it = selected.rbegin(); it != selected.rend(); ++it) {
    CString text;
    m_stepList.GetText(*it, text);
    // A response taken from the standard list goes back without a question. For another the user
    // decides whether it becomes standard; whatever the answer, it leaves the step below.
    if (holds(m_taken, text)) {
      removeFrom(m_taken, text);
      m_stdList.AddString(text);
    } else if (kvShowResponseMessage(IDS_KV_ADD_TO_STANDARD, text, MB_YESNO | MB_ICONQUESTION) == IDYES) {
      if (kvFindExactString(m_stdList, text) >= 0)
        kvShowResponseMessage(IDS_KV_RESPONSE_DUPLICATE, text, MB_OK);
      else
        m_stdList.AddString(text);
    }
    m_stepList.DeleteString(static_cast<UINT>(*it));
  }
  edited();
  updateButtons();
}

void KvStepPropResponsesPage::OnStdSelChange() {
  // Clearing the other box keeps Add and Remove from being enabled together. LB_SETSEL sends no
  // LBN_SELCHANGE, so the two handlers do not set each other off.
  m_stepList.SetSel(-1, FALSE);
  updateButtons();
}

void KvStepPropResponsesPage::OnStepSelChange() {
  m_stdList.SetSel(-1, FALSE);
  updateButtons();
}

void KvStepPropResponsesPage::OnEditChange() {
  if (!m_bInitialised) return;
  if (kvReturnTyped(m_edit, m_typedBefore)) OnAddTyped();
  updateButtons();
}

void KvStepPropResponsesPage::updateButtons() {
  struct Rule {
    int button;
    BOOL enabled;
    CWnd* focusTo;
  } const rules[] = {
      {IDC_KV_RESPONSE_ADD_SELECTED, m_stdList.GetSelCount() > 0, &m_stepList},
      {IDC_KV_RESPONSE_REMOVE, m_stepList.GetSelCount() > 0, &m_stdList},
      {IDC_KV_RESPONSE_ADD_TYPED, m_edit.GetWindowTextLength() > 0, &m_edit},
  };
  for (const Rule& rule : rules) {
    CWnd* pButton = GetDlgItem(rule.button);
    if (pButton == nullptr) continue;
    // The focus has to leave a button before it is disabled, or the keyboard would stay with a
    // window that takes no input.
    if (!rule.enabled && GetFocus() == pButton) rule.focusTo->SetFocus();
    pButton->EnableWindow(rule.enabled);
  }
}

// A standard response used by the step is absent from the box but still standard, so m_taken is
// joined on: a box with No and Later and a m_taken with Yes give No, Later, Yes.
void KvStepPropResponsesPage::standardListToStore(CStringArray& list) {
  list.RemoveAll();
  for (int i = 0; i < m_stdList.GetCount(); ++i) {
    CString text;
    m_stdList.GetText(i, text);
    list.Add(text);
  }
  for (INT_PTR i = 0; i < m_taken.GetSize(); ++i)
    if (!holds(list, m_taken[i])) list.Add(m_taken[i]);
}

void KvStepPropResponsesPage::OnOK() {
  if (!m_bInitialised) return;
  if (m_pStep != nullptr) {
    CStringArray& responses = m_pStep->getProperties().getResponses();
    if (m_bChanged) {
      m_bChanged = FALSE;
      setModified(FALSE);
      responses.RemoveAll();
      for (int i = 0; i < m_stepList.GetCount(); ++i) {
        CString text;
        m_stepList.GetText(i, text);
        responses.Add(text);
      }
      documentModified();
    }
    // Pruning runs even when the responses did not change, and only after they are written, since
    // it compares against the step's own array. A pruner that has been set replaces pruneRecord.
    KvObjArray routes;
    m_pStep->getNextRoutes(routes);
    for (INT_PTR i = 0; i < routes.GetSize(); ++i) {
      auto* pRoute = static_cast<KvTwayRouteData*>(routes[i]);
      if (m_pruner)
        m_pruner(*pRoute);
      else
        pruneRecord(*pRoute, responses);
    }
  }
  CStringArray standard;
  standardListToStore(standard);
  try {
    storeStandard(standard);
  } catch (CException* e) {
    // The stored list stays as it was; the step's own responses are applied.
    kvLogger.log("Pgrespon", __LINE__, e, TRUE);
    e->Delete();
  }
  // The standard list as stored, less the step's responses.
  m_stdList.ResetContent();
  for (INT_PTR i = 0; i < standard.GetSize(); ++i) m_stdList.AddString(standard[i]);
  loadStepList();
  KvBaseTabbedDialogPage::OnOK();
}

void KvStepPropResponsesPage::OnCancel() { KvBaseTabbedDialogPage::OnCancel(); }

BOOL KvStepPropResponsesPage::storeStandard(const CStringArray& list) { return kvSaveStdResponses(list); }

void KvStepPropResponsesPage::documentModified() { KvWinApp::markDocumentModified(); }

void KvStepPropResponsesPage::OnHelp() { kHelp.onHelpCommand(this); }

LRESULT KvStepPropResponsesPage::OnHelpHitTest(WPARAM, LPARAM) { return kHelp.dialogContext(); }

BOOL KvStepPropResponsesPage::OnHelpInfo(HELPINFO* pHelpInfo) { return kHelp.onHelpInfo(pHelpInfo); }

void KvStepPropResponsesPage::OnContextMenu(CWnd* pWnd, CPoint) { kHelp.onContextMenu(pWnd); }
