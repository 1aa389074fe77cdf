/*
 * Turns one command line into one job: registering the classes, serving automation clients without
 * a user, or handling a message and showing its work item. A message start is looked at first, as
 * it may finish the job or leave an id and key behind; openByMode then opens from the mode, file,
 * key or message id kept in the members. The broker knows which process holds a key, so an item
 * already open elsewhere is shown there. ExitInstance gives back what these steps acquired.
 */
#include "CVlmRuntimeApp.h"

#include <cstring>

#include "KvOleAutoRuntimeApp.h"
#include "KvReportDlg.h"
#include "KvVlmRuntimeDlg.h"
#include "KvWflAcceptedDlg.h"
#include "afx/afxmodule.h"
#include "cmdqueue/cmdqueue.h"
#include "odma/KvOdmaMgr.h"
#include "processor/KvOLEWFDriver.h"
#include "processor/KvOLEWorkflowItemDriver.h"
#include "registry/winreg.h"
#include "support/xecommon.h"
#include "support/xelanguage.h"
#include "support/xeprogstart.h"
#include "support/xewindows.h"
#include "xebase/foundation/KvException.h"
#include "xebase/foundation/KvUtil.h"
#include "xebase/mail/KvMailMgr.h"
#include "xebase/model/KvRuntimeRoot.h"
#include "xebase/model/KvRuntimeRootKey.h"
#include "xebase/model/KvStepData.h"
#include "xebase/store/KvRuntimeControl.h"

namespace {

constexpr UINT IDS_OLE_INIT_FAILED = 10200;
constexpr UINT IDS_NO_BROKER_CLASS = 10201;
constexpr UINT IDS_NO_BROKER = 10202;
constexpr UINT IDS_NOT_PRIMARY = 9507;
constexpr UINT IDS_CANNOT_DELEGATE = 9511;
constexpr UINT IDS_MAIL_CANCELLED = 10055;
constexpr UINT IDS_NO_MESSAGE_DATABASE = 8503;
constexpr UINT IDS_ITEM_UNREACHABLE = 10315;
constexpr const char* kShowAcceptedKey = "QPWF\\ShowWflAcceptedDlg";

// The message a refused open shows, by the exception's error code; 0 for
// none.
UINT openFailureMessage(CException* e) {
  auto* error = dynamic_cast<KvException*>(e);
  if (!error) return 0;
  LONG code = error->getErrorCode();
  // The version exception is tested first and leaves for good: code 5710 in it gives 0, and 8508
  // is reached only from a KvTwayGraveMarkerException.
  if (e->IsKindOf(RUNTIME_CLASS(KvArchVersionException))) {
    if (code == 5707 || code == 5708) return 8517;
    if (code == 5709) return 8520;
    return 0;
  }
  if (!e->IsKindOf(RUNTIME_CLASS(KvTwayGraveMarkerException))) return 0;
  switch (code) {
    case 5710: return 8508;
    case 5711: return 8514;
    case 5712: return 8515;
    case 5713: return 8516;
    case 5714: return 8519;
    case 5715: return 8512;
    case 5716: return 8513;
    // A report reassigned or delegated: the library's texts of the codes.
    case 5717:
    case 5718: return static_cast<UINT>(code);
    default: return 0;
  }
}

}  // namespace

CVlmRuntimeApp::CVlmRuntimeApp() : CWinApp("TASKRUN") {}

CVlmRuntimeApp* CVlmRuntimeApp::get() { return static_cast<CVlmRuntimeApp*>(AfxGetApp()); }

void CVlmRuntimeApp::trace(const char* format) {
  writeDebugLog(DBG_TRACE, format, m_lpCmdLine ? m_lpCmdLine : "");
}

