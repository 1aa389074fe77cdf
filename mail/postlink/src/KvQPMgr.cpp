/*
 * Holds one log-on to the mail client for the whole process and does the work that needs it:
 * naming the account's owner, making drafts, fetching messages by id and searching the address
 * books. Callers share a single manager through get() and release(). These operations pass through
 * HrGetAccount(), which logs on at first use and then answers from the stored account. Messages
 * leave wrapped as KvQPMessage or KvQPTask with the draft flag set to match, and both name lookups
 * run through findEntry().
 */
#include "KvQPMgr.h"

#include "KvQPTask.h"
#include "LinkBuffers.h"
#include "LinkLog.h"
#include "QPClassMap.h"
#include "QPText.h"

namespace {
KvQPMgr* g_manager = nullptr;
}

// A new manager starts with a count of one, which is the first caller's reference; only later
// calls add to it. Every get() needs its own release(), which KvQPMgrRef ties to a scope.
KvQPMgr* KvQPMgr::get() {
  if (g_manager) ++g_manager->m_refs;
  else g_manager = new KvQPMgr;
  return g_manager;
}

void KvQPMgr::release() {
  if (--m_refs > 0) return;
  // Cleared before the object goes, so that the next get() builds a new manager, which then has to
  // log on again.
  if (g_manager == this) g_manager = nullptr;
  delete this;
}

KvQPMgr::KvQPMgr() { QPLOG(32, "kvqpmgr:KvQPMgr\r\n"); }

KvQPMgr::~KvQPMgr() {
  QPLOG(32, "kvqpmgr:~KvQPMgr\r\n");
  // Released in the reverse of the order in which they are obtained: collections come from the
  // account, and the account comes from the session.
  if (m_draftMessages) m_draftMessages->Release();
  if (m_allMessages) m_allMessages->Release();
  if (m_account) {
    [[maybe_unused]] ULONG left = m_account->Release();
    QPLOG(32, "kvqpmgr:~KvQPMgr releasing Account count =%ld\r\n", static_cast<long>(left));
  }
  if (m_session) {
    [[maybe_unused]] ULONG left = m_session->Release();
    QPLOG(32, "kvqpmgr:~KvQPMgr releasing Session count =%ld\r\n", static_cast<long>(left));
  }
}

HRESULT KvQPMgr::HrCreateSession() {
  HRESULT hr = CoCreateInstance(CLSID_QPSession, nullptr, CLSCTX_ALL, IID_IQPSession,
                                reinterpret_cast<void**>(&m_session));
  // Success with a null pointer counts as failure too. m_session is left null, so the next request
  // tries again.
  if (FAILED(hr) || !m_session) {
    QPLOG(32, "kvqpmgr:HrCreateSession, failed CoCreateInstance, 0x%lx\r\n", static_cast<unsigned long>(hr));
    MessageBoxA(nullptr, "Could not create session object", "Error", MB_OK | MB_ICONINFORMATION);
    m_session = nullptr;
    return FAILED(hr) ? hr : E_FAIL;
  }
  return S_OK;
}

// A failure leaves m_account null, so the next call tries again and may show its message box
// again. A session already created is kept, and only the log-on is repeated.
HRESULT KvQPMgr::HrGetAccount() {
  if (m_account) return S_OK;
  if (!m_session) {
    HRESULT hr = HrCreateSession();
    if (FAILED(hr)) return hr;
  }
  IUnknown* object = nullptr;
  QPBstr empty("");
  HRESULT hr = m_session->Login(empty, empty, empty, 0, &object);
  if (FAILED(hr) || !object) {
    MessageBoxA(nullptr, "Could not login", "Error", MB_OK | MB_ICONINFORMATION);
    return FAILED(hr) ? hr : E_FAIL;
  }
  hr = object->QueryInterface(IID_IQPAccount, reinterpret_cast<void**>(&m_account));
  // QueryInterface gave m_account a reference of its own, so the object from Login is released
  // whether or not the query worked.
  object->Release();
  if (FAILED(hr) || !m_account) {
    MessageBoxA(nullptr, "QueryInterface on IID_IQPAccount Failed", "Error", MB_OK | MB_ICONINFORMATION);
    m_account = nullptr;
    return E_FAIL;
  }
  return S_OK;
}

