// The transport's exported calls. Each holds one manager reference for its
// length; the library keeps one of its own from load to shut-down.
#include <cstring>
#include <string>
#include <vector>

#include "KvQPMgr.h"
#include "KvQPTask.h"
#include "LinkBuffers.h"
#include "LinkLog.h"
#include "QPClassMap.h"
#include "QPText.h"
#include "postlink/postlink.h"
#include "support/xeprogstart.h"

namespace {

// Keeps the manager alive between exported calls, so that each call's own short reference does not
// create and destroy it anew.
KvQPMgr* g_libraryRef = nullptr;
// Whether sent tasks get the hidden flag; read from the registry at load, and on unless the stored
// number is 0.
[[maybe_unused]] bool g_sentHidden = true;

void takeLibraryRef() {
  // Taking it again while it is held changes nothing, so callers need not track whether it was
  // dropped.
  if (!g_libraryRef) g_libraryRef = KvQPMgr::get();
}

void dropLibraryRef() {
  if (g_libraryRef) g_libraryRef->release();
  // Cleared so that a second drop, as when resources are released before shut-down, does not
  // release the manager twice.
  g_libraryRef = nullptr;
}

__attribute__((constructor)) void onLoad() {
#ifndef XE_LINKPOST_BUILD
  // COM is started before the manager is obtained, since the manager works with COM objects.
  CoInitialize(nullptr);
#endif
  takeLibraryRef();
#ifndef XE_LINKPOST_BUILD
  LONG hidden = 1;
  getRegistryNumber("Velmora1.0\\Messaging\\SentHidden", &hidden, 1);
  g_sentHidden = hidden != 0;
#endif
}

// Asks the client, through its extension's running object, to redraw its
// view. Without the object (the client does not run) nothing is done.
void QPXTDRefreshMailClient() {
#ifndef XE_LINKPOST_BUILD
  IUnknown* object = nullptr;
  HRESULT hr = GetActiveObject(CLSID_QPClientExtension, nullptr, &object);
  if (FAILED(hr) || !object) {
    QPLOG(32, "postlink:QPXTDRefreshMailClient fails to get XOBJ 0x%lx.\r\n", static_cast<unsigned long>(hr));
    return;
  }
  IDispatch* command = nullptr;
  hr = object->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&command));
  // The IDispatch pointer holds its own reference, so the object can go at once, whether or not
  // the query succeeded.
  object->Release();
  if (FAILED(hr) || !command) {
    QPLOG(32, "postlink:QPXTDRefreshMailClient fails to get IQPCommand 0x%lx.\r\n", static_cast<unsigned long>(hr));
    return;
  }
  QPLOG(32, "postlink:QPXTDRefreshMailClient Refreshes\r\n");
  {
    HjtTimer timer("QPXTDRefreshMailClient");
    // The execute command is invoked without arguments, and its result is not examined: a failed
    // redraw does not affect the operation that asked for it.
    DISPPARAMS none = {nullptr, nullptr, 0, 0};
    command->Invoke(QPCOMMAND_DISPID_EXECUTE, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &none, nullptr,
                    nullptr, nullptr);
  }
  command->Release();
#endif
}

// One message operation: get the message, act, release, refresh the view.
template <class Action>
HRESULT onMessage(const char* id, bool asTask, Action action) {
  // mgr is declared first and so destroyed last, after the message has been released. The view is
  // refreshed even when the lookup or the action failed, and the caller gets the HRESULT of
  // whichever of the two ended the work. With asTask set, the action may treat the message as a
  // KvQPTask.
  KvQPMgrRef mgr;
  KvQPMessage* message = nullptr;
  HRESULT hr = mgr->HrGetMessageWithID(id, &message, asTask);
  if (SUCCEEDED(hr)) {
    hr = action(message);
    message->release();
  }
  QPXTDRefreshMailClient();
  return hr;
}

}  // namespace

extern "C" LONG QPXTDWhoami(LPSTR name, LPSTR address) {
  KvQPMgrRef mgr;
  return mgr->HrWhoami(name, address);
}

