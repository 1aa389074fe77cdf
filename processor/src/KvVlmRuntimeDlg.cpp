/*
 * Runs the dialog in which a participant works on one item and decides how to leave it: kept for
 * later, completed or handed on. Cancel, OK and Reassign meet in exitTaskway with modes 0, 1 and
 * 2, which makes the checks, stores what the pages hold and calls the runtime control; the window
 * is destroyed only when it answers TRUE. m_busy keeps the commands from overlapping and m_exiting
 * guards the exit itself. The state of the snapshot, shared by title, buttons and exit, decides
 * what can still be done with the item.
 */
#include "KvVlmRuntimeDlg.h"

#include "CVlmRuntimeApp.h"
#include "KvAgentsPage.h"
#include "KvWorkItemAttachmentsPage.h"
#include "KvInfoPage.h"
#include "KvReassignDlg.h"
#include "KvWorkItemProgressPage.h"
#include "KvWorkItemResponsePage.h"
#include "odma/KvOdmaMgr.h"
#include "processor/KvOleAutoObject.h"
#include "support/xecommon.h"
#include "vlmui/KvWorkflowBeingSent.h"
#include "xebase/foundation/KvUtil.h"
#include "xebase/mail/KvMailMgr.h"
#include "xebase/mail/KvMessage.h"
#include "afx/afxmodule.h"
#include "xebase/model/KvAlarmNotice.h"
#include "xebase/model/KvOrgStepData.h"
#include "xebase/model/KvOrgStepProperties.h"
#include "xebase/model/KvRTUserProperties.h"
#include "xebase/model/KvRuntimeRoot.h"
#include "xebase/model/KvSnapShot.h"
#include "xebase/model/KvUserStepData.h"
#include "xebase/store/KvRuntimeControl.h"

namespace {

constexpr UINT IDD_WORK_ITEM = 14001;
constexpr UINT IDC_ICON = 14035;
constexpr UINT IDC_SUBJECT = 14037;
constexpr UINT IDC_ORIGINATOR = 14039;
constexpr UINT IDC_SENT = 14041;
constexpr UINT IDC_DUE = 14043;
constexpr UINT IDC_PRIORITY = 14045;
constexpr UINT IDC_INSTRUCTIONS = 14048;
constexpr UINT IDC_REASSIGN = 14049;
constexpr UINT IDC_STATUS = 14050;
constexpr UINT IDC_MAIL_ORIGINATOR = 14051;
constexpr UINT IDC_HELP_BUTTON = 14092;
constexpr UINT IDI_OPEN = 14026, IDI_OPEN_COLLECTOR = 14030;
constexpr UINT IDI_COMPLETED = 14025, IDI_COMPLETED_COLLECTOR = 14031;
constexpr UINT IDI_REASSIGNED = 14032, IDI_REASSIGNED_BY_TRACKER = 14029;
constexpr UINT IDS_TITLE = 10039;
constexpr UINT IDS_LOW = 10035, IDS_NORMAL = 10036, IDS_HIGH = 10037;
constexpr UINT IDS_MAIL_CANCELLED = 10055;
constexpr UINT IDS_REASSIGN_NOT_SENT = 11716;
constexpr UINT IDS_ORIGINATOR_SUBJECT = 11718;
constexpr UINT IDS_NO_DEADLINE = 11759;
constexpr UINT IDS_COMPLETED = 11761;
constexpr UINT IDS_REASSIGNED = 11762;
constexpr UINT IDS_REASSIGNED_BY_TRACKER = 11802;
constexpr UINT IDS_COLLECTOR = 11763;
constexpr UINT IDS_STILL_WAITING = 14101;
constexpr DWORD HELP_WORK_ITEM = 3014001;

HICON loadIcon(UINT id) { return LoadIconA(AfxGetResourceHandle(), MAKEINTRESOURCE(id)); }

// What handing the item on changes in the participant's entry (its snapshot
// and the user added below it), kept so that a hand-over that was not sent
// can be taken back and the item stays the participant's.
class KvHandOverUndo {
 public:
  explicit KvHandOverUndo(KvRuntimeRoot& instance) : m_user(instance.getCurRuntimeUser()) {
    if (!m_user) return;
    // The count marks the boundary: with 2 users before and 3 after, restore removes index 2 and
    // leaves 0 and 1.
    m_children = m_user->getNextCount();
    if (KvSnapShot* snapshot = m_user->getSnapShot()) {
      m_hadSnapshot = TRUE;
      m_instructions = snapshot->getInstructions();
      m_doneTime = snapshot->getDoneTime();
      m_state = snapshot->getState();
    }
  }
  void restore() {
    if (!m_user) return;
    while (m_user->getNextCount() > m_children) {
      // Taken from the end so that the remaining indexes hold, and detached before the delete so
      // that the list keeps no dangling pointer.
      KvRTUserProperties* added = m_user->getNext(m_user->getNextCount() - 1);
      m_user->detachNextRuntimeUser(added);
      delete added;
    }
    KvSnapShot* snapshot = m_user->getSnapShot();
    if (!m_hadSnapshot) {
      m_user->setSnapShot(nullptr);
    } else if (snapshot) {
      snapshot->setInstructions(m_instructions);
      snapshot->setDoneTime(m_doneTime);
      snapshot->setState(m_state);
    }
  }