// Both buffers are emptied before the log-on, so a failed call leaves empty strings. Type and
// address are joined before normalising, ZQP and jdoe as "ZQP:jdoe", and an owner without a
// display name is named by the resulting address.
HRESULT KvQPMgr::HrWhoami(char* name, char* address) {
  if (name) name[0] = '\0';
  if (address) address[0] = '\0';
  HRESULT hr = HrGetAccount();
  if (FAILED(hr)) return hr;
  IQPAddress* owner = nullptr;
  {
    HjtTimer timer("KvQPMgr:HrWhoami, IQPAccount:get_Owner");
    hr = m_account->get_Owner(&owner);
  }
  if (FAILED(hr) || !owner) return FAILED(hr) ? hr : E_FAIL;
  QPBstr display, type, mail;
  owner->get_DisplayName(display.out());
  owner->get_EMailType(type.out());
  owner->get_EMailAddress(mail.out());
  owner->Release();
  std::string full = type.text().empty() ? mail.text() : type.text() + ":" + mail.text();
  full = normalizeQPAddress(full);
  // The callers' buffers hold a name and an address of the mail interface
  // (at most 256 bytes each).
  copyBounded(address, 256, full);
  copyBounded(name, 256, display.text().empty() ? full : display.text());
  return S_OK;
}

HRESULT KvQPMgr::HrCreateDraftMessage(const std::string& messageClass, KvQPMessage** message) {
  *message = nullptr;
  HRESULT hr = HrGetAccount();
  if (FAILED(hr)) return hr;
  // The collection is fetched once and kept until the manager goes, so later drafts skip the
  // folder lookup.
  if (!m_draftMessages) {
    IQPFolder* drafts = nullptr;
    hr = m_account->GetFolder(QP_FOLDER_DRAFTS, &drafts);
    if (FAILED(hr)) return hr;
    hr = drafts->get_Messages(&m_draftMessages);
    drafts->Release();
    if (FAILED(hr)) return hr;
  }
  IQPMessage* draft = nullptr;
  {
    HjtTimer timer("KvQPMgr:HrCreateDraftMessage, IQPMessages:Add");
    QPBstr c(messageClass);
    hr = m_draftMessages->Add(c, 4, &draft);
  }
  if (FAILED(hr) || !draft) return FAILED(hr) ? hr : E_FAIL;
  if (isTaskClass(messageClass)) {
    IQPTask* task = nullptr;
    draft->QueryInterface(IID_IQPTask, reinterpret_cast<void**>(&task));
    *message = new KvQPTask(draft, task, 1);
    if (task) task->Release();
  } else {
    *message = new KvQPMessage(draft, 1);
  }
  // The wrapper took its own reference in its constructor, so this one has to go or the message
  // would never be freed. The caller owns the wrapper and must release() it.
  draft->Release();
  return S_OK;
}

// The draft flag is 0, so the wrapper reads from the client and ignores the draft setters. Here
// the caller chooses the task wrapper, not the message class as in HrCreateDraftMessage().
HRESULT KvQPMgr::HrGetMessageWithID(const char* id, KvQPMessage** message, bool asTask) {
  *message = nullptr;
  HRESULT hr = HrGetAccount();
  if (FAILED(hr)) return hr;
  IQPMessage* found = nullptr;
  {
    HjtTimer timer("KvQPMgr:HrGetMessageWithID, IQPAccount:GetMessage");
    QPBstr b(id ? id : "");
    hr = m_account->GetMessage(b, &found);
  }
  if (FAILED(hr) || !found) return FAILED(hr) ? hr : E_FAIL;
  if (asTask) {
    IQPTask* task = nullptr;
    found->QueryInterface(IID_IQPTask, reinterpret_cast<void**>(&task));
    *message = new KvQPTask(found, task, 0);
    if (task) task->Release();
  } else {
    *message = new KvQPMessage(found, 0);
  }
  found->Release();
  return S_OK;
}

