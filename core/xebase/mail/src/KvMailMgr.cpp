/*
 * Passes mail operations on to one mail system object, which the first call needing it creates to
 * suit the transport. Each forwarder tests mailSystem() and then uses m_mailSystem, the same
 * pointer, so a failed creation turns into an error code, null or FALSE. Sender, class and
 * attachment-free reads bypass that object and go straight to the mail interface through
 * withEnvelope. The static functions work on process-wide state, the mail interface or the
 * toolbox, and touch no manager instance.
 */
#include "xebase/mail/KvMailMgr.h"

#include <new>

#include "mailbind/xemapi.h"
#include "support/xecommon.h"
#include "xebase/mail/KvOtherMailSystem.h"
#include "xebase/mail/KvQP16MailSystem.h"
#include "xebase/mail/KvQP16ToolBox.h"

namespace {

// Texts of the language library.
constexpr UINT IDS_LOGIN_TO_MAIL = 10032;
constexpr UINT IDS_START_MAIL = 10044;
constexpr UINT IDS_START_CANCELLED = 10055;
constexpr UINT IDS_MAIL_TIMED_OUT = 10056;
constexpr UINT IDS_OTHER_USER = 11713;
constexpr UINT HELP_START_MAIL = 9010044;

}  // namespace

KvMailMgr::KvMailMgr() = default;

// The manager owns the mail system; deleting null is harmless when no call ever needed one.
KvMailMgr::~KvMailMgr() { delete m_mailSystem; }

KvMailSystem* KvMailMgr::mailSystem() {
  // The transport is asked only while no object exists, so the choice then holds for this
  // manager's lifetime. The non-throwing new leaves null on failure, and the next operation tries
  // again.
  if (!m_mailSystem) {
    if (XEMAPIIsQuillpostMail()) m_mailSystem = new (std::nothrow) KvQP16MailSystem;
    else m_mailSystem = new (std::nothrow) KvOtherMailSystem;
  }
  return m_mailSystem;
}

ULONG KvMailMgr::mailWhoami(KvEMailUserInfo& user) {
  return mailSystem() ? m_mailSystem->whoami(user) : KV_MAIL_E_NOSYSTEM;
}

ULONG KvMailMgr::deleteMessage(const char* messageId) {
  return mailSystem() ? m_mailSystem->deleteMessage(messageId) : KV_MAIL_E_NOSYSTEM;
}

KvEMailUserInfo* KvMailMgr::resolveName(const char* name, int flag) {
  return mailSystem() ? m_mailSystem->resolveName(name, flag) : nullptr;
}

ULONG KvMailMgr::validateNames(LPSTR* names, LPSTR* addresses, ULONG count, ULONG* results) {
  return mailSystem() ? m_mailSystem->validateNames(names, addresses, count, results) : KV_MAIL_E_NOSYSTEM;
}

ULONG KvMailMgr::addresses(CObArray& users, const char* caption, HWND window, BOOL* cancelled) {
  return mailSystem() ? m_mailSystem->addresses(users, caption, window, cancelled) : KV_MAIL_E_NOSYSTEM;
}

namespace {

// Reads a received message's envelope (or what the flags ask for), without
// marking it read, and lets `take` take what it wants of it (false: the
// message lacks it).
template <class Take>
ULONG withEnvelope(const char* messageId, Take take, FLAGS flags = MAPI_ENVELOPE_ONLY) {
  lpMapiMessage message = nullptr;
  // A null id is read as an empty one. MAPI_PEEK is added whatever flags the caller passes, which
  // is what keeps the message unread.
  ULONG code = XEMAPIReadMail(0, const_cast<LPSTR>(messageId ? messageId : ""), flags | MAPI_PEEK, 0, &message);
  // A failed read keeps its own code and `take` is not called. A read that succeeds but yields no
  // message, or one `take` refuses, becomes KV_MAIL_E_NOSYSTEM, so 0 means the wanted value was
  // there.
  if (code == 0 && !(message && take(*message))) code = KV_MAIL_E_NOSYSTEM;
  // The message's strings go with this buffer, so `take` must copy what it wants and keep no
  // pointer into it.
  if (message) XEMAPIFreeBuffer(message);
  return code;
}

}  // namespace

ULONG KvMailMgr::messageSender(const char* messageId, CString& address) {
  // Emptied first, so that a failed read cannot leave an earlier sender behind.
  address.Empty();
  return withEnvelope(messageId, [&](const MapiMessage& m) {
    if (!m.lpOriginator || !m.lpOriginator->lpszAddress) return false;
    address = m.lpOriginator->lpszAddress;
    return true;
  });
}

ULONG KvMailMgr::readWithoutAttachments(const char* messageId) {
  // Accepts whatever message comes back, so the result is purely whether the read worked.
  return withEnvelope(messageId, [](const MapiMessage&) { return true; }, MAPI_SUPPRESS_ATTACH);
}

ULONG KvMailMgr::messageClass(const char* messageId, CString& messageClass) {
  messageClass.Empty();
  return withEnvelope(messageId, [&](const MapiMessage& m) {
    if (!m.lpszMessageType) return false;
    messageClass = m.lpszMessageType;
    return true;
  });
}

