// XCHLINK's exports, and what the library does when it enters and leaves a
// process.
#include <dlfcn.h>
#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "AdrInfoCache.h"
#include "IdentityCache.h"
#include "KvMAPIResMgr.h"
#include "MapiTrace.h"
#include "MessageIdCodec.h"
#include "RecipConversions.h"
#include "XchState.h"
#include "kernel/winbase.h"
#include "support/xelanguage.h"
#include "support/xeprogstart.h"
#include "xchlink/xchlink.h"

using namespace xch;

namespace {

// The size a caller's name and address buffers must have. copyText cuts longer text to 255
// characters and a terminator.
constexpr size_t kNameBuffer = 256;

void copyText(char* buffer, const std::string& text) {
  std::snprintf(buffer, kNameBuffer, "%s", text.c_str());
}

// A manager reference for a call, dropped at its end.
class ManagerRef {
 public:
  // Check result() before using the arrow operator, which hands out the pointer as it is, even
  // when no manager was obtained.
  ManagerRef() { hr_ = KvMAPIResMgr::GetMAPIResourceManager(&manager_); }
  ~ManagerRef() {
    if (manager_) manager_->Release();
  }
  HRESULT result() const { return hr_; }
  KvMAPIResMgr* operator->() const { return manager_; }

 private:
  KvMAPIResMgr* manager_ = nullptr;
  HRESULT hr_;
};

// Clearing the pointer makes a second call do nothing, and lets XCHLINKIsMailRunning fetch a new
// reference later.
void dropLibraryManager() {
  if (state().libraryManager) state().libraryManager->Release();
  state().libraryManager = nullptr;
}

// The entry id of a message id, in a block of the library's allocator.
HRESULT entryIdOf(LPSTR messageId, ULONG* cb, LPENTRYID* id) {
  // A null message id is treated as empty text. On success the caller owns the block and frees it
  // with MAPIFreeBuffer; when the id yields no bytes, both results are already cleared.
  std::string bytes = entryIdOfText(messageId ? messageId : "");
  *cb = 0;
  *id = nullptr;
  if (bytes.empty()) return MAPI_E_INVALID_ENTRYID;
  HRESULT hr = allocateBuffer(ULONG(bytes.size()), reinterpret_cast<LPVOID*>(id));
  if (FAILED(hr)) return hr;
  std::memcpy(*id, bytes.data(), bytes.size());
  *cb = ULONG(bytes.size());
  return S_OK;
}

// Marking and deleting by message id: the entry id, a manager reference,
// the operation.
template <typename Operation>
LONG onMessage(const char* name, LPSTR messageId, Operation operation) {
  ULONG cb = 0;
  LPENTRYID id = nullptr;
  HRESULT hr = entryIdOf(messageId, &cb, &id);
  if (FAILED(hr)) {
    XLOG(DBG_ERROR, "%s:%s, ERROR no ENTRYID\r\n", name, messageId ? messageId : "");
    return hr;
  }
  ManagerRef manager;
  hr = manager.result();
  if (SUCCEEDED(hr)) hr = operation(*manager.operator->(), cb, id);
  MAPIFreeBuffer(id);
  XLOG(DBG_ERROR, "%s:%s\r\n", name, messageId);
  return hr;
}

// Runs when the library is loaded, before a caller can reach an export. The mail type is read here
// and not again, so a later change of the setting does not affect a library already loaded.
__attribute__((constructor)) void enterProcess() {
  Dl_info info{};
  // dladdr on one of the library's own functions finds the library's file, not the program's, so
  // the handle is that of this module.
  if (dladdr(reinterpret_cast<void*>(&enterProcess), &info) && info.dli_fname)
    state().module = GetModuleHandleA(info.dli_fname);
  KvMAPIResMgr::managerLock();
  adrInfoLock();
  if (kLinkxch) {
    // The launcher's build starts MAPI with the program; without it the
    // program cannot run.
    MAPIINIT_0 init{MAPI_INIT_VERSION, 0};
    if (FAILED(MAPIInitialize(&init))) {
      std::fprintf(stderr, "LINKXCH: MAPI cannot be started\n");
      // _Exit ends the process at once, without running destructors or exit handlers.
      std::_Exit(127);
    }
    state().mapiInitialized = true;
  } else {
    LONG type = 0;
    getRegistryNumber(XE_KEY_MAILTYPE, &type, 0);
    state().type4 = type == 4;
  }
  // The result is ignored, so loading succeeds without a manager. XCHLINKIsMailRunning tries again
  // when the pointer is null.
  KvMAPIResMgr::GetMAPIResourceManager(&state().libraryManager);
}

// Leaving a process: the cache and the language library go. Nothing is
// logged: a process that ends may have torn its settings down already.
__attribute__((destructor)) void leaveProcess() {
  CleanADRINFOCache();
  if (!kLinkxch) releaseXELanguage();
}

}  // namespace

