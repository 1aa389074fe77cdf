/*
 * Runs the dialog for a report: it builds the attachments and agents pages, fills the header from
 * the originating step, and on leaving either completes the report or keeps it for later. OnOK()
 * and OnCancel() both go through exitReport(), and they destroy the window only when it answers
 * TRUE. m_busy and m_exiting keep a second OK or Cancel from starting while one is still running.
 * The state of the snapshot decides the icon, whether OK is enabled and which way exitReport()
 * takes.
 */
#include "KvReportDlg.h"

#include "CVlmRuntimeApp.h"
#include "KvAgentsPage.h"
#include "KvDimmedAttachmentPage.h"
#include "odma/KvOdmaMgr.h"
#include "processor/KvOleAutoObject.h"
#include "support/xecommon.h"
#include "vlmui/KvContextHelp.h"
#include "xebase/foundation/KvUtil.h"
#include "xebase/mail/KvMailMgr.h"
#include "xebase/model/KvOrgStepData.h"
#include "xebase/model/KvOrgStepProperties.h"
#include "xebase/model/KvRuntimeRoot.h"
#include "xebase/model/KvSnapShot.h"
#include "xebase/model/KvStepData.h"
#include "xebase/store/KvRuntimeControl.h"

namespace {

constexpr UINT IDC_ICON = 14035;
constexpr UINT IDC_SUBJECT = 14037;
constexpr UINT IDC_ORIGINATOR = 14039;
constexpr UINT IDC_SENT = 14041;
constexpr UINT IDC_STATUS = 14050;
constexpr UINT IDC_HELP_BUTTON = 14092;
constexpr UINT IDI_REPORT_OPEN = 14028, IDI_REPORT_DONE = 14027;
constexpr UINT IDS_TITLE = 10040;
constexpr UINT IDS_MAIL_CANCELLED = 10055;
constexpr UINT IDS_COMPLETED = 11761;
constexpr UINT IDS_STILL_WAITING = 14101;
constexpr UINT IDS_REPORT_NOT_SAVED = 14117;

// Pairs of control id and help topic, closed by 0, 0; the rows are wrapped without regard to the
// pairs, so count in twos when editing. A label and its field share a topic, as 14036 and the
// subject do.
const DWORD kHelpTable[] = {IDC_ICON, 3114035, 14036,    3114037, IDC_SUBJECT,     3114037, 14038,
                            3114039,  IDC_ORIGINATOR,    3114039, 14040,           3114041, IDC_SENT,
                            3114041,  IDCANCEL,          3100002, IDOK,            3100001, IDC_STATUS,
                            3114050,  IDC_HELP_BUTTON,   3114092, 0,               0};
const KvContextHelp kHelp(3100000, KvReportDlg::IDD, kHelpTable);

}  // namespace

BEGIN_MESSAGE_MAP(KvReportDlg, KvTrackedItemDlg)
  ON_COMMAND(IDC_HELP_BUTTON, OnHelpButton)
  ON_COMMAND(IDOK, OnOK)
  ON_COMMAND(IDCANCEL, OnCancel)
  ON_MESSAGE(KV_NOTIFY_ATTACHMENTS, OnRefreshAttachments)
  ON_WM_HELPINFO()
  ON_WM_CONTEXTMENU()
END_MESSAGE_MAP()

KvReportDlg::KvReportDlg(KvRuntimeRoot* instance, int openedValue, CWnd* parent)
    : KvTrackedItemDlg(IDD, instance, openedValue, "KvReportDlg", parent) {}

// The pages stay owned by this class even after addPage(). m_agentsPage is null when there was no
// step data, which delete accepts.
KvReportDlg::~KvReportDlg() {
  delete m_attachmentsPage;
  delete m_agentsPage;
}

void KvReportDlg::DoDataExchange(CDataExchange* pDX) {
  KvTrackedItemDlg::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_SUBJECT, m_subjectField);
  DDX_Control(pDX, IDC_SENT, m_sentField);
  DDX_Control(pDX, IDC_ORIGINATOR, m_originatorField);
  DDX_Control(pDX, IDC_STATUS, m_statusButton);
  DDX_Control(pDX, IDC_ICON, m_iconField);
}

