/*
 * Implements the MAPI session object and the logon that creates it. newSession checks the post
 * office, the user and the inbox, then builds a Session around one shared MailStore. The session's
 * methods mostly parse entry ids and pass the store on to the factories for stores, address books
 * and entries. The form methods work as a pair: PrepareForm parks a message under a token, and
 * ShowForm takes it out by that token, asks the user and submits it.
 */
#include "Session.h"

#include <map>

#include "Message.h"
#include "Objects.h"
#include "Table.h"
#include "mapi/mapicore.h"
#include "ole/unknownimpl.h"

namespace vlm::mapix {
namespace {

class Session : public ole::UnknownImpl<IMAPISession> {
 public:
  Session(Profile profile, std::shared_ptr<MailStore> store) : profile_(std::move(profile)), store_(std::move(store)) {}
  ~Session() override {
    // Messages that were prepared but never shown still hold the reference PrepareForm took, and
    // it is given back here.
    for (auto& [token, message] : forms_) message->Release();
  }

  HRESULT STDMETHODCALLTYPE GetLastError(HRESULT hr, ULONG, LPMAPIERROR* error) override {
    return errorRecord(hr, error);
  }
  HRESULT STDMETHODCALLTYPE GetMsgStoresTable(ULONG, LPMAPITABLE* table) override {
    if (!table) return MAPI_E_INVALID_PARAMETER;
    std::string id = store_->entryId();
    PropBag row{Prop::binary(PR_ENTRYID, id),
                Prop::binary(PR_RECORD_KEY, store_->recordKey()),
                Prop::text(PR_DISPLAY_NAME, store_->displayName()),
                Prop::boolean(PR_DEFAULT_STORE, true),
                Prop::number(PR_RESOURCE_FLAGS, STATUS_DEFAULT_STORE),
                Prop::text(PR_PROVIDER_DISPLAY, "Velmora post office"),
                Prop::number(PR_OBJECT_TYPE, MAPI_STORE)};
    *table = newTable({row}, {PR_ENTRYID, PR_DISPLAY_NAME, PR_DEFAULT_STORE, PR_INSTANCE_KEY});
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE OpenMsgStore(ULONG_PTR, ULONG cb, LPENTRYID id, LPCIID, ULONG, LPMDB* store) override {
    if (!store) return MAPI_E_INVALID_PARAMETER;
    *store = nullptr;
    EntryRef ref = parseEntryId(cb, id);
    // The two failures differ: an id that is not a store id at all is invalid, while a well-formed
    // id of some other store is not found.
    if (ref.kind != EntryKind::Store) return MAPI_E_INVALID_ENTRYID;
    if (!sameEntry(ref, parseEntryId(store_->entryId()))) return MAPI_E_NOT_FOUND;
    *store = newMsgStore(store_);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE OpenAddressBook(ULONG_PTR, LPCIID, ULONG, LPADRBOOK* book) override {
    if (!book) return MAPI_E_INVALID_PARAMETER;
    *book = newAddrBook(store_);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE OpenProfileSection(LPMAPIUID uid, LPCIID, ULONG flags, LPPROFSECT* section) override {
    // MAPI_BEST_ACCESS is treated like MAPI_MODIFY, so either one asks for a section that can be
    // changed.
    if (!uid || !section) return MAPI_E_INVALID_PARAMETER;
    *section = newProfileSection(profile_, *uid, (flags & (MAPI_MODIFY | MAPI_BEST_ACCESS)) != 0);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE OpenEntry(ULONG cb, LPENTRYID id, LPCIID, ULONG flags, ULONG* type,
                                      LPUNKNOWN* out) override {
    EntryRef ref = parseEntryId(cb, id);
    // The kind inside the entry id picks the provider: containers, users and one-off addresses
    // belong to the address book, and the remaining ids go to the store.
    if (ref.kind == EntryKind::Container || ref.kind == EntryKind::User || ref.kind == EntryKind::OneOff)
      return openAddressEntry(store_, cb, id, type, out);
    if (cb == 0) {
      if (out) *out = nullptr;
      return MAPI_E_INVALID_ENTRYID;
    }
    return openStoreEntry(store_, cb, id, flags, type, out);
  }
  HRESULT STDMETHODCALLTYPE CompareEntryIDs(ULONG cb1, LPENTRYID id1, ULONG cb2, LPENTRYID id2, ULONG,
                                            ULONG* result) override {
    return compareEntryIds(cb1, id1, cb2, id2, result);
  }
  HRESULT STDMETHODCALLTYPE QueryIdentity(ULONG* cb, LPENTRYID* id) override {
    // The identity is the address book entry id of the mailbox owner, built from the owner's
    // address.
    return entryIdBlock(entryId(EntryKind::User, store_->owner.address), cb, id);
  }
  // Releases nothing: the store and any parked messages stay until the session object itself is
  // destroyed.
  HRESULT STDMETHODCALLTYPE Logoff(ULONG_PTR, ULONG, ULONG) override { return S_OK; }

  HRESULT STDMETHODCALLTYPE PrepareForm(LPCIID, LPMESSAGE message, ULONG* token) override {
    if (!message || !token) return MAPI_E_INVALID_PARAMETER;
    // The map keeps a raw pointer, so this reference is what keeps the message alive until
    // ShowForm or the destructor releases it.
    message->AddRef();
    *token = nextToken_++;
    forms_[*token] = message;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE ShowForm(ULONG_PTR ui, LPMDB, LPMAPIFOLDER, LPCIID, ULONG token, LPMESSAGE, ULONG,
                                     ULONG, ULONG, ULONG, LPSTR) override {
    auto it = forms_.find(token);
    if (it == forms_.end()) return MAPI_E_INVALID_PARAMETER;
    LPMESSAGE message = it->second;
    // Removing the entry first makes the token good for one use, whether the user confirms or
    // cancels. The map's reference now belongs to this method, which releases it after submitting
    // or cancelling.
    forms_.erase(it);
    // The form shows the message: sent on OK, dropped on Cancel.
    po::OutgoingMail shown;
    // Only this library's own Message can tell its subject and recipients. For any other
    // implementation the confirmation is shown without them, and the message can still be
    // submitted.
    if (auto* m = dynamic_cast<Message*>(static_cast<IUnknown*>(message))) {
      shown.subject = m->subject();
      for (const PropBag& r : m->recipients())
        shown.recipients.push_back(po::Recipient{r.text(PR_DISPLAY_NAME), r.text(PR_EMAIL_ADDRESS), MAPI_TO});
    }
    HRESULT hr = mapi::confirmSend(ui, shown) ? message->SubmitMessage(0) : MAPI_E_USER_CANCEL;
    message->Release();
    return hr;
  }

 protected:
  bool answers(REFIID riid) const override { return IsEqualGUID(riid, IID_IMAPISession); }

 private:
  Profile profile_;
  std::shared_ptr<MailStore> store_;
  // Parked messages by token, each holding one reference.
  std::map<ULONG, LPMESSAGE> forms_;
  ULONG nextToken_ = 1;
};

}  // namespace

// `session` must not be null, as it is cleared before anything is checked. An absent post office,
// an unknown user and an inbox that cannot be made all give MAPI_E_LOGON_FAILED, so the caller
// cannot tell them apart.
HRESULT newSession(const Profile& profile, LPMAPISESSION* session) {
  *session = nullptr;
  po::PostOffice po(profile.postOffice);
  if (!po.exists()) return MAPI_E_LOGON_FAILED;
  auto user = po.user(profile.user);
  if (!user) return MAPI_E_LOGON_FAILED;
  po::Mailbox inbox = po.mailbox(user->address);
  // A user without an inbox gets one at first logon; logon fails only if creating it fails.
  if (!inbox.exists() && !inbox.create()) return MAPI_E_LOGON_FAILED;
  *session = new Session(profile, std::make_shared<MailStore>(po, *user));
  return S_OK;
}

}  // namespace vlm::mapix
