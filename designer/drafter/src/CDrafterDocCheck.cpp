// The designer's check and send: the commands, the flags that keep a second
// check or send away while one runs, and what the user is told on each way
// out. The check dialog validates and sends; the document decides when.
#include <utility>
#include <vector>

#include "CDrafterApp.h"
#include "CDrafterDoc.h"
#include "CMainFrame.h"
#include "mailbind/xemapi.h"
#include "resource.h"
#include "support/xeprogstart.h"
#include "vlmui/KvCheckWorkflowDialog.h"
#include "xebase/attachments/KvAttachmentHistory.h"
#include "xebase/attachments/KvAttachmentRecord.h"
#include "xebase/mail/KvMailMgr.h"
#include "xebase/model/KvEMailUserInfo.h"
#include "xebase/model/KvRoot.h"
#include "xebase/model/KvSnapShot.h"

namespace {

// The user declined to start mail: nothing more to say.
constexpr UINT IDS_START_DECLINED = 10055;

// A message box owned by the main window and captioned with its title.
void tell(const CString& text, UINT type) {
  CWnd* main = AfxGetMainWnd();
  CString caption;
  if (main != nullptr) main->GetWindowText(caption);
  ::MessageBoxA(main != nullptr ? main->m_hWnd : nullptr, text, caption, type);
}
void tell(UINT id, UINT type) {
  CString text;
  text.LoadString(id);
  tell(text, type);
}

// Runs its work when it goes, on every way out.
template <class Work>
class AtEnd {
 public:
  explicit AtEnd(Work work) : m_work(std::move(work)) {}
  ~AtEnd() { m_work(); }
  AtEnd(const AtEnd&) = delete;
  AtEnd& operator=(const AtEnd&) = delete;

 private:
  Work m_work;
};

// Whether mail runs, asking the user to start it under user control; the
// reason it does not is told (unless the user declined).
BOOL mailRunning(KvMailMgr& mail, BOOL userControl) {
  UINT reason = 0;
  if (mail.isMailRunning(reason, userControl)) return TRUE;
  if (userControl && reason != IDS_START_DECLINED) tell(reason, MB_OK | MB_ICONSTOP);
  return FALSE;
}

}  // namespace

BOOL CDrafterDoc::isUserControl() const {
  CDrafterApp* app = drafterApp();
  return app == nullptr || app->userControl;
}

void CDrafterDoc::setBusy(BOOL bBusy) {
  if (bBusy) {
    if (!locked) {
      checkBusyBeforeLock = checkBusy;
      sendBusyBeforeLock = sendBusy;
      locked = TRUE;
    }
    setCheckBusy(TRUE);
    setSendBusy(TRUE);
    return;
  }
  if (!locked) return;
  locked = FALSE;
  setCheckBusy(checkBusyBeforeLock);
  setSendBusy(sendBusyBeforeLock);
}

CString CDrafterDoc::getTitle() const { return GetTitle(); }

void CDrafterDoc::enableClose(BOOL bEnable) {
  if (auto* frame = dynamic_cast<CMainFrame*>(AfxGetMainWnd())) frame->enableCloseCommand(bEnable);
}

CWnd* CDrafterDoc::getActiveView() const {
  auto* frame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
  return frame != nullptr ? frame->GetActiveView() : nullptr;
}

void CDrafterDoc::OnCheck() { checkCommand(); }

void CDrafterDoc::OnSend() { sendCommand(); }

BOOL CDrafterDoc::checkCommand() {
  // The command is greyed while a check or send runs; a command that comes
  // all the same (posted, or from a nested message loop) is refused.
  if (checkBusy || sendBusy) return FALSE;
  KvMailMgr mail;
  if (!mailRunning(mail, isUserControl())) return FALSE;
  return checkWorkflow(FALSE);
}

BOOL CDrafterDoc::sendCommand() {
  if (checkBusy || sendBusy) return FALSE;
  if (!isPrimaryWorkflowMachine()) {
    if (isUserControl()) tell(IDS_DRAFTER_NOT_PRIMARY, MB_OK | MB_ICONSTOP);
    return FALSE;
  }
  return sendWorkflow();
}

