// KvWflPropBaseGenPg and KvWflPropGenPg: the workflow's subject, in-box
// text and description.
#include "vlmui/KvWflPropGenPg.h"

#include "vlmui/KvContextHelp.h"
#include "vlmui/KvWinApp.h"
#include "xebase/foundation/KvUtil.h"
#include "xebase/model/KvOrgStepProperties.h"
#include "xebase/model/KvRoot.h"
#include "xebase/model/KvSnapShot.h"

IMPLEMENT_DYNAMIC(KvWflPropBaseGenPg, KvBaseTabbedDialogPage)
IMPLEMENT_DYNAMIC(KvWflPropGenPg, KvWflPropBaseGenPg)

BEGIN_MESSAGE_MAP(KvWflPropBaseGenPg, KvBaseTabbedDialogPage)
  ON_COMMAND(ID_HELP, OnHelp)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(KvWflPropGenPg, KvWflPropBaseGenPg)
  ON_EN_CHANGE(IDC_KV_WORKFLOW_SUBJECT, OnTextChanged)
  ON_EN_CHANGE(IDC_KV_WORKFLOW_INBOX_TEXT, OnTextChanged)
  ON_EN_CHANGE(IDC_KV_WORKFLOW_DESCRIPTION, OnTextChanged)
  ON_COMMAND(ID_HELP, OnHelp)
  ON_MESSAGE(WM_HELPHITTEST, OnHelpHitTest)
  ON_WM_HELPINFO()
  ON_WM_CONTEXTMENU()
END_MESSAGE_MAP()

namespace {

// The labels share their field's topic.
const DWORD kHelpTable[] = {IDC_KV_WORKFLOW_SUBJECT_LABEL,     511400, IDC_KV_WORKFLOW_SUBJECT,     511400,
                            IDC_KV_WORKFLOW_INBOX_LABEL,       511482, IDC_KV_WORKFLOW_INBOX_TEXT,  511482,
                            IDC_KV_WORKFLOW_DESCRIPTION_LABEL, 511401, IDC_KV_WORKFLOW_DESCRIPTION, 511401,
                            0,                                 0};
const KvContextHelp kHelp(500000, IDD_KV_WORKFLOW_GENERAL, kHelpTable);

// The workflow type of a workflow drawn in the designer.
constexpr LONG kDesignedWorkflow = 2;

}  // namespace

// ---- the shared base ----

KvWflPropBaseGenPg::KvWflPropBaseGenPg(UINT nIDTemplate) : KvBaseTabbedDialogPage(nIDTemplate) {}

// The description is bound here for both classes, so a template handed to this base must contain
// that control; DDX_Control fails without it.
void KvWflPropBaseGenPg::DoDataExchange(CDataExchange* pDX) {
  KvBaseTabbedDialogPage::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_KV_WORKFLOW_DESCRIPTION, m_description);
}

// Neither font nor data is set here; the derived page does that once its own controls are bound.
BOOL KvWflPropBaseGenPg::OnInitDialog() {
  KvBaseTabbedDialogPage::OnInitDialog();
  return TRUE;
}

// A control does not take ownership of its font, so m_font is a member and must live as long as
// the fields use it. m_bFontMade tells the derived page whether it can be used.
void KvWflPropBaseGenPg::setFonts() {
  m_bFontMade = createFont(this, &m_font);
  if (m_bFontMade) m_description.SetFont(&m_font, FALSE);
}

// Without a root or its properties the field is left as it is.
void KvWflPropBaseGenPg::showData() {
  if (m_pRoot == nullptr) return;
  if (KvOrgStepProperties* pProps = m_pRoot->getOrgStepProp()) m_description.SetWindowText(pProps->getGeneralText());
}

void KvWflPropBaseGenPg::onHook() {}

// Takes the help command and does nothing, so it ends here for a page that maps no handler of its
// own.
void KvWflPropBaseGenPg::OnHelp() {}