BOOL KvReportDlg::OnInitDialog() {
  // The attachments page checks documents in and out through the
  // document-management connection; it is made before the pages.
  BOOL connected = KvOdmaMgr::connect(m_odmaMessage, this);
  // The pages are given the address of m_font here, before setHeaderFonts() creates the font. The
  // header is filled after the base OnInitDialog(), whose data exchange attaches the field
  // members, and updateTitleAndIcon() follows openItemWindow() because it appends to the title
  // already in the window.
  createPages();
  KvTrackedItemDlg::OnInitDialog();
  openItemWindow(IDS_TITLE);
  setHeaderFonts();
  fillHeader();
  updateTitleAndIcon();
  // Shown last, once the dialog is complete. A failed connection that left no message text is
  // passed over silently.
  if (!connected && !m_odmaMessage.IsEmpty()) CVlmRuntimeApp::get()->showMessage(this, m_odmaMessage, 0);
  return TRUE;
}

void KvReportDlg::setHeaderFonts() {
  // If the font cannot be created, the fields keep the font of the dialog.
  if (!createFont(this, &m_font)) return;
  for (UINT id : {IDC_SUBJECT, IDC_ORIGINATOR, IDC_SENT})
    if (CWnd* field = GetDlgItem(id)) field->SetFont(&m_font);
}

void KvReportDlg::fillHeader() {
  if (!m_instance) return;
  if (KvOrgStepProperties* org = m_instance->getOrgStepProp()) {
    m_subjectField.SetWindowText(org->getSubject());
    m_originatorField.SetWindowText(org->getOriginator().getAuthoredName());
  }
  CString sent;
  KvOrgStepData* org = m_instance->getOrgStepData();
  // The sent time is the done time of the originating step's snapshot. Without that step or
  // snapshot the field is set to empty text.
  if (KvSnapShot* first = org ? org->getSnapShot() : nullptr) cTimeToCString(first->getDoneTime(), sent);
  m_sentField.SetWindowText(sent);
}

void KvReportDlg::createPages() {
  m_attachmentsPage = new KvReportAttachmentsPage(m_odmaMessage);
  m_attachmentsPage->setData(&m_font, m_instance);
  // A page whose template does not load is not added to the dialog, but the object remains and is
  // still used for its attachments by exitReport().
  if (m_attachmentsPage->loadTemplate(MAKEINTRESOURCE(KvReportAttachmentsPage::IDD_REPORT_ATTACHMENTS)))
    addPage(m_attachmentsPage);
  if (!m_stepData) return;
  m_agentsPage = new KvAgentsPage;
  m_agentsPage->setAgentItem(&m_stepData->getAgentItem(), &m_font, m_snapshot, m_instance);
  if (m_agentsPage->loadTemplate(MAKEINTRESOURCE(IDD_AGENTS_PAGE))) addPage(m_agentsPage);
}

void KvReportDlg::updateTitleAndIcon() {
  UINT icon = IDI_REPORT_OPEN;
  // Any state other than OPEN counts as done: OK is disabled and the title "Report", for example,
  // becomes "Report - " plus the completed text. Without a snapshot the report is shown as open.
  if (m_snapshot && m_snapshot->getState() != KvSnapShot::OPEN) {
    icon = IDI_REPORT_DONE;
    GetDlgItem(IDOK)->EnableWindow(FALSE);
    CString title;
    GetWindowText(title);
    SetWindowText(title + " - " + loadText(IDS_COMPLETED));
  }
  m_iconField.SetIcon(LoadIconA(AfxGetResourceHandle(), MAKEINTRESOURCE(icon)));
}

void KvReportDlg::OnOK() {
  // Messages can still arrive while a prompt or the store is at work, so a second OK or Cancel is
  // dropped here.
  if (m_exiting || m_busy) return;
  m_busy = TRUE;
  KvMailMgr mail;
  UINT error = 0;
  CVlmRuntimeApp* app = CVlmRuntimeApp::get();
  BOOL left = FALSE;
  if (!mail.isMailRunning(error, app->isInteractive())) {
    // The code for a cancelled mail start is the one that brings no message; the report simply
    // stays open.
    if (error != IDS_MAIL_CANCELLED) app->showMessageId(this, error, MB_ICONSTOP);
  } else {
    left = exitReport(TRUE);
  }
  if (left) m_closeRequested = FALSE;
  endBusy();
  // Destroying the window comes last, after endBusy(), because nothing here may use the dialog
  // once it has gone.
  if (left) DestroyWindow();
}

void KvReportDlg::OnCancel() {
  if (m_exiting || m_busy) return;
  m_closeRequested = FALSE;
  m_busy = TRUE;
  BOOL left = exitReport(FALSE);
  m_busy = FALSE;
  // A report that could not be stored stays open: the user has been told,
  // and closing would lose what the report holds of this session.
  if (left) DestroyWindow();
}