// Builds a draft whose class follows from the message type, fills it from the MAPI structure and
// sends it. The draft is released whether or not the send succeeds, and the send's result goes
// back to the caller.
extern "C" LONG QPXTDSendMail(ULONG_PTR, lpMapiMessage message, FLAGS, ULONG, ULONG) {
  if (!message) return E_UNEXPECTED;
  QPLOG(32, "postlink:QPXTDSendMail (E)\r\n");
  HjtTimer timer("QPXTDSendMail");
  KvQPMgrRef mgr;
  KvQPMessage* draft = nullptr;
  HRESULT hr = mgr->HrCreateDraftMessage(sendClassFor(message->lpszMessageType), &draft);
  if (SUCCEEDED(hr)) {
    draft->subject(message->lpszSubject);
    draft->body(message->lpszNoteText);
#ifndef XE_LINKPOST_BUILD
    // The cast tells at run time whether the draft is a task; plain mail is never marked hidden
    // here.
    if (dynamic_cast<KvQPTask*>(draft) && g_sentHidden) draft->setHiddenFlag(1);
#endif
    // A null array counts as empty whatever its count says. The attachment is taken from
    // lpszFileName, not from lpszPathName.
    for (ULONG i = 0; message->lpFiles && i < message->nFileCount; ++i)
      draft->addAttachment(message->lpFiles[i].lpszFileName);
    for (ULONG i = 0; message->lpRecips && i < message->nRecipCount; ++i)
      draft->addRecipient(message->lpRecips[i].lpszName, message->lpRecips[i].lpszAddress);
    hr = draft->send();
    draft->release();
  }
  QPLOG(32, "postlink:QPXTDSendMail (X) 0x%lx\r\n", static_cast<unsigned long>(hr));
  return hr;
}

extern "C" LONG QPXTDAddress(ULONG_PTR, LPSTR, ULONG, LPSTR, ULONG, lpMapiRecipDesc, FLAGS, ULONG,
                             LPULONG newCount, lpMapiRecipDesc* newRecips) {
  QPLOG(32, "postlink:QPXTDAddress:  NO-OP!\r\n");
  // Nothing is chosen: the caller gets no recipients, never stale values.
  if (newCount) *newCount = 0;
  if (newRecips) *newRecips = nullptr;
  return 0;
}

extern "C" LONG QPXTDResolveName(ULONG_PTR, LPSTR name, FLAGS, ULONG, lpMapiRecipDesc* recipient) {
  HjtTimer timer("QPXTDResolveName");
  if (!recipient) return E_INVALIDARG;
  *recipient = nullptr;
  KvQPMgrRef mgr;
  // The output was cleared beforehand, so the trace below can test it even when the name was not
  // resolved.
  HRESULT hr = mgr->HrResolveName(name, recipient);
  QPLOG(32, "postlink:QPXTDResolveName %s, %s\r\n", name ? name : "",
        *recipient && (*recipient)->lpszAddress ? (*recipient)->lpszAddress : "");
  return hr;
}

// One call frees a read message or resolved recipient together with its strings, so callers must
// not free the strings singly.
extern "C" LONG QPXTDFreeBuffer(LPVOID block) { return static_cast<LONG>(freeLinkBlock(block)); }

extern "C" LONG QPXTDShutdown(void) {
  // The manager reference goes before CoUninitialize, because COM objects must be released while
  // COM is still up.
  dropLibraryRef();
  QPLOG(32, "postlink:QPXTDShutdown %s INIT(E)\r\n", "");
#ifndef XE_LINKPOST_BUILD
  CoUninitialize();
#endif
  QPLOG(32, "postlink:QPXTDShutdown(X)\r\n");
  return 0;
}

extern "C" LONG QPXTDReleaseResources(void) {
  QPLOG(32, "postlink:QPXTDReleaseResources(E)\r\n");
  // Unlike shut-down this leaves COM initialised, so the library stays usable: QPXTDIsMailRunning
  // takes the reference again.
  dropLibraryRef();
  QPLOG(32, "postlink:QPXTDReleaseResources(X)\r\n");
  return 0;
}

extern "C" LONG QPXTDIsMailRunning(void) {
  // Besides answering the question, the call restores the library's manager reference if it was
  // dropped.
  takeLibraryRef();
#ifdef XE_LINKPOST_BUILD
  return 1;
#else
  // Only the answer 2 counts as running; other values are reported as 0.
  int check = isProcessActive("QULPOST");
  QPLOG(32, "QPXTDIsMailRunning(X) %s, 0x%lx\r\n", check == 2 ? "RUNNING" : "NOT RUNNING",
        static_cast<unsigned long>(check));
  return check == 2 ? 1 : 0;
#endif
}