// Walks the books in order, counting from 1, and stops at the first match; the outputs are written
// only then. upperName must already be in upper case, since only the entry's name is converted
// here. A book that cannot be opened ends the search, while an entry that cannot be read is just
// skipped.
HRESULT KvQPMgr::findEntry(const std::string& upperName, std::string& name, std::string& address, bool exact) {
  HRESULT hr = HrGetAccount();
  if (FAILED(hr)) return hr;
  IQPAddressBooks* books = nullptr;
  if (FAILED(m_account->get_AddressBooks(&books)) || !books) {
    QPLOG(1, "kvqpmgr:HrResolveName, FAILED to enum Address Books\r\n");
    return E_FAIL;
  }
  LONG bookCount = 0;
  books->get_Count(&bookCount);
  bool found = false;
  for (LONG l = 1; l <= bookCount && !found; ++l) {
    IQPAddressBook* book = nullptr;
    if (FAILED(books->Item(l, &book)) || !book) {
      QPLOG(1, "kvqpmgr:HrResolveName, FAILED to enum Address Books\r\n");
      break;
    }
    LONG entries = 0;
    book->get_Count(&entries);
    for (LONG n = 1; n <= entries && !found; ++n) {
      IQPAddress* entry = nullptr;
      if (FAILED(book->Item(n, &entry)) || !entry) continue;
      QPBstr display, type, mail;
      entry->get_DisplayName(display.out());
      entry->get_EMailType(type.out());
      entry->get_EMailAddress(mail.out());
      entry->Release();
      QPLOG(32, "kvqpmgr:HrResolveName, getting l=%d n=%s\r\n", static_cast<int>(l), display.text().c_str());
      std::string upper = upperText(display.text());
      // With exact false, "ANN" matches "Joanna Smith"; with exact true, only a name that is "ANN"
      // in upper case will do.
      if (exact ? upper == upperName : upper.find(upperName) != std::string::npos) {
        name = display.text();
        address = type.text() + ":" + mail.text();
        found = true;
      }
    }
    book->Release();
  }
  books->Release();
  return found ? S_OK : E_FAIL;
}

// Takes the first partial match without asking whether there are others. Any failure of the
// search, a failed log-on included, comes back as E_FAIL, and the recipient pointer is written
// only on success.
HRESULT KvQPMgr::HrResolveName(const char* given, lpMapiRecipDesc* recipient) {
  HjtTimer timer("KvQPMgr:HrResolveName");
  std::string wanted = upperText(given ? given : "");
  std::string name, address;
  HRESULT hr = findEntry(wanted, name, address, false);
  if (FAILED(hr)) {
    QPLOG(32, "kvqpmgr:HrResolveName, failed to resolve %s\r\n", wanted.c_str());
    return E_FAIL;
  }
  QPLOG(32, "Kvqpmgr:HrResolveName, SUCCESS n=%s, a=%s\r\n", name.c_str(), address.c_str());
  auto* r = static_cast<MapiRecipDesc*>(allocateLinkBlock(sizeof(MapiRecipDesc)));
  if (!r) return E_OUTOFMEMORY;
  r->lpszName = duplicateString(name, r);
  r->lpszAddress = duplicateString(address, r);
  *recipient = r;
  return S_OK;
}

// The return value is S_OK in every case, so the verdict has to be read from the result. A search
// that fails for another reason, such as no log-on, also counts as 4.
HRESULT KvQPMgr::HrValidate(const char* name, const char* address, ULONG* result) {
  std::string foundName, foundAddress;
  std::string wanted = upperText(name ? name : "");
  if (wanted.empty() || FAILED(findEntry(wanted, foundName, foundAddress, true))) {
    *result = 4;
    return S_OK;
  }
  // The address may come with its type or without, and in the system's
  // normalised form.
  std::string given = upperText(address ? address : "");
  std::string entry = upperText(foundAddress);
  size_t colon = entry.find(':');
  std::string bare = colon == std::string::npos ? entry : entry.substr(colon + 1);
  // For an entry "ZQP:jdoe" both "jdoe" and "zqp:JDOE" give 0, since all sides are compared in
  // upper case. An address that matches none of the three forms gives 2.
  bool same = given == entry || given == bare || given == upperText(normalizeQPAddress(foundAddress));
  *result = same ? 0 : 2;
  return S_OK;
}