BOOL CVlmRuntimeApp::InitInstance() {
  CCommandLineInfo info;
  ParseCommandLine(info);
  // Decided before the language library is loaded, so a missing library does not keep an
  // installation from registering the classes.
  if (info.m_nShellCommand == CCommandLineInfo::AppRegister) {
    // Installation: the program's classes go into the registry, and nothing
    // else happens.
    COleObjectFactory::UpdateRegistryAll();
    return FALSE;
  }
  hideDeliveryTrayIcon();
  // Comes before AfxOleInit, whose failure message is a string of this library.
  if (!loadLanguageLibrary()) return FALSE;
  if (!AfxOleInit()) {
    AfxMessageBox(IDS_OLE_INIT_FAILED);
    return FALSE;
  }
  Enable3dControls();

  if (info.m_bRunEmbedded || info.m_bRunAutomated) {
    // Started for a client: serve it, without a user.
    COleObjectFactory::RegisterAll();
    m_automated = TRUE;
    m_interactive = FALSE;
    AfxOleSetUserCtrl(FALSE);
    writeDebugLog(DBG_TRACE, "taskrun:in automation?\r\n");
    CString error;
    KvOdmaMgr::connect(error, nullptr);
    return TRUE;
  }
  COleObjectFactory::UpdateRegistryAll();
  trace("taskrun - InitInstance [%s]\r\n");
  // Must run before parseCommandLine, which builds on the message id, key and notice flag kept
  // here. TRUE means the command line is already dealt with.
  if (deliverTaskwayObjectInMsg(m_lpCmdLine)) return FALSE;
  if (!parseCommandLine()) return FALSE;

  try {
    m_autoApp = new KvOleAutoRuntimeApp;
    IDispatch* workflow = m_autoApp->openFromCommandLine();
    if (!workflow) return FALSE;
    // Shows this process's dialog, or brings the holder's to the front.
    COleDispatchDriver app(m_autoApp->GetIDispatch(FALSE), FALSE);
    // The id 0x10003 is member 3 one class level up. The driver only borrows the dispatch, so
    // m_autoApp's reference stays for ExitInstance to release.
    app.SetProperty(0x10003, VT_I2, 1);
    workflow->Release();
    // Without a main window of its own, as when another process holds the item, this process ends.
    return m_pMainWnd != nullptr;
  } catch (CException* e) {
    trace("taskrun - InitInstance (caught an exception) [%s]\r\n");
    e->Delete();
    return FALSE;
  }
}

// CWinApp::Run expects a main window and can quit without one; an automation server starts with
// none, so it enters the thread's message loop directly.
int CVlmRuntimeApp::Run() { return m_automated ? CWinThread::Run() : CWinApp::Run(); }

int CVlmRuntimeApp::ExitInstance() {
  trace("taskrun: entering ExitInstance [%s]\r\n");
  // Revoked first, so that no client can have an object made while the members go. Each member may
  // still be null: the class library calls ExitInstance after a failed InitInstance too.
  COleObjectFactory::RevokeAll();
  if (m_autoApp) m_autoApp->InternalRelease();
  m_autoApp = nullptr;
  m_brokerDriver.ReleaseDispatch();
  delete m_instanceKey;
  m_instanceKey = nullptr;
  if (m_resourceLibrary) {
    AfxSetResourceHandle(nullptr);
    FreeLibrary(m_resourceLibrary);
    m_resourceLibrary = nullptr;
  }
  trace("taskrun: ExitInstance (before logoff) [%s]\r\n");
  KvMailMgr::logoff();
  trace("taskrun: ExitInstance (before disconnect) [%s]\r\n");
  KvOdmaMgr::deleteMgr();
  trace("taskrun: leaving ExitInstance [%s]\r\n");
  return CWinApp::ExitInstance();
}

BOOL CVlmRuntimeApp::loadLanguageLibrary() {
  if (m_resourceLibrary) return TRUE;
  m_resourceLibrary = loadProgramLanguage("TR");
  if (!m_resourceLibrary) return FALSE;
  AfxSetResourceHandle(m_resourceLibrary);
  return TRUE;
}

void CVlmRuntimeApp::hideDeliveryTrayIcon() {
  if (HWND delivery = FindWindowA(XE_DELIVERY_CLASS, nullptr)) PostMessageA(delivery, WM_USER + 3, 0, 0);
}

BOOL CVlmRuntimeApp::isExchangeMessaging() {
  // A negative m_exchange means not asked yet; the answer is then kept for the process. Only the
  // text "3" gives TRUE, and a failed read counts as FALSE.
  if (m_exchange < 0) {
    char type[16] = "";
    LONG size = sizeof type;
    m_exchange = RegQueryValueA(HKEY_CLASSES_ROOT, "Velmora1.0\\Messaging\\Type", type, &size) == ERROR_SUCCESS &&
                 std::strcmp(type, "3") == 0;
  }
  return m_exchange;
}