BOOL KvMailMgr::isSameUser(BOOL warn) {
  // With no mail system the answer is FALSE but no warning appears, since nothing was compared.
  if (!mailSystem()) return FALSE;
  BOOL same = m_mailSystem->isSameUser();
  if (!same && warn) AfxMessageBox(IDS_OTHER_USER, MB_OK | MB_ICONEXCLAMATION);
  return same;
}

BOOL KvMailMgr::isMailRunning(UINT& messageId, BOOL ask) {
  BOOL running = mailSystem() ? m_mailSystem->isMailRunning(FALSE) : FALSE;
  // Set even when mail is running, so the caller should look at it only after a FALSE result. The
  // branches below replace it when the start fails or the user cancels.
  messageId = IDS_LOGIN_TO_MAIL;
  if (running || !ask) return running;
  if (AfxMessageBox(IDS_START_MAIL, MB_OKCANCEL, HELP_START_MAIL) == IDOK) {
    // TRUE asks the mail system to start mail, where the first check passed FALSE and only looked.
    running = m_mailSystem ? m_mailSystem->isMailRunning(TRUE) : FALSE;
    if (!running) messageId = IDS_MAIL_TIMED_OUT;
  } else {
    messageId = IDS_START_CANCELLED;
    running = FALSE;
  }
  return running;
}

void KvMailMgr::abort() {
  // The outgoing message is cleared first and needs no mail system, so this happens even when none
  // can be made.
  m_message.reset();
  if (mailSystem()) m_mailSystem->abort();
}

ULONG KvMailMgr::markRead(const char* messageId, int flag) {
  return mailSystem() ? m_mailSystem->markRead(messageId, flag) : KV_MAIL_E_NOSYSTEM;
}

ULONG KvMailMgr::markHidden(const char* messageId, int flag) {
  return mailSystem() ? m_mailSystem->markHidden(messageId, flag) : KV_MAIL_E_NOSYSTEM;
}

ULONG KvMailMgr::markCompleted(const char* messageId, int flag) {
  return mailSystem() ? m_mailSystem->markCompleted(messageId, flag) : KV_MAIL_E_NOSYSTEM;
}

ULONG KvMailMgr::getEmailAttachment(const char* messageId, char* path, WORD size, time_t* received) {
  return mailSystem() ? m_mailSystem->getEmailAttachment(messageId, path, size, received) : KV_MAIL_E_NOSYSTEM;
}

ULONG KvMailMgr::markDeadline(const char* messageId, int year, int month, int day, int hour, int minute,
                              int second) {
  return mailSystem() ? m_mailSystem->markDeadline(messageId, year, month, day, hour, minute, second)
                      : KV_MAIL_E_NOSYSTEM;
}

ULONG KvMailMgr::deliverByPollingInbox(HWND window, WORD value) {
  return mailSystem() ? m_mailSystem->deliverByPollingInbox(window, value) : KV_MAIL_E_NOSYSTEM;
}

ULONG KvMailMgr::processCustomMessages(const char* messageId, WORD command, WORD* kind, char* path, WORD size,
                                       time_t* received, char* classBuffer) {
  return mailSystem() ? m_mailSystem->processCustomMessages(messageId, command, kind, path, size, received,
                                                            classBuffer)
                      : KV_MAIL_E_NOSYSTEM;
}

BOOL KvMailMgr::acceptTask(const char* messageId) {
  return mailSystem() ? m_mailSystem->acceptTask(messageId) : FALSE;
}

BOOL KvMailMgr::isQuillPostMail() { return XEMAPIIsQuillpostMail() ? TRUE : FALSE; }
BOOL KvMailMgr::isQuillPostXTD() { return XEMAPIIsQuillPostXTD() ? TRUE : FALSE; }
BOOL KvMailMgr::isExchange() { return XEMAPIIsExchange() ? TRUE : FALSE; }

void KvMailMgr::init() {
  writeDebugLog(DBG_TRACE, "mailsyst:init\r\n");
  // Nothing to prepare for the 16-bit transport: its toolbox object is created on first use.
  if (isQuillPostMail()) return;
  writeDebugLog(DBG_TRACE, "KvOtherMailSystem:init\r\n");
  XEMAPIInitMAPI();
}

void KvMailMgr::logoff() {
  writeDebugLog(DBG_TRACE, "mailsyst:logoff\r\n");
  if (isQuillPostMail()) {
    // This drops the toolbox object shared by the whole process, not something held by one
    // manager. The mail interface is left alone on this transport.
    KvQP16ToolBox::release();
    return;
  }
  writeDebugLog(DBG_TRACE, "KvOtherMailSystem:logoff\r\n");
  XEMAPIShutdownEx();
}

void KvMailMgr::releaseResources() {
  writeDebugLog(DBG_TRACE, "mailsyst:releaseResources\r\n");
  if (isQuillPostMail()) return;
  writeDebugLog(DBG_TRACE, "KvOtherMailSystem:releaseResources\r\n");
  XEMAPIReleaseResources();
}
