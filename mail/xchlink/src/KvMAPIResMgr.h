// The one Extended MAPI session manager of a process: the session (logged
// on at first use), the default store, the address book, the outbox with
// the sent-items id, the user's client options; and the operations the
// exports are made of. Reference counted; the session is logged off when
// the last reference goes.
#pragma once

#include <mutex>
#include <string>

#include "mapi/mapiutil.h"

namespace xch {

// Client options of the profile.
enum : ULONG {
  kSaveSentCopy = 1,
  kReadReceipt = 2,
  kDeliveryReport = 4,
};

class KvMAPIResMgr {
 public:
  // The process's manager with one more reference (made when there is
  // none); E_INVALIDARG without an out.
  static HRESULT GetMAPIResourceManager(KvMAPIResMgr** out);
  void Release();

  HRESULT GetSession(LPMAPISESSION* session);
  HRESULT GetDefaultStore(LPMDB* store);
  HRESULT GetAddressBook(LPADRBOOK* book);

  HRESULT HrAddress(ULONG_PTR parent, LPADRLIST* list, LPSTR caption);
  HRESULT HrPrepareForSending();
  HRESULT HrCreateOutMessage(LPMESSAGE* message);
  HRESULT HrSetMessageAttachment(LPMESSAGE message, LPSTR path, LPSTR displayName);
  HRESULT HrSetMessageProperties(LPMESSAGE message, LPSTR subject, LPSTR note, LPSTR messageClass, LPADRLIST list);
  HRESULT HrResolveName(LPADRLIST list, BOOL dialog);
  HRESULT HrCreateOneOff(LPADRLIST list, const ULONG* addressGiven);
  HRESULT HrValidateNameAddressList(ULONG count, LPSTR* names, LPSTR* addresses, LPADRLIST list, ULONG* results);
  HRESULT HrDeleteMessage(ULONG cb, LPENTRYID id);
  HRESULT HrMarkMessage(ULONG cb, LPENTRYID id, BOOL read);
  HRESULT HrShowStandardForm(LPMESSAGE message);

  static HRESULT HrGetExchangeClientOptions(LPMAPISESSION session, ULONG* options);
  static HRESULT HrGetCurrentProfileName(LPMAPISESSION session, std::string& name);

  // The process's two locks; both are re-entered by the thread that holds
  // them.
  static std::recursive_mutex& managerLock();

 private:
  KvMAPIResMgr();
  ~KvMAPIResMgr();
  // Copies a file into a new attachment's data: S_OK, or why it could not.
  HRESULT StreamInAttach(LPATTACH attachment, LPSTR path);
  HRESULT HrResolveExactAddrList(LPADRBOOK book, ULONG count, LPSTR* names, LPSTR* addresses, LPADRLIST list,
                                 ULONG* results);

  ULONG references_ = 1;
  LPMAPISESSION session_ = nullptr;
  LPMDB store_ = nullptr;
  LPADRBOOK book_ = nullptr;
  LPMAPIFOLDER outbox_ = nullptr;
  LPSPropValue outboxProps_ = nullptr;  // the outbox's and the sent items' entry ids
  ULONG propCount_ = 0;
  ULONG extraLogonFlags_ = 0;
  ULONG options_ = 0;
  bool type4Session_ = false;
};

// The dialog texts: the address dialog's destination title and its
// new-entry title.
const char* destinationTitle();
const char* newEntryTitle();

}  // namespace xch