extern "C" LONG QPXTDValidateNamesAndAddresses(LPSTR* names, LPSTR* addresses, ULONG count, ULONG* results) {
  QPLOG(32, "QPXTDValidate(E).... \r\n");
  if (!names || !addresses || !results) return E_INVALIDARG;
  KvQPMgrRef mgr;
  HRESULT hr = mgr->HrGetAccount();
  // Each pair is checked against the address book: 0 it belongs together,
  // 2 the name has another address, 4 no such name.
  for (ULONG i = 0; i < count && SUCCEEDED(hr); ++i) hr = mgr->HrValidate(names[i], addresses[i], &results[i]);
  QPLOG(32, "QPXTDValidate(X).... 0x%lx\r\n", static_cast<unsigned long>(hr));
  return hr;
}

// Copies a message into one linked block that the caller gives back through QPXTDFreeBuffer. The
// flags cut the work down: 0x40 leaves out subject, text and type, 0x800 leaves out attachments,
// and 0x80 leaves the message unread. They are independent, so 0x40 alone still fetches
// attachments. On failure the output stays null.
extern "C" LONG QPXTDReadMail(ULONG_PTR, LPSTR messageId, FLAGS flags, ULONG, lpMapiMessage* out) {
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  HjtTimer timer("QPXTDReadMail");
  KvQPMgrRef mgr;
  KvQPMessage* message = nullptr;
  HRESULT hr = mgr->HrGetMessageWithID(messageId, &message, false);
  // A file in the mailbox that is no mail is no message to read.
  if (SUCCEEDED(hr)) hr = message->readable();
  MapiMessage* m = nullptr;
  if (SUCCEEDED(hr)) {
    // The structure itself is the owning block: strings and arrays below are allocated on m, so
    // freeing m frees them too. The block starts zeroed, so skipped fields read as null or 0.
    m = static_cast<MapiMessage*>(allocateLinkBlock(sizeof(MapiMessage)));
    if (!m) hr = E_OUTOFMEMORY;
  }
  if (SUCCEEDED(hr)) {
    m->lpszDateReceived = duplicateString(message->getMessageCreationTimeStr(), m);
    // The sender: whoever receives a status report or a notice checks it
    // against the workflow's originator, monitors and participants.
    std::string senderName, senderAddress;
    message->sender(senderName, senderAddress);
    m->lpOriginator = static_cast<MapiRecipDesc*>(allocateLinkMore(sizeof(MapiRecipDesc), m));
    if (m->lpOriginator) {
      m->lpOriginator->ulRecipClass = MAPI_ORIG;
      m->lpOriginator->lpszName = duplicateString(senderName, m);
      m->lpOriginator->lpszAddress = duplicateString(senderAddress, m);
    }
    if (!(flags & 0x40)) {
      m->lpszSubject = duplicateString(message->subject(), m);
      m->lpszNoteText = duplicateString(message->body(), m);
      // The reader gets the workflow type without the task prefix: "QP.MESSAGE.TASK.IPM.KORVANE
      // VLM.READER" becomes "IPM.KORVANE VLM.READER".
      m->lpszMessageType = duplicateString(messageTypeOf(message->msgClass()), m);
    }
    if (!(flags & 0x800)) {
      std::vector<std::string> paths;
      message->getAttachments(paths, true);
      m->nFileCount = static_cast<ULONG>(paths.size());
      if (!paths.empty()) {
        m->lpFiles = static_cast<MapiFileDesc*>(allocateLinkMore(sizeof(MapiFileDesc) * paths.size(), m));
        for (size_t i = 0; m->lpFiles && i < paths.size(); ++i) {
          // Both fields get the full path, each as its own copy.
          m->lpFiles[i].lpszPathName = duplicateString(paths[i], m);
          m->lpFiles[i].lpszFileName = duplicateString(paths[i], m);
        }
      }
    }
    // A peek leaves the read mark as it was.
    if (!(flags & 0x80)) hr = message->setReadFlag(1);
  }
  // The message can go before the block is handed over, since the block holds copies of its texts.
  if (message) message->release();
  if (SUCCEEDED(hr)) *out = m;
  else if (m) freeLinkBlock(m);
  QPLOG(32, "QPXTDReadMail %s, 0x%lx\r\n", messageId ? messageId : "", static_cast<unsigned long>(hr));
  return hr;
}