BOOL CDrafterDoc::sendWorkflow() {
  if (sendBusy) return FALSE;
  setSendBusy(TRUE);
  enableClose(FALSE);
  AtEnd done([this] {
    setSendBusy(FALSE);
    enableClose(TRUE);
  });
  KvMailMgr mail;
  if (!mailRunning(mail, isUserControl())) return FALSE;
  KvRoot* root = getRoot();
  if (root == nullptr) return FALSE;

  // A next step is taken only when its route accepts the response given.
  LONG type = root->getTaskwayType();
  root->setTaskwayType(KvRoot::TYPE_DESIGNED);
  KvEMailUserInfo sender;
  ULONG code = mail.mailWhoami(sender);
  if (code != 0) {
    // Nothing can go out without a sender: the user is told the mail
    // system's reason rather than left with nothing.
    if (isUserControl()) {
      CString format, text;
      format.LoadString(IDS_DRAFTER_NO_SENDER);
      text.Format(format, XEMAPIErrorString(code));
      tell(text, MB_OK | MB_ICONSTOP);
    }
    return FALSE;
  }
  // Attachments added on the originator's step go out under the sender.
  std::vector<std::pair<KvAttachmentHistory*, CString>> renamed;
  if (KvSnapShot* origin = root->getOrgStepSnapShot()) {
    for (int i = 0; i < origin->getAttachments().GetSize(); ++i) {
      KvAttachmentRecord* record = origin->getAttachment(i);
      KvAttachmentHistory* last = record != nullptr ? record->getLastHistory() : nullptr;
      if (last == nullptr || last->getState() != Added) continue;
      renamed.emplace_back(last, last->getUserName());
      last->setUserName(sender.getName());
    }
  }
  BOOL sent = checkWorkflow(TRUE);
  // A send that did not go out (and waits for no choice in the check
  // dialog) leaves the workflow as it was.
  if (!sent && !(checkDialog != nullptr && ::IsWindow(checkDialog->m_hWnd))) {
    root->setTaskwayType(type);
    for (auto& [history, user] : renamed) history->setUserName(user);
  }
  return sent;
}

BOOL CDrafterDoc::checkWorkflow(BOOL sendAfter) {
  // One check or send at a time, also one run from the check dialog.
  if (checkBusy || (checkDialog != nullptr && checkDialog->isBusy())) return FALSE;
  setCheckBusy(TRUE);
  AtEnd done([this] { setCheckBusy(FALSE); });
  if (checkDialog == nullptr) checkDialog = new KvCheckWorkflowDialog(*this, AfxGetMainWnd());

  BOOL passed = FALSE;
  if (sendAfter && checkedOK) {
    passed = TRUE;
  } else {
    passed = checkDialog->checkWorkflow(getRoot());
    if (passed) checkedOK = TRUE;
  }
  BOOL userControl = isUserControl();
  if (passed) {
    BOOL result = TRUE;
    if (sendAfter) {
      if (::IsWindow(checkDialog->m_hWnd)) checkDialog->ShowWindow(SW_HIDE);
      checkDialog->setWorkflow(getRoot());
      result = checkDialog->sendWorkflow();
    } else if (userControl) {
      tell(IDS_DRAFTER_VALID, MB_OK | MB_ICONINFORMATION);
    }
    destroyCheckDialog();
    return result;
  }
  if (userControl) {
    if (::IsWindow(checkDialog->m_hWnd)) {
      checkDialog->refresh(FALSE);
      checkDialog->ShowWindow(SW_SHOWNORMAL);
    } else if (checkDialog->Create(IDD_KV_CHECK_WORKFLOW, AfxGetMainWnd())) {
      checkDialog->ShowWindow(SW_SHOW);
    }
    checkedOK = !checkDialog->getProblemList().hasErrors();
    return FALSE;
  }
  // Under automation the findings are read without a window: warnings
  // alone let the workflow go.
  BOOL noError = !checkDialog->getProblemList().loadProblems(checkDialog->getValidation());
  checkedOK = noError;
  BOOL result = noError;
  if (sendAfter && noError) result = checkDialog->sendWorkflow();
  destroyCheckDialog();
  return result;
}

void CDrafterDoc::destroyCheckDialog() {
  KvCheckWorkflowDialog* dialog = checkDialog;
  // A dialog at work is ended by its own run, not from under it.
  if (dialog == nullptr || dialog->isBusy()) return;
  checkDialog = nullptr;
  if (::IsWindow(dialog->m_hWnd)) dialog->DestroyWindow();  // it deletes itself
  else delete dialog;
}