// Goes from the session's identity to its mail user and that user's properties. Both buffers must
// hold at least 256 bytes; they are emptied first, so an early failure leaves empty strings and
// not old contents.
extern "C" LONG XCHLINKWhoami(LPSTR name, LPSTR address) {
  if (!name || !address) return E_INVALIDARG;
  name[0] = address[0] = '\0';
  ManagerRef manager;
  HRESULT hr = manager.result();
  if (FAILED(hr)) return hr;
  LPMAPISESSION session = nullptr;
  hr = manager->GetSession(&session);
  if (FAILED(hr)) {
    XLOG(DBG_ERROR, "xchlink:WhoAmI, no session.\r\n");
    return hr;
  }
  ULONG cb = 0, type = 0;
  LPENTRYID id = nullptr;
  LPMAILUSER user = nullptr;
  LPSPropValue values = nullptr;
  hr = session->QueryIdentity(&cb, &id);
  if (FAILED(hr)) {
    XLOG(DBG_ERROR, "xchlink:WhoAmI, cannot query id.\r\n");
  } else {
    hr = session->OpenEntry(cb, id, &IID_IMailUser, MAPI_DEFERRED_ERRORS, &type, reinterpret_cast<LPUNKNOWN*>(&user));
    if (FAILED(hr)) XLOG(DBG_ERROR, "xchlink:WhoAmI, cannot open identity.\r\n");
    XLOG(DBG_ERROR, "xchlink:WhoAmI, QueryIdentity, objType=%d\r\n", int(type));
  }
  // On a failed open type can still be 0, so hr is tested first. An identity that opens as another
  // kind of object takes the last branch.
  if (SUCCEEDED(hr) && type == MAPI_MAILUSER) {
    SizedSPropTagArray(3, tags) = {3, {PR_DISPLAY_NAME, PR_EMAIL_ADDRESS, PR_ADDRTYPE}};
    ULONG count = 0;
    hr = user->GetProps(reinterpret_cast<LPSPropTagArray>(&tags), 0, &count, &values);
    // The user must come back whole: a name without its address is no answer.
    if (hr == S_OK && (values[0].ulPropTag != PR_DISPLAY_NAME || values[1].ulPropTag != PR_EMAIL_ADDRESS))
      hr = MAPI_E_NOT_FOUND;
    if (hr != S_OK) {
      XLOG(DBG_ERROR, "xchlink:WhoAmI, GetProps failed.\r\n");
    } else {
      const char* addressType = values[2].ulPropTag == PR_ADDRTYPE ? values[2].Value.lpszA : defaultAddressType();
      XLOG(DBG_ERROR, "xchlink:WhoAmI, DISPLAYNAME=%s, EMAIL=%s, type=%s\r\n", values[0].Value.lpszA,
           values[1].Value.lpszA, addressType);
      copyText(name, values[0].Value.lpszA);
      // The address is written as type, colon, address: type "MS" and address "alice" give
      // "MS:alice".
      copyText(address, std::string(addressType) + ":" + values[1].Value.lpszA);
    }
  } else if (SUCCEEDED(hr)) {
    hr = MAPI_E_NOT_FOUND;  // the identity is no mail user: nobody to answer
  }
  // Runs after failures too, when the buffers may be empty, and needs the session, so it comes
  // before the session's release.
  NormalizeNameAndAddress(session, name, address);
  MAPIFreeBuffer(values);
  MAPIFreeBuffer(id);
  if (user) user->Release();
  session->Release();
  XLOG(DBG_ERROR, "xchlink:WhoAmi (X)\r\n");
  return hr;
}

extern "C" LONG XCHLINKMarkAsRead(LPSTR messageId) {
  if (kLinkxch) return 0;  // the launcher's build marks nothing
  return onMessage("XCHLINKMarkAsRead", messageId,
                   [](KvMAPIResMgr& m, ULONG cb, LPENTRYID id) { return m.HrMarkMessage(cb, id, TRUE); });
}

