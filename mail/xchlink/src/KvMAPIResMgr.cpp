// The session manager's life, its lazily opened objects and the profile's
// settings.
#include "KvMAPIResMgr.h"

#include <cstring>

#include "MapiTrace.h"
#include "XchState.h"
#include "resources/winresrc.h"
#include "support/xelanguage.h"

namespace xch {
namespace {

// The profile of the partner client's mail (mail type 4).
constexpr const char* kQuillPostProfile = "Ktojiln Ozurenf Vcxjlkee";
constexpr ULONG kLogonFlags = MAPI_TIMEOUT_SHORT | MAPI_EXTENDED | MAPI_LOGON_UI;
// MAPI_NEW_SESSION asks for a session of its own instead of joining a shared one that is already
// logged on.
constexpr ULONG kQuillPostLogonFlags = MAPI_TIMEOUT_SHORT | MAPI_PASSWORD_UI | MAPI_EXTENDED | MAPI_NEW_SESSION;

// The client options of the global profile section.
constexpr ULONG kOptionTags[] = {0x0142000B, 0x0141000B, 0x014C000B};
// The position ties three things together: tag i, name i and option bit 1 << i, so SaveMail is 1,
// ReadReceipt 2 and DeliveryReceipt 4. A change of order here must also be made in kOptionTags and
// in the header's option values.
constexpr const char* kOptionNames[] = {"SaveMail", "ReadReceipt", "DeliveryReceipt"};

// Read and changed under managerLock(). It holds no reference of its own: the count a new manager
// starts with belongs to the first caller.
KvMAPIResMgr* g_manager = nullptr;

struct Titles {
  char destination[256] = "";
  char newEntry[256] = "";
};

Titles& titles() {
  static Titles t;
  return t;
}

// The two dialog texts, loaded with the first manager while still empty.
void loadTitles() {
  Titles& t = titles();
  auto load = [](UINT languageId, UINT ownId, char* buffer, const char* fallback) {
    if (buffer[0]) return;
    // LINKXCH reads the texts from its own module under ids 1 and 2; XCHLINK reads them from the
    // language library under 9401 and 9402.
    int n = kLinkxch ? LoadStringA(state().module, ownId, buffer, 256) : loadLanguageString(languageId, buffer, 256);
    if (n <= 0) std::strcpy(buffer, fallback);
  };
  load(9401, 1, t.destination, "To");
  load(9402, 2, t.newEntry, "For Velmora Use");
}

}  // namespace

const char* destinationTitle() { return titles().destination; }
const char* newEntryTitle() { return titles().newEntry; }

// The lock has to be recursive because the methods nest: HrPrepareForSending calls
// GetDefaultStore, which calls GetSession, and each takes it again.
std::recursive_mutex& KvMAPIResMgr::managerLock() {
  static std::recursive_mutex* lock = new std::recursive_mutex;  // lives as long as the library
  return *lock;
}

// Only the branch for an existing manager counts up, since a new one starts at 1. Each success
// needs one Release: after two calls the count is 2, the first Release leaves 1, and the second
// deletes the manager and logs off.
HRESULT KvMAPIResMgr::GetMAPIResourceManager(KvMAPIResMgr** out) {
  std::lock_guard<std::recursive_mutex> hold(managerLock());
  if (!out) return E_INVALIDARG;
  if (g_manager) {
    XLOG(DBG_ERROR, "mapires:GetMAPIResourceManager, using an existing one\r\n");
    ++g_manager->references_;
  } else {
    XLOG(DBG_ERROR, "mapires:GetMAPIResourceManager, getting a new one\r\n");
    g_manager = new (std::nothrow) KvMAPIResMgr;
    if (!g_manager) return E_OUTOFMEMORY;
    loadTitles();
  }
  *out = g_manager;
  return S_OK;
}

void KvMAPIResMgr::Release() {
  std::lock_guard<std::recursive_mutex> hold(managerLock());
  if (--references_ > 0) return;
  // Cleared before the delete, so that the next GetMAPIResourceManager makes a new manager. The
  // lock is not a member, so it outlives the object deleted under it.
  if (g_manager == this) g_manager = nullptr;
  delete this;
}

KvMAPIResMgr::KvMAPIResMgr() = default;

// The store, the address book and the outbox were opened through the session, so they are released
// before it is logged off.
KvMAPIResMgr::~KvMAPIResMgr() {
  if (store_) store_->Release();
  if (book_) book_->Release();
  if (outbox_) outbox_->Release();
  MAPIFreeBuffer(outboxProps_);
  if (session_) {
    XLOG(DBG_ERROR, "mapires:~KvMAPIResMgr, logoff session\r\n");
    session_->Logoff(0, 0, 0);
    session_->Release();
  }
}

// Logs on when there is no session yet and hands out the kept one with an added reference, which
// the caller releases. A failed logon leaves session_ null, so the next call tries again.
HRESULT KvMAPIResMgr::GetSession(LPMAPISESSION* out) {
  std::lock_guard<std::recursive_mutex> hold(managerLock());
  XLOG(DBG_ERROR, "mapires:GetSession(E)\r\n");
  *out = nullptr;
  if (!session_) {
    // MAPI must be initialized before the logon. The flag lives in the library's state, not in the
    // manager, so a later manager does not initialize again.
    if (!kLinkxch && !state().mapiInitialized) {
      MAPIINIT_0 init{MAPI_INIT_VERSION, 0};
      HRESULT hr = MAPIInitialize(&init);
      XLOG(DBG_ERROR, "xchlink:DllMain MAPIInitialize, 0x%lx\r\n", static_cast<unsigned long>(hr));
      if (FAILED(hr)) {
        XLOG(DBG_ERROR, "xchlink:DllMain Init MAPI FAILED\r\n");
        return hr;
      }
      state().mapiInitialized = true;
    }
    bool quillPost = !kLinkxch && state().type4;
    ULONG flags = quillPost ? kQuillPostLogonFlags : extraLogonFlags_ + kLogonFlags;
    HRESULT hr = MAPILogonEx(0, quillPost ? const_cast<LPSTR>(kQuillPostProfile) : nullptr, nullptr, flags, &session_);
    // Remembered for HrPrepareForSending, which does not read the client options for this kind of
    // session.
    type4Session_ = quillPost;
    XLOG(DBG_ERROR, "mapires:MAPILogonEx flags=0x%lx, %sQP5 hr=0x%lx\r\n", static_cast<unsigned long>(flags),
         quillPost ? "" : "NO", static_cast<unsigned long>(hr));
    if (FAILED(hr)) {
      logMapiFailure("mapires:MAPILogonEx", hr);
      session_ = nullptr;
      return hr;
    }
  }
  session_->AddRef();
  *out = session_;
  XLOG(DBG_ERROR, "mapires:GetSession(X)\r\n");
  return S_OK;
}

// Looks in the profile's table of message stores for the row marked as default, opens that store
// for writing by its entry id, and keeps it for later calls. The caller gets a reference of its
// own.
HRESULT KvMAPIResMgr::GetDefaultStore(LPMDB* out) {
  std::lock_guard<std::recursive_mutex> hold(managerLock());
  XLOG(DBG_ERROR, "mapires:GetDefaultStore(E)\r\n");
  *out = nullptr;
  if (!store_) {
    LPMAPISESSION session = nullptr;
    HRESULT hr = GetSession(&session);
    if (FAILED(hr)) return hr;
    LPMAPITABLE table = nullptr;
    hr = session->GetMsgStoresTable(0, &table);
    if (FAILED(hr)) {
      logMapiFailure("mapires::GetDefaultStore 3", hr, session);
      session->Release();
      return hr;
    }
    // Only the entry id is asked for, so it is lpProps[0] of the row found.
    SizedSPropTagArray(1, columns) = {1, {PR_ENTRYID}};
    SPropValue isDefault{};
    isDefault.ulPropTag = PR_DEFAULT_STORE;
    isDefault.Value.b = TRUE;
    SRestriction restriction{};
    restriction.rt = RES_PROPERTY;
    restriction.res.resProperty = {RELOP_EQ, PR_DEFAULT_STORE, &isDefault};
    LPSRowSet rows = nullptr;
    hr = HrQueryAllRows(table, reinterpret_cast<LPSPropTagArray>(&columns), &restriction, nullptr, 0, &rows);
    if (FAILED(hr)) {
      logMapiFailure("mapires::GetDefaultStore 2", hr, table);
    } else if (rows->cRows == 0 || rows->aRow[0].lpProps[0].ulPropTag != PR_ENTRYID) {
      hr = MAPI_E_NOT_FOUND;  // no default store in the profile
      logMapiFailure("mapires::GetDefaultStore 2", hr);
    } else {
      // The id points into the row set, so the rows may be freed only after OpenMsgStore.
      const SBinary& id = rows->aRow[0].lpProps[0].Value.bin;
      hr = session->OpenMsgStore(0, id.cb, reinterpret_cast<LPENTRYID>(id.lpb), nullptr, MDB_WRITE, &store_);
      if (FAILED(hr)) {
        logMapiFailure("mapires::GetDefaultStore 1", hr, session);
        store_ = nullptr;
      }
    }
    FreeProws(rows);
    table->Release();
    session->Release();
    if (FAILED(hr)) return hr;
  }
  store_->AddRef();
  *out = store_;
  XLOG(DBG_ERROR, "mapires:GetDefaultStore(X)\r\n");
  return S_OK;
}

// With a null `out` the book is only opened and kept, and no reference is added for the caller.
HRESULT KvMAPIResMgr::GetAddressBook(LPADRBOOK* out) {
  std::lock_guard<std::recursive_mutex> hold(managerLock());
  XLOG(DBG_ERROR, "mapires:GetAddressBook(E)\r\n");
  if (out) *out = nullptr;
  if (!book_) {
    LPMAPISESSION session = nullptr;
    HRESULT hr = GetSession(&session);
    if (FAILED(hr)) return hr;
    hr = session->OpenAddressBook(0, nullptr, 0, &book_);
    if (FAILED(hr)) {
      logMapiFailure("mapires::GetAddressBook", hr, session);
      book_ = nullptr;
    }
    session->Release();
    if (FAILED(hr)) return hr;
  }
  if (out) {
    book_->AddRef();
    *out = book_;
  }
  XLOG(DBG_ERROR, "mapires:GetAddressBook(X)\r\n");
  return S_OK;
}

// Has to succeed before HrCreateOutMessage, which needs the outbox opened here. The outbox is
// opened once per manager, but the client options are read on each call, so a changed setting
// applies to the next preparation.
HRESULT KvMAPIResMgr::HrPrepareForSending() {
  std::lock_guard<std::recursive_mutex> hold(managerLock());
  XLOG(DBG_ERROR, "mapires:HrPrepareForSending(E)\r\n");
  HRESULT hr = S_OK;
  if (!outbox_) {
    LPMDB store = nullptr;
    if (FAILED(hr = GetDefaultStore(&store))) return hr;
    SizedSPropTagArray(2, tags) = {2, {PR_IPM_OUTBOX_ENTRYID, PR_IPM_SENTMAIL_ENTRYID}};
    MAPIFreeBuffer(outboxProps_);
    outboxProps_ = nullptr;
    hr = store->GetProps(reinterpret_cast<LPSPropTagArray>(&tags), 0, &propCount_, &outboxProps_);
    if (FAILED(hr)) {
      logMapiFailure("mapires::HrPrepareForSending failed 2", hr, store);
      store->Release();
      return hr;
    }
    XLOG(DBG_ERROR, "mapires:HrPrepareForSending open outbox\r\n");
    // GetProps can succeed and still return a property the store lacks, with an error type in its
    // tag. Comparing the tags keeps such a value from being used as an entry id.
    if (propCount_ == 2 && outboxProps_[0].ulPropTag == PR_IPM_OUTBOX_ENTRYID &&
        outboxProps_[1].ulPropTag == PR_IPM_SENTMAIL_ENTRYID) {
      ULONG type = 0;
      const SBinary& id = outboxProps_[0].Value.bin;
      hr = store->OpenEntry(id.cb, reinterpret_cast<LPENTRYID>(id.lpb), nullptr, MAPI_MODIFY | MAPI_DEFERRED_ERRORS,
                            &type, reinterpret_cast<LPUNKNOWN*>(&outbox_));
      if (SUCCEEDED(hr) && type != MAPI_FOLDER) {
        outbox_->Release();
        outbox_ = nullptr;
        hr = E_FAIL;
        XLOG(DBG_ERROR, "mapires::HrPrepareForSending failed 0\r\n");
      } else if (FAILED(hr)) {
        outbox_ = nullptr;
        logMapiFailure("mapires::HrPrepareForSending failed 0", hr, store);
      }
      // The store names the sent-items folder by one tag and a message names the folder for its
      // sent copy by another. With the tag changed, the same value can be set on a message as it
      // stands.
      outboxProps_[1].ulPropTag = PR_SENTMAIL_ENTRYID;
    } else {
      XLOG(DBG_ERROR, "mapires::HrPrepareForSending failed 1\r\n");
      hr = E_FAIL;
    }
    store->Release();
    if (FAILED(hr)) {
      // Drops the ids together with the outbox, so a later call starts again from nothing.
      MAPIFreeBuffer(outboxProps_);
      outboxProps_ = nullptr;
      return hr;
    }
  }
  // Options that cannot be read do not stop the sending: the result stays S_OK.
  if (kLinkxch || !type4Session_) {
    LPMAPISESSION session = nullptr;
    if (SUCCEEDED(GetSession(&session))) {
      HrGetExchangeClientOptions(session, &options_);
      session->Release();
    }
  }
  XLOG(DBG_ERROR, "mapires:HrPrepareForSending(X)\r\n");
  return S_OK;
}

// Sets one bit for each option that is on. Since `options` is zeroed first, it stays 0 when the
// profile section or its properties cannot be read.
HRESULT KvMAPIResMgr::HrGetExchangeClientOptions(LPMAPISESSION session, ULONG* options) {
  *options = 0;
  LPPROFSECT section = nullptr;
  HRESULT hr = session->OpenProfileSection(const_cast<LPMAPIUID>(&pbGlobalProfileSectionGuid), nullptr,
                                           MAPI_DEFERRED_ERRORS, &section);
  if (FAILED(hr)) {
    logMapiFailure("OpenProfileSection", hr, session);
    return hr;
  }
  SizedSPropTagArray(3, tags) = {3, {kOptionTags[0], kOptionTags[1], kOptionTags[2]}};
  ULONG count = 0;
  LPSPropValue values = nullptr;
  hr = section->GetProps(reinterpret_cast<LPSPropTagArray>(&tags), 0, &count, &values);
  if (FAILED(hr)) {
    logMapiFailure("Profile Section get properties", hr, section);
  } else {
    std::string text;
    for (ULONG i = 0; i < 3 && i < count; ++i) {
      bool back = values[i].ulPropTag == kOptionTags[i];
      bool on = back && values[i].Value.b;
      // An option the profile does not hold makes the sent copy be kept.
      if (on) *options |= 1u << i;
      // With SaveMail off, ReadReceipt on and DeliveryReceipt absent, the passes add 0, 2 and 1,
      // which gives 3: a sent copy and a read receipt.
      if (!back) *options |= kSaveSentCopy;
      char line[160];
      std::snprintf(line, sizeof line, "[%lu] tag=0x%lx (%s) = [%s]\r\n", static_cast<unsigned long>(i),
                    static_cast<unsigned long>(kOptionTags[i]), back ? kOptionNames[i] : "UNKNOWN/UNDEFINED?",
                    on ? "YES" : "NO");
      text += line;
    }
    XLOG(32, "util:HrGetExchangeClientOptions %s, flag=0x%lx\r\n", text.c_str(), static_cast<unsigned long>(*options));
    // GetProps answers with a warning when an option is absent; that case was handled above, so
    // the caller sees plain success.
    hr = S_OK;
  }
  MAPIFreeBuffer(values);
  section->Release();
  return hr;
}

HRESULT KvMAPIResMgr::HrGetCurrentProfileName(LPMAPISESSION session, std::string& name) {
  name.clear();
  LPPROFSECT section = nullptr;
  HRESULT hr = session->OpenProfileSection(const_cast<LPMAPIUID>(&pbGlobalProfileSectionGuid), nullptr,
                                           MAPI_DEFERRED_ERRORS, &section);
  if (FAILED(hr)) {
    XLOG(DBG_ERROR, "util:HrGetCurrentProfileName, failed to OpenProfileSection 0x%lx\r\n",
         static_cast<unsigned long>(hr));
    return hr;
  }
  SizedSPropTagArray(1, tags) = {1, {PR_PROFILE_NAME}};
  ULONG count = 0;
  LPSPropValue values = nullptr;
  hr = section->GetProps(reinterpret_cast<LPSPropTagArray>(&tags), 0, &count, &values);
  // Only S_OK will do here: with a single tag asked for, a warning means the name itself did not
  // come back.
  if (hr == S_OK && count == 1 && values[0].ulPropTag == PR_PROFILE_NAME && values[0].Value.lpszA) {
    name = values[0].Value.lpszA;
    XLOG(DBG_ERROR, "util:HrGetCurrentProfileName, %s\r\n", name.c_str());
  } else {
    // A success code without a usable name becomes an error, because NormalizeNameAndAddress tests
    // the result with FAILED and would otherwise build a key from an empty name.
    if (SUCCEEDED(hr)) hr = MAPI_E_NOT_FOUND;
    XLOG(DBG_ERROR, "util:HrGetCurrentProfileName, failed to GetProps 0x%lx\r\n", static_cast<unsigned long>(hr));
  }
  MAPIFreeBuffer(values);
  section->Release();
  return hr;
}

// Makes a new message in the outbox, or answers E_FAIL while HrPrepareForSending has not opened
// one. With MAPI_DEFERRED_ERRORS a failure to create it may show only at a later call on the
// message.
HRESULT KvMAPIResMgr::HrCreateOutMessage(LPMESSAGE* message) {
  XLOG(DBG_ERROR, "mapires:HrCreateOutMessage(E)\r\n");
  *message = nullptr;
  if (!outbox_) return E_FAIL;
  HRESULT hr = outbox_->CreateMessage(nullptr, MAPI_DEFERRED_ERRORS, message);
  if (FAILED(hr)) logMapiFailure("mapires::HrCreateOutMessage", hr, outbox_);
  XLOG(DBG_ERROR, "mapires:HrCreateOutMessage(X) 0x%lx\r\n", static_cast<unsigned long>(hr));
  return hr;
}

}  // namespace xch