// ---- the command line

BOOL CVlmRuntimeApp::deliverTaskwayObjectInMsg(const char* commandLine) {
  KvMessageStart start = readMessageStart(commandLine);
  if (!start.named) return FALSE;
  m_showAccepted = start.showAccepted;
  // Nothing is left to look up here: mode 1 answers FALSE and goes on to parseCommandLine, other
  // modes end the program.
  if (start.endsAfterMode) return start.mode != 1;
  m_messageId = start.messageId;

  KvRuntimeControl control;
  int delivered = 0;
  KvRuntimeRootKey* key = nullptr;
  if (control.taskwayObjectExist(m_messageId, delivered, &key) != 1) {
    // The local message database cannot be read: the user is told rather
    // than left without a work item and without a word.
    showMessageId(nullptr, IDS_NO_MESSAGE_DATABASE, MB_ICONSTOP);
    return TRUE;
  }
  if (key) {
    m_instanceKey = key;
    key->getKeyString(m_workflowKey);
  }
  // An undelivered message has no item to work on: opening it becomes a queue entry, mode 3
  // deletes the mail message alone, and mode 2 does nothing.
  if (!delivered) {
    if (start.mode == 1) return queueForDelivery();
    if (start.mode == 3) {
      KvMailMgr mail;
      mail.deleteMessage(m_messageId);
    }
    return TRUE;
  }
  if (start.mode == 1) {
    if (m_showAccepted) showAcceptedNotice();
    return FALSE;  // opened as usual
  }
  if (start.mode == 2 || start.mode == 3) delegateOrDelete(start.mode);
  return TRUE;
}

BOOL CVlmRuntimeApp::queueForDelivery() {
  // The queue record holds the id whole or not at all: a shortened id would
  // name another message.
  if (m_messageId.GetLength() >= CMD_MSGID_SIZE) {
    writeDebugLog(DBG_ERROR, "taskrun:deliverTaskwayObjectInMsg, message id too long (%d)\r\n",
                  m_messageId.GetLength());
    return TRUE;
  }
  KvEmailCommand command;
  std::memset(&command, 0, sizeof command);
  command.startMethod = CMD_START_OPEN;
  command.kind = CMD_KIND_READER;
  command.status = CMD_STATUS_NEW;
  std::memcpy(command.msgId, static_cast<LPCTSTR>(m_messageId), static_cast<size_t>(m_messageId.GetLength()));
  // Queued before the delivery program is woken or started, so that it finds the record when it
  // looks.
  enqueueCmd(command);

  const char* delivery = isExchangeMessaging() ? "XCHDROP" : "TASKDROP";
  HWND window = nullptr;
  // Waits at most ten steps for the window, and only while isProcessActive answers 2. On another
  // answer, or when the tries run out, the program is started below.
  for (int tries = 0; tries < 10; ++tries) {
    if ((window = FindWindowA(XE_DELIVERY_CLASS, nullptr)) != nullptr) break;
    if (isProcessActive(delivery) != 2) break;
    waitStep();
  }
  if (window) {
    writeDebugLog(DBG_TRACE, "taskrun:deliverTaskwayObjectInMsg, have to DELIVER this!\r\n");
    PostMessageA(window, WM_DELIVERY_PROCESS_QUEUE, 0, 0);
  } else {
    runProductProgram(delivery);
  }
  return TRUE;
}

void CVlmRuntimeApp::delegateOrDelete(int mode) {
  KvOLEWFDriver database;
  IDispatch* item = nullptr;
  try {
    // A class that cannot be started, an exception and a null answer all leave item null, so one
    // message covers them.
    if (database.CreateDispatch("Velmora.WFDB")) item = database.openWorkflow(m_messageId, 0, 1);
  } catch (CException* e) {
    e->Delete();
  }
  if (!item) {
    // Without the workflow database's object the item cannot be reached:
    // the user hears so instead of nothing.
    showMessageId(nullptr, IDS_ITEM_UNREACHABLE, MB_ICONSTOP);
    return;
  }
  // The driver takes over the item's reference and releases it at the end. It must be the derived
  // driver: its level of 1 turns member 5 into 0x10005, where the plain one would ask for 5.
  KvOLEItemDriver driver(item);
  try {
    if (mode == 3) {
      driver.Delete();
    } else if (driver.getCanDelegate()) {
      driver.Delegate();
    } else {
      showMessageId(nullptr, IDS_CANNOT_DELEGATE, MB_ICONSTOP);
    }
  } catch (CException* e) {
    e->Delete();
  }
}