#ifndef XE_LINKXCH
// The launcher's build lacks this export and XCHLINKInitMAPI. A program that may load either build
// gets null from GetProcAddress for them and has to check.
extern "C" LONG XCHLINKDeleteMail(LPSTR messageId) {
  return onMessage("XCHLINKDeleteMail", messageId,
                   [](KvMAPIResMgr& m, ULONG cb, LPENTRYID id) { return m.HrDeleteMessage(cb, id); });
}

extern "C" LONG XCHLINKInitMAPI(void) {
  XLOG(DBG_ERROR, "xchlink:XCHLINKInitMAPI %s INIT(E)\r\n", state().mapiInitialized ? "" : "NOT");
  return startMapi("XCHLINKInitMAPI");
}
#endif

// Each step runs only while hr is still a success, and all paths meet in the cleanup at the end.
// The order is: prepare, create the message, convert the recipients, complete their entry ids,
// attach the files, set the values, then submit or show the form.
extern "C" LONG XCHLINKSendMail(ULONG_PTR, lpMapiMessage m, FLAGS flags, ULONG, ULONG) {
  XLOG(DBG_ERROR, "xchlink:XCHLINKSendMail (E)\r\n");
  if (!m) return E_INVALIDARG;
  ManagerRef manager;
  HRESULT hr = manager.result();
  LPMESSAGE message = nullptr;
  LPADRLIST list = nullptr;
  ULONG* given = nullptr;
  // The launcher's build ignores MAPI_DIALOG and submits the message directly.
  bool form = !kLinkxch && (flags & MAPI_DIALOG);
  if (SUCCEEDED(hr)) hr = manager->HrPrepareForSending();
  if (SUCCEEDED(hr)) hr = manager->HrCreateOutMessage(&message);
  if (SUCCEEDED(hr)) hr = HrGetLPADRLISTxxx(m->nRecipCount, m->lpRecips, &list, &given);
  if (SUCCEEDED(hr)) {
    hr = manager->HrCreateOneOff(list, given);
    if (kLinkxch) {
      hr = S_OK;  // the launcher's build sends whatever came of it
    } else if (FAILED(hr) && form) {
      // The form lets the user address the message afresh.
      FreePadrlist(list);
      // The null list makes HrSetMessageProperties skip the recipients, and keeps the cleanup
      // below from freeing the same block twice.
      list = nullptr;
      hr = S_OK;
    }
    // Without the form a recipient without an entry id fails the send: a
    // background send never turns into a dialog.
  }
  // Stops at the first file that cannot be attached, and the message is then not sent. A null
  // lpFiles means no attachments, whatever nFileCount says.
  for (ULONG i = 0; SUCCEEDED(hr) && m->lpFiles && i < m->nFileCount; ++i) {
    XLOG(DBG_ERROR, "xchlink:XCHLINKSendMail, att[%d] full=%s, disp=%s\r\n", int(i),
         m->lpFiles[i].lpszPathName ? m->lpFiles[i].lpszPathName : "",
         m->lpFiles[i].lpszFileName ? m->lpFiles[i].lpszFileName : "");
    hr = manager->HrSetMessageAttachment(message, m->lpFiles[i].lpszPathName, m->lpFiles[i].lpszFileName);
  }
  if (SUCCEEDED(hr)) hr = manager->HrSetMessageProperties(message, m->lpszSubject, m->lpszNoteText, m->lpszMessageType, list);
  if (SUCCEEDED(hr)) {
    if (form) {
      hr = manager->HrShowStandardForm(message);  // takes the message over
      // HrShowStandardForm has released the message, even if it failed; without this line the
      // cleanup would release it again.
      message = nullptr;
    } else {
      // SubmitMessage saves the message itself, so no SaveChanges comes before it.
      hr = message->SubmitMessage(0);
      if (FAILED(hr)) logMapiFailure("xchlink:XCHLINKSendMail, SubmitMessage", hr, message);
    }
  }
  MAPIFreeBuffer(given);
  if (message) message->Release();
  FreePadrlist(list);
  XLOG(DBG_ERROR, "xchlink:XCHLINKSendMail (X) 0x%lx\r\n", static_cast<unsigned long>(hr));
  return hr;
}