extern "C" LONG QPXTDDeleteMail(ULONG_PTR, LPSTR messageId, FLAGS, ULONG) {
  HRESULT hr = onMessage(messageId, false, [](KvQPMessage* m) { return m->deleteWithPurge(); });
  QPLOG(32, "postlink:QPXTDDeleteMail really %s 0x%lx\r\n", messageId ? messageId : "", static_cast<unsigned long>(hr));
  QPLOG(32, "QPXTDDeleteMail %s, 0x%lx\r\n", messageId ? messageId : "", static_cast<unsigned long>(hr));
  return hr;
}

extern "C" LONG QPXTDDeliverByPollingInbox(ULONG_PTR window, ULONG) {
  QPLOG(32, "postlink:QPXTDDeliverByPollingInbox\r\n");
  HjtTimer timer("QPXTDDeliverByPollingInbox");
  KvQPMgrRef mgr;
  // The window travels as an integer through the exported interface and may be 0, in which case
  // records are queued without a notice.
  return mgr->HrDeliverQuery(reinterpret_cast<HWND>(window));
}

extern "C" LONG QPXTDMarkAsRead(LPSTR messageId) {
  HjtTimer timer("QPXTDMarkAsRead");
  // Fetched as a task because the action may cast to KvQPTask. Reading a task also accepts it, but
  // only after the read mark was set; an accept that fails becomes the result of the call.
  HRESULT hr = onMessage(messageId, true, [](KvQPMessage* m) {
    HRESULT r = m->setReadFlag(1);
#ifndef XE_LINKPOST_BUILD
    if (SUCCEEDED(r) && containsText(m->msgClass(), "TASK")) r = static_cast<KvQPTask*>(m)->accept();
#endif
    return r;
  });
  QPLOG(32, "QPXTDMarkAsRead %s, 0x%lx\r\n", messageId ? messageId : "", static_cast<unsigned long>(hr));
  return hr;
}

extern "C" LONG QPXTDMarkAsUnread(LPSTR messageId) {
  // Only the read mark is taken back; a task accepted when it was marked as read stays accepted.
  HRESULT hr = onMessage(messageId, false, [](KvQPMessage* m) { return m->setReadFlag(0); });
  QPLOG(32, "QPXTDMarkAsUnRead %s, 0x%lx\r\n", messageId ? messageId : "", static_cast<unsigned long>(hr));
  return hr;
}

extern "C" LONG QPXTDMarkHidden(LPSTR messageId, ULONG flag) {
  // A nonzero flag hides the message and 0 shows it again; the value is reduced to 1 or 0 before
  // it is passed on.
  HRESULT hr = onMessage(messageId, false, [flag](KvQPMessage* m) { return m->setHiddenFlag(flag ? 1 : 0); });
  QPLOG(32, "QPXTDMarkHidden %s(%d), 0x%lx\r\n", messageId ? messageId : "", static_cast<int>(flag),
        static_cast<unsigned long>(hr));
  return hr;
}

#ifndef XE_LINKPOST_BUILD
extern "C" LONG QPXTDMarkDeadline(LPSTR messageId, ULONG year, ULONG month, ULONG day, ULONG hour, ULONG minute,
                                  ULONG second) {
  QPLOG(32, "postlink:QPXTDMarkDeadline, msgId=%s, %ld/%ld/%ld %ld:%ld:%ld\r\n", messageId ? messageId : "",
        static_cast<long>(year), static_cast<long>(month), static_cast<long>(day), static_cast<long>(hour),
        static_cast<long>(minute), static_cast<long>(second));
  // The values are captured by copy and narrowed to int for the date conversion. A message without
  // a task behind it answers E_FAIL from setDueDate.
  return onMessage(messageId, true, [=](KvQPMessage* m) {
    return static_cast<KvQPTask*>(m)->setDueDate(int(year), int(month), int(day), int(hour), int(minute), int(second));
  });
}

extern "C" LONG QPXTDMarkCompleted(LPSTR messageId, ULONG flag) {
  QPLOG(32, "postlink:QPXTDMarkCompleted %s\r\n", messageId ? messageId : "");
  // Flag 0 takes the completion back. The cast relies on the message being fetched as a task.
  return onMessage(messageId, true, [flag](KvQPMessage* m) { return static_cast<KvQPTask*>(m)->setCompleted(flag ? 1 : 0); });
}
#endif