BOOL CVlmRuntimeApp::parseCommandLine() {
  KvOptions options = readOptions(m_lpCmdLine);
  if (!options.valid) return FALSE;
  m_openMode = options.openMode;
  m_showAccepted = m_showAccepted || options.showAccepted;
  if (options.openMode == OPEN_DELIVER_FILE) m_fileName = options.fileName;
  // An empty key in the options must not wipe out the key found from the message.
  if (options.openMode == OPEN_BY_KEY && !options.workflowKey.IsEmpty()) m_workflowKey = options.workflowKey;
  // Collating needs the message the first pass kept.
  if (options.openMode == OPEN_COLLATE && m_messageId.IsEmpty()) return FALSE;
  return TRUE;
}

// ---- opening

KvRuntimeRoot* CVlmRuntimeApp::openFromKey(const CString& key) {
  m_openMode = OPEN_BY_KEY;
  m_workflowKey = key;
  return openByMode();
}

KvRuntimeRoot* CVlmRuntimeApp::openByMode() {
  // Emptied at each attempt, so a null root with no text here means a silent ending: cancelled
  // mail, an empty name or key, or an exception without a message.
  m_openFailure.Empty();
  CTime now = CTime::GetCurrentTime();
  KvRuntimeControl control;
  KvMailMgr mail;
  UINT error = 0;
  if (!mail.isMailRunning(error, m_interactive)) {
    if (error != IDS_MAIL_CANCELLED) failOpen(error, MB_ICONSTOP);
    return nullptr;
  }
  if (!isPrimaryWorkflowMachine()) {
    failOpen(IDS_NOT_PRIMARY, MB_ICONSTOP);
    return nullptr;
  }
  KvRuntimeRoot* root = nullptr;
  try {
    switch (m_openMode) {
      case OPEN_LOAD_FILE:
        if (!m_fileName.IsEmpty()) root = KvRuntimeRoot::loadFromFile(m_fileName);
        break;
      case OPEN_DELIVER_FILE:
        if (!m_fileName.IsEmpty()) root = control.deliverTaskwayFile(m_fileName, CString(), static_cast<LONG>(now.GetTime()));
        break;
      case OPEN_BY_KEY:
        if (!m_workflowKey.IsEmpty()) root = control.openTaskwayFromKey(static_cast<LPCTSTR>(m_workflowKey));
        break;
      case OPEN_COLLATE:
        if (!m_messageId.IsEmpty()) root = control.collateTaskwayFromEmailMsg(m_messageId);
        break;
      default: break;
    }
  } catch (CException* e) {
    delete root;
    root = nullptr;
    if (UINT message = openFailureMessage(e)) failOpen(message, MB_OK);
    e->Delete();
  }
  return root;
}

void CVlmRuntimeApp::failOpen(UINT stringId, UINT type) {
  // Kept as well as shown: without a user showMessage puts up no box, and this text is all that
  // tells why.
  m_openFailure.LoadString(stringId);
  showMessage(nullptr, m_openFailure, type);
}

CWnd* CVlmRuntimeApp::showWorkItemDialog(KvRuntimeRoot* root, BOOL openedByAutomation) {
  if (m_pMainWnd) return m_pMainWnd;
  if (!root) return nullptr;
  // A report step opens in the report dialog, every other in the work
  // item dialog; message boxes carry the dialog's title.
  KvStepData* step = root->getCurStepData();
  LONG type = step ? step->getStepDataType() : 0;
  BOOL report = type == KvStepData::REPORT_STEP || type == KvStepData::VISIBLE_REPORT_STEP;
  m_caption.LoadString(report ? 10040 : 10039);
  KvTrackedItemDlg* dialog = nullptr;
  if (report) dialog = new KvReportDlg(root, 0);
  else dialog = new KvVlmRuntimeDlg(root, 0);
  // Set before Create, which runs the dialog's initialisation within the call.
  dialog->m_openedByAutomation = openedByAutomation;
  if (!dialog->Create(report ? KvReportDlg::IDD : 14001)) {
    // Without its window nothing deletes the dialog but us.
    delete dialog;
    return nullptr;
  }
  m_pMainWnd = dialog;
  dialog->ShowWindow(SW_SHOWNORMAL);
  return dialog;
}