 private:
  KvRTUserProperties* m_user;
  int m_children = 0;
  BOOL m_hadSnapshot = FALSE;
  CString m_instructions;
  CTime m_doneTime;
  LONG m_state = KvSnapShot::OPEN;
};

}  // namespace

BEGIN_MESSAGE_MAP(KvVlmRuntimeDlg, KvTrackedItemDlg)
  ON_WM_DESTROY()
  ON_COMMAND(IDC_REASSIGN, OnReassign)
  ON_COMMAND(IDC_MAIL_ORIGINATOR, OnMailOriginator)
  ON_COMMAND(IDC_HELP_BUTTON, OnHelpButton)
  ON_COMMAND(IDOK, OnOK)
  ON_COMMAND(IDCANCEL, OnCancel)
  ON_MESSAGE(KV_NOTIFY_COMMENTS, OnRefreshComments)
  ON_MESSAGE(KV_NOTIFY_RESPONSE, OnRefreshResponse)
  ON_MESSAGE(KV_NOTIFY_ATTACHMENTS, OnRefreshAttachments)
END_MESSAGE_MAP()

KvVlmRuntimeDlg::KvVlmRuntimeDlg(KvRuntimeRoot* instance, int openedValue, CWnd* parent)
    : KvTrackedItemDlg(IDD_WORK_ITEM, instance, openedValue, "TASKRUN", parent) {}

// The dialog owns its pages, also those whose template did not load and that were never added; a
// page not created is null. Normally runs from PostNcDestroy, after the windows have gone.
KvVlmRuntimeDlg::~KvVlmRuntimeDlg() {
  delete m_responsePage;
  delete m_attachmentsPage;
  delete m_progressPage;
  delete m_previousUsersPage;
  delete m_agentsPage;
}

void KvVlmRuntimeDlg::DoDataExchange(CDataExchange* pDX) {
  KvBaseTabbedDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_ICON, m_iconField);
  DDX_Control(pDX, IDC_SUBJECT, m_subjectField);
  DDX_Control(pDX, IDC_ORIGINATOR, m_originatorField);
  DDX_Control(pDX, IDC_SENT, m_sentField);
  DDX_Control(pDX, IDC_DUE, m_dueField);
  DDX_Control(pDX, IDC_PRIORITY, m_priorityField);
  DDX_Control(pDX, IDC_INSTRUCTIONS, m_instructionsField);
}

BOOL KvVlmRuntimeDlg::OnInitDialog() {
  createPages();
  KvBaseTabbedDialog::OnInitDialog();
  openItemWindow(IDS_TITLE);
  setHeaderFonts();
  // fillHeader may enable Reassign from the step's properties; updateTitleAndIcon must follow,
  // since it switches the button off again for a collector or an item no longer open.
  fillHeader();
  // The attachments page checks documents in and out through the
  // document-management connection.
  CString odmaMessage;
  if (!KvOdmaMgr::connect(odmaMessage, this) && !odmaMessage.IsEmpty())
    CVlmRuntimeApp::get()->showMessage(this, odmaMessage, 0);
  updateTitleAndIcon();
  return TRUE;
}