// ---- the designer's page ----

KvWflPropGenPg::KvWflPropGenPg() : KvWflPropBaseGenPg(IDD_KV_WORKFLOW_GENERAL) {}

void KvWflPropGenPg::DoDataExchange(CDataExchange* pDX) {
  KvWflPropBaseGenPg::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_KV_WORKFLOW_SUBJECT, m_subject);
  DDX_Control(pDX, IDC_KV_WORKFLOW_INBOX_TEXT, m_inboxText);
}

// The root must be set before the dialog opens, since the texts are read from it here. Filling an
// edit field can send EN_CHANGE, which reaches OnTextChanged and marks the page, so the flag is
// cleared last.
BOOL KvWflPropGenPg::OnInitDialog() {
  KvWflPropBaseGenPg::OnInitDialog();
  ModifyStyleEx(0, WS_EX_CONTEXTHELP);
  setFonts();
  showData();
  // Showing the workflow's texts is no change.
  setModified(FALSE);
  return TRUE;
}

// The base class goes first because it makes the font that the other two fields share.
void KvWflPropGenPg::setFonts() {
  KvWflPropBaseGenPg::setFonts();
  if (!m_bFontMade) return;
  m_subject.SetFont(&m_font, FALSE);
  m_inboxText.SetFont(&m_font, FALSE);
}

void KvWflPropGenPg::showData() {
  KvWflPropBaseGenPg::showData();
  if (m_pRoot == nullptr) return;
  if (KvOrgStepProperties* pProps = m_pRoot->getOrgStepProp()) {
    m_subject.SetWindowText(pProps->getSubject());
    m_inboxText.SetWindowText(pProps->getInboxText());
  }
}

// Writes the three fields to the workflow. A page whose window was never created returns at once;
// its fields hold nothing, and writing them would wipe the workflow's texts.
void KvWflPropGenPg::applyWorkflowTexts() {
  if (GetSafeHwnd() == nullptr || !UpdateData(TRUE) || m_pRoot == nullptr) return;
  if (KvOrgStepProperties* pProps = m_pRoot->getOrgStepProp()) {
    CString text;
    m_subject.GetWindowText(text);
    pProps->setSubject(text);
    m_inboxText.GetWindowText(text);
    pProps->setInboxText(text);
    m_description.GetWindowText(text);
    pProps->setGeneralText(text);
  }
  // This and the snapshot comment are set even when the workflow has no properties to take the
  // texts.
  m_pRoot->setTaskwayType(kDesignedWorkflow);
  // The comment is replaced by the resource text at each apply, whatever it held before.
  if (KvSnapShot* pSnapShot = m_pRoot->getOrgStepSnapShot()) {
    CString comment;
    comment.LoadString(IDS_KV_WORKFLOW_ORIGIN_COMMENT);
    pSnapShot->setComments(comment);
  }
  setModified(FALSE);
  // Reported without comparing old and new texts; KvWorkflowPropSheet::applyPages brackets the
  // call with a KvSheetApply.
  KvWinApp::markDocumentModified();
}

// The texts are stored first, while the fields still exist to be read.
void KvWflPropGenPg::OnOK() {
  applyWorkflowTexts();
  KvWflPropBaseGenPg::OnOK();
}

void KvWflPropGenPg::OnTextChanged() { setModified(TRUE); }

void KvWflPropGenPg::OnHelp() { kHelp.onHelpCommand(this); }

// Gives the same dialog context for each point, so the position in the message is ignored.
LRESULT KvWflPropGenPg::OnHelpHitTest(WPARAM, LPARAM) { return kHelp.dialogContext(); }

BOOL KvWflPropGenPg::OnHelpInfo(HELPINFO* pHelpInfo) { return kHelp.onHelpInfo(pHelpInfo); }

void KvWflPropGenPg::OnContextMenu(CWnd* pWnd, CPoint) { kHelp.onContextMenu(pWnd); }