// ---- the broker

IDispatch* CVlmRuntimeApp::connectBroker() {
  if (m_brokerDriver.m_lpDispatch) return m_brokerDriver.m_lpDispatch;
  CLSID clsid;
  if (FAILED(CLSIDFromProgID(u"VlmWorkflow.Broker", &clsid))) {
    showMessageId(nullptr, IDS_NO_BROKER_CLASS, 0);
    AfxThrowUserException();
  }
  IUnknown* running = nullptr;
  IDispatch* broker = nullptr;
  // Finds a broker that is already running and does not start one. A failed QueryInterface leaves
  // broker null as well, so both cases end in the same message and exception.
  if (SUCCEEDED(GetActiveObject(clsid, nullptr, &running))) {
    running->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&broker));
    running->Release();
  }
  if (!broker) {
    showMessageId(nullptr, IDS_NO_BROKER, 0);
    AfxThrowUserException();
  }
  // The driver now owns the reference; the pointer answered to callers is borrowed and must not be
  // released by them.
  m_brokerDriver.AttachDispatch(broker);
  return broker;
}

IDispatch* CVlmRuntimeApp::registerWithBroker(const CString& key, IDispatch* workflow) {
  connectBroker();
  return m_brokerDriver.RegisterWorkflow(key, 1, workflow);
}

IDispatch* CVlmRuntimeApp::queryBroker(const CString& key) {
  connectBroker();
  short kind = 0;
  IDispatch* found = m_brokerDriver.Query(key, &kind);
  if (found) m_otherInstance = TRUE;
  return found;
}

void CVlmRuntimeApp::deregisterFromBroker(const CString& key) {
  // connectBroker throws when no broker runs; the exception ends here so that giving up the key
  // does not interrupt the caller's own closing.
  try {
    connectBroker();
    m_brokerDriver.DeRegisterWorkflow(key);
  } catch (CException* e) {
    e->Delete();
  }
}

int CVlmRuntimeApp::releaseAutomationOpen() {
  int before = m_automationOpens;
  if (m_automationOpens > 0) --m_automationOpens;
  // Tests the count from before the decrement: 2 becomes 1 and the process stays, 1 becomes 0 and
  // it may quit, and a count already 0 may quit too without going negative.
  if (before <= 1 && AfxOleCanExitApp()) PostQuitMessage(0);
  return m_automationOpens;
}

// ---- messages

int CVlmRuntimeApp::showMessage(CWnd* owner, const CString& text, UINT type) {
  if (m_interactive) return MessageBoxA(owner ? owner->GetSafeHwnd() : nullptr, text, m_caption, type);
  // Without a user the most cautious button is answered. The mask drops the icon bits and leaves
  // the button set: MB_YESNO with MB_ICONSTOP is 0x14, which becomes 4 and gives IDNO.
  switch (type & 0x0F) {
    case MB_OK: return IDOK;
    case MB_ABORTRETRYIGNORE: return IDABORT;
    case MB_YESNO: return IDNO;
    default: return IDCANCEL;  // OK/Cancel, Yes/No/Cancel, Retry/Cancel
  }
}

int CVlmRuntimeApp::showMessageId(CWnd* owner, UINT stringId, UINT type) {
  CString text;
  text.LoadString(stringId);
  return showMessage(owner, text, type);
}

void CVlmRuntimeApp::showAcceptedNotice() {
  if (!isQuillPost5()) return;
  // The notice is shown unless the registry says otherwise: a missing entry reads as 1, and the
  // "0" written below turns it off for later starts.
  LONG show = 1;
  getRegistryNumber(kShowAcceptedKey, &show, 1);
  if (show != 1) return;
  KvWflAcceptedDlg notice;
  notice.DoModal();
  if (!notice.m_showAgain) setRegistryString(kShowAcceptedKey, "0");
}