// Turns the caller's recipients into an address list, lets the user edit it through HrAddress, and
// turns the result back into recipients. The two results are cleared first, so a failure before
// the last conversion reports no recipients.
extern "C" LONG XCHLINKAddress(ULONG_PTR ui, LPSTR caption, ULONG, LPSTR, ULONG nRecips, lpMapiRecipDesc recips,
                               FLAGS, ULONG, LPULONG newCount, lpMapiRecipDesc* newRecips) {
  if (!newCount || !newRecips) return E_INVALIDARG;
  *newCount = 0;
  *newRecips = nullptr;
  XLOG(DBG_ERROR, "xchlink:XCHLINKAddress (E)\r\n");
  LPADRLIST list = nullptr;
  HRESULT hr = HrGetLPADRLISTxxx(nRecips, recips, &list, nullptr);
  ManagerRef manager;
  if (SUCCEEDED(hr)) hr = manager.result();
  if (SUCCEEDED(hr)) {
    // The list goes in by address, so HrAddress can put another in its place; whichever is there
    // afterwards is converted and freed.
    hr = manager->HrAddress(ui, &list, caption);
    if (FAILED(hr)) {
      XLOG(DBG_ERROR, "xchlink:XCHLINKAddress failed 1\r\n");
    } else if (FAILED(hr = HrGetMapiRecipDescxxx(list, newRecips, newCount))) {
      XLOG(DBG_ERROR, "xchlink:XCHLINKAddress failed 2\r\n");
    }
  }
  FreePadrlist(list);
  XLOG(DBG_ERROR, "xchlink:XCHLINKAddress (X) 0x%lx\r\n", static_cast<unsigned long>(hr));
  // Only the user's cancel is translated to the Simple MAPI code; other failures go back as the
  // HRESULT they are.
  return hr == MAPI_E_USER_CANCEL ? MAPI_USER_ABORT : hr;
}

// Splits the text at semicolons, fills an entry for each name from the cache or with the bare
// name, and has the manager resolve the list.
extern "C" LONG XCHLINKResolveName(ULONG_PTR, LPSTR names, FLAGS flags, ULONG, lpMapiRecipDesc* recips) {
  XLOG(DBG_ERROR, "xchlink:XCHLINKResolveName n=[%s] (E)\r\n", names ? names : "");
  if (!recips) return E_INVALIDARG;
  *recips = nullptr;
  ManagerRef manager;
  HRESULT hr = manager.result();
  if (FAILED(hr)) return hr;
  // The caller's text stays as it is: the names are taken from a copy.
  std::vector<std::string> parts;
  std::string text = names ? names : "";
  // "Ann;;Bob" cuts at 3 and 4: "Ann" is kept, the empty part dropped, and "Bob" taken from 5 to
  // the end. After a final semicolon start equals the size, which is still a valid position.
  // Blanks are not trimmed, so "Ann; Bob" gives " Bob".
  for (size_t start = 0; start <= text.size();) {
    size_t cut = text.find(';', start);
    std::string part = text.substr(start, cut == std::string::npos ? std::string::npos : cut - start);
    if (!part.empty()) parts.push_back(part);
    if (cut == std::string::npos) break;
    start = cut + 1;
  }
  LPADRLIST list = nullptr;
  hr = allocateBuffer(ULONG(CbNewADRLIST(parts.size())), reinterpret_cast<LPVOID*>(&list));
  if (FAILED(hr)) return hr;
  // The loop below can stop early, yet the list is still converted and freed with its full
  // cEntries, so entries not reached must be zero.
  std::memset(list, 0, CbNewADRLIST(parts.size()));
  list->cEntries = ULONG(parts.size());
  for (size_t i = 0; SUCCEEDED(hr) && i < parts.size(); ++i) {
    // cached points into the shared cache, so the lock has to cover the use of the entry as well
    // as the search.
    std::lock_guard<std::recursive_mutex> hold(adrInfoLock());
    const ADRINFO* cached = FindADRINFOCache(parts[i].c_str(), FindBy::Name);
    hr = cached ? HrFillADRENTYRwithADRINFO(*cached, list->aEntries[i]) : entryWithName(list->aEntries[i], parts[i]);
  }
  if (SUCCEEDED(hr)) hr = parts.empty() ? MAPI_E_NOT_FOUND : manager->HrResolveName(list, (flags & MAPI_DIALOG) != 0);
  ULONG count = 0;
  // Converts the list even when resolving failed, so the caller may receive recipients along with
  // an error and must free them then too. The earlier error takes precedence.
  HRESULT converted = HrGetMapiRecipDescxxx(list, recips, &count);
  if (SUCCEEDED(hr)) hr = converted;
  FreePadrlist(list);
  XLOG(DBG_ERROR, "xchlink:XCHLINKResolveName (X) 0x%lx\r\n", static_cast<unsigned long>(hr));
  return hr;
}