void KvVlmRuntimeDlg::setHeaderFonts() {
  if (!createFont(this, &m_font)) return;
  for (UINT id : {IDC_SUBJECT, IDC_ORIGINATOR, IDC_SENT, IDC_DUE, IDC_PRIORITY, IDC_INSTRUCTIONS})
    if (CWnd* field = GetDlgItem(id)) field->SetFont(&m_font);
}

void KvVlmRuntimeDlg::fillHeader() {
  if (!m_instance) return;
  if (KvOrgStepProperties* org = m_instance->getOrgStepProp()) {
    m_subjectField.SetWindowText(org->getSubject());
    m_originatorField.SetWindowText(org->getOriginator().getAuthoredName());
  }
  auto* step = m_instance->getCurUserStepData();
  if (step) {
    m_instructionsField.SetWindowText(step->getProperties().getInstructions());
    CString priority;
    switch (step->getProperties().getDeadline().getPriority()) {
      case 1: priority = loadText(IDS_NORMAL); break;
      case 2: priority = loadText(IDS_HIGH); break;
      default: priority = loadText(IDS_LOW); break;
    }
    m_priorityField.SetWindowText(priority);
    GetDlgItem(IDC_REASSIGN)->EnableWindow(step->getProperties().canDelegate());
    GetDlgItem(IDC_STATUS)->EnableWindow(step->getProperties().canSeeStatus());
  }
  CString due = loadText(IDS_NO_DEADLINE);
  if (KvAlarmNotice* alarm = m_instance->getCurAlarmNotice()) cTimeToCString(alarm->getDueTime(), due);
  m_dueField.SetWindowText(due);
  CString sent;
  KvOrgStepData* org = m_instance->getOrgStepData();
  // The time sent is the done time of the originator's own step; without that snapshot the field
  // stays empty.
  if (KvSnapShot* first = org ? org->getSnapShot() : nullptr) cTimeToCString(first->getDoneTime(), sent);
  m_sentField.SetWindowText(sent);
}

void KvVlmRuntimeDlg::createPages() {
  // Pages receive the address of m_font, not a finished font: setHeaderFonts creates it later in
  // OnInitDialog. A page whose template fails to load is kept but not added.
  m_responsePage = new KvWorkItemResponsePage(m_instance, &m_font);
  if (m_responsePage->loadTemplate(MAKEINTRESOURCE(14002))) addPage(m_responsePage);
  m_attachmentsPage = new KvWorkItemAttachmentsPage;
  m_attachmentsPage->setData(&m_font, m_instance, m_stepData, m_snapshot);
  if (m_attachmentsPage->loadTemplate(MAKEINTRESOURCE(14003))) addPage(m_attachmentsPage);
  // The agents page works on the step data's own agent item by address, so the step data must
  // outlive it.
  if (m_stepData) {
    m_agentsPage = new KvWorkItemAgentsPage;
    m_agentsPage->setAgentItem(&m_stepData->getAgentItem(), &m_font, m_snapshot, m_instance);
    if (m_agentsPage->loadTemplate(MAKEINTRESOURCE(IDD_AGENTS_PAGE))) addPage(m_agentsPage);
  }
  m_progressPage = new KvWorkItemProgressPage;
  m_progressPage->init(m_instance, &m_font);
  if (m_progressPage->loadTemplate(MAKEINTRESOURCE(11214))) addPage(m_progressPage);
  if (KvWorkItemPrevUsersPage::hasPreviousUsers(m_stepData)) {
    m_previousUsersPage = new KvWorkItemPrevUsersPage;
    m_previousUsersPage->init(m_instance, m_stepData, &m_font);
    if (m_previousUsersPage->loadTemplate(MAKEINTRESOURCE(14005))) addPage(m_previousUsersPage);
  }
}