// Answers TRUE when the window may go. A call made while another is running does none of the
// leaving work and still answers TRUE, so callers must test m_exiting first, as OnOK() and
// OnCancel() do.
BOOL KvReportDlg::exitReport(BOOL complete) {
  BOOL result = TRUE;
  BOOL told = FALSE;
  if (!m_exiting) {
    m_exiting = TRUE;
    trace("%s: exitReport (starting) [%s]\r\n");
    try {
      KvRuntimeControl control;
      if (m_snapshot && m_snapshot->getState() != KvSnapShot::OPEN) {
        // Done before: nothing to complete, it is only kept.
        closeStatusTrackApp();
        if (m_instance) result = control.suspendTaskway(*m_instance) != 0;
        applyPages();
      } else {
        if (complete) {
          // These checks come before anything is changed, and the first refusal skips the rest:
          // the mail user must be the same, the user must agree if more is awaited, and the
          // attachments page must allow leaving. Keeping the report for later needs none of them.
          KvMailMgr mail;
          result = mail.isSameUser(CVlmRuntimeApp::get()->isInteractive());
          if (result && m_stepData && m_stepData->waitForMoreTway())
            result = CVlmRuntimeApp::get()->showMessageId(this, IDS_STILL_WAITING, MB_YESNO | MB_ICONQUESTION) ==
                     IDYES;
          if (result && m_attachmentsPage) result = m_attachmentsPage->canLeave(FALSE);
        }
        if (result) {
          UpdateData(TRUE);
          if (complete) {
            applyPages();
          } else {
            // Keeping the report calls OnCancel on each page instead of applying it.
            for (int i = 0; i < getPageCount(); ++i) getPage(i)->OnCancel();
          }
          if (m_snapshot) {
            // The done time is set in both cases, the COMPLETED state on completion alone. It is
            // set before the attachments and the item are stored, so each failure after this point
            // has to put the state back to OPEN.
            m_snapshot->setDoneTime(CTime::GetCurrentTime());
            if (complete) m_snapshot->setState(KvSnapShot::COMPLETED);
          }
          // A report whose attachments were not written is not completed.
          if (m_attachmentsPage && !m_attachmentsPage->saveChanges(complete) && complete) {
            if (m_snapshot) m_snapshot->setState(KvSnapShot::OPEN);
            result = FALSE;
          }
          if (result && m_instance) {
            closeStatusTrackApp();
            if (complete) {
              // Marked to be kept before completeTaskway() runs, the same order as in
              // KvOleAutoRuntimeWorkflow::completeOrSuspend().
              m_instance->keepInDatabase(TRUE);
              result = control.completeTaskway(*m_instance) != 0;
              // Not sent: the report stays open here, to be completed again.
              if (!result && m_snapshot) m_snapshot->setState(KvSnapShot::OPEN);
            } else {
              result = control.suspendTaskway(*m_instance) != 0;
            }
          }
        }
      }
    } catch (CException* e) {
      // The report stays as it was stored; the user hears what went wrong.
      trace("%s: exitReport (failed) [%s]\r\n");
      // An exception may come after the state was set to COMPLETED; without this the dialog would
      // treat an unsent report as done at the next attempt.
      if (m_snapshot && complete) m_snapshot->setState(KvSnapShot::OPEN);
      if (CVlmRuntimeApp::get()->isInteractive()) e->ReportError(MB_ICONSTOP);
      e->Delete();
      result = FALSE;
      // Set even when no message was shown because the program is not interactive, so the text
      // below does not follow an exception.
      told = TRUE;
    }
    m_exiting = FALSE;
    // Limited to keeping the report: a FALSE on completion may be the user's own No to the
    // question above, which needs no error message.
    if (!result && !complete && !told) {
      // Keeping the report failed in the store: the user hears of it and
      // the dialog stays, where it used to close as if all was kept.
      trace("%s: exitReport (not saved) [%s]\r\n");
      CVlmRuntimeApp::get()->showMessageId(this, IDS_REPORT_NOT_SAVED, MB_ICONSTOP);
    }
  }
  // Also covers the way out without an instance, where the calls above were skipped.
  if (result) closeStatusTrackApp();
  return result;
}

void KvReportDlg::OnHelpButton() { kHelp.onHelpCommand(this); }

LRESULT KvReportDlg::OnRefreshAttachments(WPARAM, LPARAM) {
  // Lets a change made from outside the page show up in an open dialog; without the page there is
  // nothing to reload.
  if (m_attachmentsPage) m_attachmentsPage->reloadAttachments();
  return 0;
}

BOOL KvReportDlg::OnHelpInfo(HELPINFO* pHelpInfo) { return kHelp.onHelpInfo(pHelpInfo); }

void KvReportDlg::OnContextMenu(CWnd* pWnd, CPoint) { kHelp.onContextMenu(pWnd); }