extern "C" LONG XCHLINKFreeBuffer(LPVOID block) { return LONG(MAPIFreeBuffer(block)); }

// The manager reference goes before MAPI is shut down, because it must not be released into a MAPI
// that has ended. Clearing the flag allows a later start.
extern "C" LONG XCHLINKShutdown(void) {
  if (!state().mapiInitialized) return 0;
  dropLibraryManager();
  XLOG(DBG_ERROR, "xchlink:XCHLINKShutdown -- MAPIUninitialize\r\n");
  MAPIUninitialize();
  state().mapiInitialized = false;
  XLOG(DBG_ERROR, "xchlink:XCHLINKShutdown(X)\r\n");
  return 0;
}

// The answer comes from the process check alone. Fetching a missing library manager is a side
// effect, and its result is only logged.
extern "C" LONG XCHLINKIsMailRunning(void) {
  const char* const names[] = {"EXCHNG32", nullptr};
  int check = AreProcessesActive(names);
  HRESULT hr = S_OK;
  if (!state().libraryManager) hr = KvMAPIResMgr::GetMAPIResourceManager(&state().libraryManager);
  XLOG(DBG_ERROR, "XCHLINKIsMailRunning(X) %s, 0x%lx\r\n", check == XE_PROC_ACTIVE ? "YES" : "NO",
       static_cast<unsigned long>(hr));
  return check == XE_PROC_ACTIVE ? 1 : 0;
}

// Compares each pair with the cache and asks the manager only if some pair is not confirmed there.
// With a count of 0 the arrays may be null.
extern "C" LONG XCHLINKValidateNamesAndAddresses(LPSTR* names, LPSTR* addresses, ULONG count, ULONG* results) {
  XLOG(DBG_ERROR, "XCHLINKValidate(E).... \r\n");
  if (count && (!names || !addresses || !results)) return E_INVALIDARG;
  LPADRLIST list = nullptr;
  HRESULT hr = allocateBuffer(ULONG(CbNewADRLIST(count)), reinterpret_cast<LPVOID*>(&list));
  if (FAILED(hr)) return hr;
  std::memset(list, 0, CbNewADRLIST(count));
  list->cEntries = count;
  bool check = false;
  for (ULONG i = 0; SUCCEEDED(hr) && i < count; ++i) {
    results[i] = 0;
    std::string name = names[i] ? names[i] : "", type, address;
    XLOG(32, "xchlink:XCHLINKValidate, given n=[%s], a=[%s]\r\n", name.c_str(), addresses[i] ? addresses[i] : "");
    splitAddress(addresses[i] ? addresses[i] : "", type, address, false);
    std::lock_guard<std::recursive_mutex> hold(adrInfoLock());
    const ADRINFO* cached = FindADRINFOCache(name.c_str(), FindBy::Name);
    // The addresses are compared without regard to case, so a given "BOB" matches a cached "bob".
    // The address type takes no part in the comparison.
    if (!cached || strcasecmp(cached->emailAddress, address.c_str()) != 0) {
      results[i] = 4;
      check = true;
      hr = entryWithAddress(list->aEntries[i], name, type, address);
    } else {
      hr = HrFillADRENTYRwithADRINFO(*cached, list->aEntries[i]);
    }
    XLOG(DBG_ERROR, "xchlink:XCHLINKValidate... pae n=[%s], type=[%s] a=[%s]\r\n", name.c_str(), type.c_str(),
         address.c_str());
  }
  // When the cache confirms every pair, no manager is needed and the results stay 0.
  if (SUCCEEDED(hr) && check) {
    ManagerRef manager;
    hr = manager.result();
    if (SUCCEEDED(hr)) hr = manager->HrValidateNameAddressList(count, names, addresses, list, results);
  }
  FreePadrlist(list);
  XLOG(DBG_ERROR, "XCHLINKValidate(X).... 0x%lx\r\n", static_cast<unsigned long>(hr));
  return hr;
}

// MAPI keeps running after this; ending it is left to XCHLINKShutdown.
extern "C" LONG XCHLINKReleaseResources(void) {
  XLOG(DBG_ERROR, "xchlink:XCHLINKReleaseResources(E)\r\n");
  CleanADRINFOCache();
  dropLibraryManager();
  XLOG(DBG_ERROR, "xchlink:XCHLINKReleaseResources(X)\r\n");
  return 0;
}