void KvVlmRuntimeDlg::updateTitleAndIcon() {
  if (!m_snapshot || !m_stepData) return;
  BOOL collector = m_stepData->isCollector();
  CString suffix;
  UINT icon = collector ? IDI_OPEN_COLLECTOR : IDI_OPEN;
  switch (m_snapshot->getState()) {
    case KvSnapShot::COMPLETED:
      suffix = loadText(IDS_COMPLETED);
      icon = collector ? IDI_COMPLETED_COLLECTOR : IDI_COMPLETED;
      GetDlgItem(IDOK)->EnableWindow(FALSE);
      GetDlgItem(IDC_REASSIGN)->EnableWindow(FALSE);
      break;
    case KvSnapShot::HANDED_ON: {
      // The first user the item went to tells whether the status tracker
      // handed it on.
      KvRTUserProperties* user = m_instance ? m_instance->getCurRuntimeUser() : nullptr;
      BOOL byTracker = user && user->getNextCount() > 0 && user->getNext(0)->isReassignByTracker();
      suffix = loadText(byTracker ? IDS_REASSIGNED_BY_TRACKER : IDS_REASSIGNED);
      icon = byTracker ? IDI_REASSIGNED_BY_TRACKER : IDI_REASSIGNED;
      GetDlgItem(IDOK)->EnableWindow(FALSE);
      GetDlgItem(IDC_REASSIGN)->EnableWindow(FALSE);
      break;
    }
    default:
      if (collector) GetDlgItem(IDC_REASSIGN)->EnableWindow(FALSE);
      break;
  }
  CString title;
  // Builds on the title openItemWindow has set, so this runs once after it. A completed collector
  // ends up as the title, a space, the collector text, then " - " and the completed text.
  GetWindowText(title);
  if (collector) title += " " + loadText(IDS_COLLECTOR);
  if (!suffix.IsEmpty()) title += " - " + suffix;
  SetWindowText(title);
  m_iconField.SetIcon(loadIcon(icon));
}

void KvVlmRuntimeDlg::OnCancel() {
  if (m_busy || m_exiting) return;
  // This Cancel serves the close request. Left set, the flag would make a later endBusy close an
  // item the user went on with after a failed suspend.
  m_closeRequested = FALSE;
  m_busy = TRUE;
  trace("%s: OnCancel (before exitTaskway) [%s]\r\n");
  BOOL left = exitTaskway(0);
  writeDebugLog(DBG_TRACE, "TASKRUN: OnCancel (after exitTaskway = %d) [%s]\r\n", left, static_cast<LPCTSTR>(m_key));
  m_busy = FALSE;
  if (!left) return;
  trace("%s: OnCancel (Before DestroyWindow) [%s]\r\n");
  // Must stay last: PostNcDestroy deletes this object during the call.
  DestroyWindow();
}

void KvVlmRuntimeDlg::OnOK() {
  if (completeWorkItem()) DestroyWindow();
}

BOOL KvVlmRuntimeDlg::completeWorkItem() {
  if (m_busy || m_exiting) return FALSE;
  m_busy = TRUE;
  BOOL result = FALSE;
  KvMailMgr mail;
  UINT error = 0;
  CVlmRuntimeApp* app = CVlmRuntimeApp::get();
  if (!mail.isMailRunning(error, app->isInteractive())) {
    if (error != IDS_MAIL_CANCELLED) app->showMessageId(this, error, MB_ICONSTOP);
  } else if (!m_responsePage || m_responsePage->checkResponseSelected()) {
    result = exitTaskway(1);
  }
  // The item is already left, so endBusy must not post another close for a window the caller is
  // about to destroy.
  if (result) m_closeRequested = FALSE;
  endBusy();
  return result;
}

BOOL KvVlmRuntimeDlg::confirmWaitingStep() {
  // TRUE means go on: the question is asked only while the step still waits for more.
  if (!m_stepData || !m_stepData->waitForMoreTway()) return TRUE;
  return CVlmRuntimeApp::get()->showMessageId(this, IDS_STILL_WAITING, MB_YESNO | MB_ICONQUESTION) == IDYES;
}

// Leaves the item: mode 0 suspends it for later, 1 completes it, 2 hands it to another user. TRUE
// tells the caller to destroy the window; FALSE means that a check refused, something was not
// stored or sent, or an exception was caught, and the dialog stays. Callers set m_busy and test
// m_exiting first.
BOOL KvVlmRuntimeDlg::exitTaskway(int mode) {
  BOOL result = TRUE;
  if (!m_exiting) {
    // The flags and the partner edition's bit are cleared however the
    // leave ends: a refusal, or an error of the store or the mail system.
    m_exiting = TRUE;
    KvWorkflowBeingSent beingSent(KvWorkflowBeingSent::LEAVING_WORK_ITEM, KvMailMgr::isQuillPostMail());
    trace("%s: exitTaskway (starting) [%s]\r\n");
    try {
      UpdateData(TRUE);
      if (m_instance) m_instance->keepInDatabase(m_keepInDatabase);
      KvRuntimeControl control;
      // An item already completed or handed on is only suspended, whatever the mode: it meets no
      // checks and is not routed a second time.
      if (m_snapshot && m_snapshot->getState() != KvSnapShot::OPEN) {
        closeStatusTrackApp();
        trace("%s: exitTaskway (suspendTaskway) [%s]\r\n");
        if (m_instance) control.suspendTaskway(*m_instance);
        trace("%s: exitTaskway (OnOK) [%s]\r\n");
        applyPages();
      } else {
        // Cancel skips the checks. For the other modes the chain stops at the first refusal, so
        // the waiting question is not put to a wrong user and the attachments are not examined
        // after a No.
        if (mode != 0) {
          KvMailMgr mail;
          result = mail.isSameUser(CVlmRuntimeApp::get()->isInteractive()) && confirmWaitingStep() &&
                   (!m_attachmentsPage || (m_attachmentsPage->checkFilesExist() && m_attachmentsPage->canLeave(FALSE)));
        }
        if (result && mode == 2) {
          // reassignWorkItem calls updateSnapshot itself, after the new user has been chosen, so
          // this branch does not do it as well.
          result = reassignWorkItem(control);
        } else if (result) {
          applyPages();
          trace("%s: exitTaskway (updateSnapshot) [%s]\r\n");
          // A completion whose attachments were not written is not routed on.
          if (!updateSnapshot(mode == 1) && mode == 1) result = FALSE;
        }
        if (result) {
          if (m_instance) {
            closeStatusTrackApp();
            if (mode == 0) {
              trace("%s: exitTaskway (suspendTaskway) [%s]\r\n");
              control.suspendTaskway(*m_instance);
            } else {
              // Reached by mode 2 too, once reassignTaskway has succeeded. 0 means not completed
              // and turns the answer to FALSE.
              result = control.completeTaskway(*m_instance) != 0;
              // Not sent: the item stays open here, to be completed again.
              if (!result && m_snapshot) m_snapshot->setState(KvSnapShot::OPEN);
            }
          }
        }
      }
    } catch (CException* e) {
      // The item stays as it was stored; the user hears what went wrong.
      trace("%s: exitTaskway (failed) [%s]\r\n");
      // Mode 1 only: what reassignTaskway changed before an exception has been taken back in
      // reassignWorkItem.
      if (m_snapshot && mode == 1) m_snapshot->setState(KvSnapShot::OPEN);
      if (CVlmRuntimeApp::get()->isInteractive()) e->ReportError(MB_ICONSTOP);
      e->Delete();
      result = FALSE;
    }
    m_exiting = FALSE;
  }
  if (result) {
    trace("%s: exitTaskway (closeStatusTrackApp) [%s]\r\n");
    // When the tracker was closed further up, this returns at once because its handle was cleared
    // then.
    closeStatusTrackApp();
  }
  trace("%s: exitTaskway (exit) [%s]\r\n");
  return result;
}

// Chooses the new user, stores the pages, then sends, in that order, so that each early return
// leaves the item open here. A hand-over fails in two ways: by an exception, rethrown to
// exitTaskway, or by a 0 result, reported here.
BOOL KvVlmRuntimeDlg::reassignWorkItem(KvRuntimeControl& control) {
  if (!m_instance) return FALSE;
  UINT templateId = isQuillPost5() ? KvReassignDlg::IDD_REASSIGN_PARTNER : KvReassignDlg::IDD_REASSIGN;
  KvReassignDlg dialog(templateId, this, KvReassignDlg::MODE_REASSIGN);
  // A cancelled choice changes nothing: the snapshot keeps its texts and
  // the status tracker stays open.
  if (dialog.DoModal() != IDOK) return FALSE;
  trace("%s: exitTaskway (updateSnapshot) [%s]\r\n");
  // A step whose attachments were not written is not handed on.
  if (!updateSnapshot(FALSE)) return FALSE;
  closeStatusTrackApp();
  ShowWindow(SW_HIDE);
  // Recorded after updateSnapshot and before reassignTaskway, so restore returns to the entry as
  // the user last stored it, without the hand-over.
  KvHandOverUndo undo(*m_instance);
  BOOL sent = FALSE;
  try {
    sent = control.reassignTaskway(dialog.getNewUserName(), dialog.getNewUserAddress(), dialog.m_note,
                                   *m_instance) != 0;
  } catch (CException*) {
    undo.restore();
    // A failing save here must not replace the first exception, which is the one exitTaskway
    // reports.
    try {
      control.saveTaskway(*m_instance);
    } catch (CException* again) {
      again->Delete();
    }
    ShowWindow(SW_SHOW);
    // Passes on the same exception object; exitTaskway deletes it, so it must not be deleted here.
    throw;
  }
  if (sent) return TRUE;
  // Not (or not wholly) sent: the item stays here, open, as it is stored
  // again, and the user hears of it.
  trace("%s: exitTaskway (reassign not sent) [%s]\r\n");
  // Restored before the save, or the store would hold a hand-over that was not sent.
  undo.restore();
  control.saveTaskway(*m_instance);
  ShowWindow(SW_SHOW);
  CVlmRuntimeApp::get()->showMessageId(this, IDS_REASSIGN_NOT_SENT, MB_ICONSTOP);
  return FALSE;
}

BOOL KvVlmRuntimeDlg::updateSnapshot(BOOL complete) {
  BOOL saved = !m_attachmentsPage || m_attachmentsPage->saveChanges(complete);
  // A completion is not recorded over attachments that were not written.
  if (!saved && complete) return FALSE;
  // When complete is FALSE the response is still recorded after a failed attachment save, and the
  // FALSE result leaves it to the caller whether to go on: exitTaskway does for mode 0,
  // reassignWorkItem does not.
  if (m_responsePage) m_responsePage->saveToSnapshot(complete);
  return saved;
}

LRESULT KvVlmRuntimeDlg::OnRefreshComments(WPARAM, LPARAM) {
  if (m_responsePage && m_responsePage->GetSafeHwnd()) m_responsePage->refreshComments();
  return 0;
}

LRESULT KvVlmRuntimeDlg::OnRefreshResponse(WPARAM, LPARAM) {
  if (m_responsePage && m_responsePage->GetSafeHwnd()) m_responsePage->showSnapshotResponse();
  return 0;
}

LRESULT KvVlmRuntimeDlg::OnRefreshAttachments(WPARAM, LPARAM) {
  if (m_attachmentsPage) m_attachmentsPage->reloadAttachments();
  return 0;
}

void KvVlmRuntimeDlg::OnReassign() {
  if (m_busy || m_exiting) return;
  m_busy = TRUE;
  BOOL left = FALSE;
  {
    CWaitCursor wait;
    left = exitTaskway(2);
  }
  endBusy();
  if (!left) return;
  // A hand-over does not go through applyPages; the pages are told to cancel instead.
  for (int i = 0; i < getPageCount(); ++i) getPage(i)->OnCancel();
  DestroyWindow();
}

void KvVlmRuntimeDlg::OnMailOriginator() {
  if (m_busy || m_exiting || !m_instance) return;
  // Shuts out OK, Cancel and Reassign while the message is sent; a close request in that time is
  // posted again by endBusy.
  m_busy = TRUE;
  if (KvOrgStepProperties* org = m_instance->getOrgStepProp()) {
    KvMailMgr mail;
    KvMessage message;
    CString subject;
    m_subjectField.GetWindowText(subject);
    message.to(org->getOriginator().getAuthoredName(), org->getOriginator().getEmailAddress());
    message.subject(loadText(IDS_ORIGINATOR_SUBJECT) + subject);
    message.m_sendDialog = TRUE;
    message.send();
  }
  endBusy();
}

void KvVlmRuntimeDlg::OnHelpButton() { WinHelp(HELP_WORK_ITEM, HELP_CONTEXT); }

void KvVlmRuntimeDlg::OnDestroy() {
  trace("%s: OnDestroy (before HELP_QUIT) [%s]\r\n");
  trace("%s: OnDestroy (before KvBaseTabbedDialog::OnDestroy) [%s]\r\n");
  // The object is deleted later, in PostNcDestroy, so the key can still be traced after the base
  // call.
  KvBaseTabbedDialog::OnDestroy();
  trace("%s: OnDestroy (after KvBaseTabbedDialog::OnDestroy) [%s]\r\n");
}
