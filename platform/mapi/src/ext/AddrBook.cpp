// The address book: the post office's users in one container below a root,
// one-off addresses, name resolution and the address dialog (a message box
// that the desktop's policy answers).
#include <algorithm>

#include "Objects.h"
#include "PropObject.h"
#include "Table.h"
#include "mapi/mapicore.h"
#include "mapi/mapix.h"
#include "postoffice/mailsession.h"

namespace vlm::mapix {
namespace {

// These keys go into the containers' entry ids, and openAddressEntry compares against them, so
// changing one makes ids that programs already hold fail to open.
constexpr const char* kRootKey = "root";
constexpr const char* kListKey = "postoffice";
constexpr const char* kListName = "Post Office Address List";
constexpr ULONG kContainerRecipients = 1;  // AB_RECIPIENTS

const std::vector<ULONG> kEntryColumns = {PR_DISPLAY_NAME, PR_ENTRYID, PR_ADDRTYPE, PR_EMAIL_ADDRESS,
                                          PR_OBJECT_TYPE,  PR_DISPLAY_TYPE, PR_INSTANCE_KEY};
const std::vector<ULONG> kContainerColumns = {PR_ENTRYID, PR_DISPLAY_NAME, PR_OBJECT_TYPE, PR_DISPLAY_TYPE,
                                              PR_DEPTH,   PR_CONTAINER_FLAGS, PR_INSTANCE_KEY};

// The root has no name, depth 0 and no container flags; the list below it has depth 1 and the flag
// for holding recipients. Any key other than the root's gets the list's values, so callers check
// the key first.
PropBag containerValues(const std::string& key) {
  bool root = key == kRootKey;
  return PropBag{Prop::binary(PR_ENTRYID, entryId(EntryKind::Container, key)),
                 Prop::text(PR_DISPLAY_NAME, root ? "" : kListName), Prop::number(PR_OBJECT_TYPE, MAPI_ABCONT),
                 Prop::number(PR_DISPLAY_TYPE, DT_GLOBAL), Prop::number(PR_DEPTH, root ? 0 : 1),
                 Prop::number(PR_CONTAINER_FLAGS, root ? 0 : kContainerRecipients)};
}

// An object whose values are fixed: a user or one-off address.
class MailUser : public PropObject<IMailUser> {
 public:
  // The values are copied in once; later changes to the post office user do not show in an open
  // object.
  explicit MailUser(const PropBag& values) { props_ = values; }

 protected:
  bool answers(REFIID riid) const override { return oneOf(riid, {&IID_IMailUser, &IID_IMAPIProp}); }
  bool modifiable() const override { return false; }
};

// One class serves both containers, and key_ decides which it is: the root has a child container
// but no contents, the list has contents but no children. The shared store stays alive as long as
// the container does.
class Container : public PropObject<IABContainer> {
 public:
  Container(std::shared_ptr<MailStore> store, std::string key) : store_(std::move(store)), key_(std::move(key)) {
    props_ = containerValues(key_);
  }

  HRESULT STDMETHODCALLTYPE GetContentsTable(ULONG, LPMAPITABLE* table) override {
    if (!table) return MAPI_E_INVALID_PARAMETER;
    // The rows are built from the users at the time of the call. For the root they stay empty,
    // which gives an empty table and not an error.
    std::vector<PropBag> rows;
    if (key_ == kListKey)
      for (const po::MailUser& u : store_->po.users()) rows.push_back(userValues(u));
    *table = newTable(std::move(rows), kEntryColumns);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetHierarchyTable(ULONG, LPMAPITABLE* table) override {
    if (!table) return MAPI_E_INVALID_PARAMETER;
    std::vector<PropBag> rows;
    if (key_ == kRootKey) rows.push_back(containerValues(kListKey));
    *table = newTable(std::move(rows), kContainerColumns);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE OpenEntry(ULONG cb, LPENTRYID id, LPCIID, ULONG, ULONG* type, LPUNKNOWN* out) override {
    // The container's own key plays no part: an id is opened the same way from any container, and
    // an empty id opens the root even from the list.
    return openAddressEntry(store_, cb, id, type, out);
  }
  HRESULT STDMETHODCALLTYPE SetSearchCriteria(LPSRestriction, LPENTRYLIST, ULONG) override {
    return MAPI_E_NO_SUPPORT;
  }
  HRESULT STDMETHODCALLTYPE GetSearchCriteria(ULONG, LPSRestriction*, LPENTRYLIST*, ULONG*) override {
    return MAPI_E_NO_SUPPORT;
  }

 protected:
  bool answers(REFIID riid) const override {
    return oneOf(riid, {&IID_IABContainer, &IID_IMAPIContainer, &IID_IMAPIProp});
  }
  bool modifiable() const override { return false; }

 private:
  std::shared_ptr<MailStore> store_;
  std::string key_;
};

// Replaces an address-list entry's values (its block) with `values`.
HRESULT replaceEntry(ADRENTRY& entry, const PropBag& values) {
  LPSPropValue array = nullptr;
  ULONG count = 0;
  HRESULT hr = propArray(values.all(), &count, &array);
  if (FAILED(hr)) return hr;
  MAPIFreeBuffer(entry.rgPropVals);
  entry.rgPropVals = array;
  entry.cValues = count;
  return S_OK;
}

// PR_ENTRYID marks an address-list entry as resolved. ResolveName and Address skip entries that
// have it and try to fill in the others; PrepareRecips works only on entries that have it. Each of
// them changes entries through replaceEntry, in the caller's own list.
class AddrBook : public PropObject<IAddrBook> {
 public:
  explicit AddrBook(std::shared_ptr<MailStore> store) : store_(std::move(store)) {}

  HRESULT STDMETHODCALLTYPE OpenEntry(ULONG cb, LPENTRYID id, LPCIID, ULONG, ULONG* type, LPUNKNOWN* out) override {
    return openAddressEntry(store_, cb, id, type, out);
  }
  HRESULT STDMETHODCALLTYPE CompareEntryIDs(ULONG cb1, LPENTRYID id1, ULONG cb2, LPENTRYID id2, ULONG,
                                            ULONG* result) override {
    return compareEntryIds(cb1, id1, cb2, id2, result);
  }
  HRESULT STDMETHODCALLTYPE CreateOneOff(LPSTR name, LPSTR type, LPSTR address, ULONG flags, ULONG* cb,
                                         LPENTRYID* id) override {
    if (!type || !address || !*address || !cb || !id) return MAPI_E_INVALID_PARAMETER;
    // The name, type and address are 8-bit strings in this interface, so a request for wide ones
    // is refused.
    if (flags & MAPI_UNICODE) return MAPI_E_BAD_CHARWIDTH;
    // The name is optional: without one, the address serves as the display name.
    return entryIdBlock(oneOffEntryId(name ? name : address, type, address), cb, id);
  }

  // Goes through the whole list even when a name fails, so the names that can be resolved are
  // filled in whatever the final code is. An error result therefore does not mean an unchanged
  // list.
  HRESULT STDMETHODCALLTYPE ResolveName(ULONG_PTR ui, ULONG flags, LPSTR, LPADRLIST list) override {
    if (!list) return MAPI_E_INVALID_PARAMETER;
    if (flags & MAPI_UNICODE) return MAPI_E_BAD_CHARWIDTH;
    bool unresolved = false, ambiguous = false;
    po::MailSession session(store_->po, store_->owner);
    for (ULONG i = 0; i < list->cEntries; ++i) {
      ADRENTRY& entry = list->aEntries[i];
      PropBag values = bagOf(entry.rgPropVals, entry.cValues);
      if (values.has(PR_ENTRYID)) continue;
      std::vector<po::MailUser> matches;
      po::Status status = session.resolve(values.text(PR_DISPLAY_NAME), matches);
      if (status == po::Status::AmbiguousRecipient && (flags & MAPI_DIALOG)) {
        int chosen = mapi::chooseRecipient(ui, values.text(PR_DISPLAY_NAME), matches);
        // A cancel ends the call at once; entries resolved before this one keep their new values.
        if (chosen < 0) return MAPI_E_USER_CANCEL;
        // Reduced to the chosen user, so that the common path below can take matches[0].
        matches = {matches[size_t(chosen)]};
        status = po::Status::Ok;
      }
      if (status == po::Status::AmbiguousRecipient) ambiguous = true;
      if (status != po::Status::Ok) {
        unresolved = true;
        continue;
      }
      values.merge(userValues(matches[0]));
      // A type the entry already has, such as MAPI_CC, is left alone; only a missing one becomes
      // MAPI_TO.
      if (!values.has(PR_RECIPIENT_TYPE)) values.setNumber(PR_RECIPIENT_TYPE, MAPI_TO);
      HRESULT hr = replaceEntry(entry, values);
      if (FAILED(hr)) return hr;
    }
    // Ambiguity outranks an unknown name: with one resolved, one unknown and one ambiguous entry
    // the result is MAPI_E_AMBIGUOUS_RECIP, although the first entry is filled in.
    if (ambiguous) return MAPI_E_AMBIGUOUS_RECIP;
    return unresolved ? MAPI_E_NOT_FOUND : S_OK;
  }

  HRESULT STDMETHODCALLTYPE Address(ULONG_PTR* ui, LPADRPARM params, LPADRLIST* list) override {
    if (!params || !list) return MAPI_E_INVALID_PARAMETER;
    std::vector<po::Recipient> presets;
    // The list pointer may hold null, which means no presets; the dialog is still shown.
    for (ULONG i = 0; *list && i < (*list)->cEntries; ++i) {
      PropBag values = bagOf((*list)->aEntries[i].rgPropVals, (*list)->aEntries[i].cValues);
      presets.push_back(po::Recipient{values.text(PR_DISPLAY_NAME), values.text(PR_EMAIL_ADDRESS), MAPI_TO});
    }
    if (!mapi::confirmAddressBook(ui ? *ui : 0, params->lpszCaption, presets)) return MAPI_E_USER_CANCEL;
    if (params->cDestFields == 0 || !*list) return S_OK;  // browsing only, or nothing chosen
    // OK takes what the dialog was given, each entry as the book knows it.
    for (ULONG i = 0; i < (*list)->cEntries; ++i) {
      ADRENTRY& entry = (*list)->aEntries[i];
      PropBag values = bagOf(entry.rgPropVals, entry.cValues);
      if (values.has(PR_ENTRYID)) continue;
      std::vector<po::MailUser> matches;
      po::Recipient r{values.text(PR_DISPLAY_NAME), values.text(PR_EMAIL_ADDRESS), MAPI_TO};
      po::MailUser user;
      // An entry that cannot be resolved stays as the caller gave it and causes no error, unlike
      // in ResolveName.
      if (po::MailSession(store_->po, store_->owner).resolveRecipient(r, user) != po::Status::Ok) continue;
      values.merge(userValues(user));
      if (!values.has(PR_RECIPIENT_TYPE)) values.setNumber(PR_RECIPIENT_TYPE, MAPI_TO);
      HRESULT hr = replaceEntry(entry, values);
      if (FAILED(hr)) return hr;
    }
    return S_OK;
  }

  HRESULT STDMETHODCALLTYPE GetSearchPath(ULONG, LPSRowSet* rows) override {
    if (!rows) return MAPI_E_INVALID_PARAMETER;
    // The search path is a single row, the post office list. The table serves this one query and
    // is released whether or not the query succeeds.
    LPMAPITABLE table = newTable({containerValues(kListKey)}, kContainerColumns);
    HRESULT hr = table->QueryRows(1, 0, rows);
    table->Release();
    return hr;
  }

  HRESULT STDMETHODCALLTYPE PrepareRecips(ULONG, LPSPropTagArray tags, LPADRLIST list) override {
    if (!list) return MAPI_E_INVALID_PARAMETER;
    for (ULONG i = 0; i < list->cEntries; ++i) {
      ADRENTRY& entry = list->aEntries[i];
      PropBag values = bagOf(entry.rgPropVals, entry.cValues);
      const Prop* id = values.find(PR_ENTRYID);
      if (!id) continue;
      // LPENTRYID is not a pointer to const, so the bytes are copied into a string that can be
      // passed on.
      std::string bytes = id->s;
      LPUNKNOWN object = nullptr;
      // An id that no longer opens is no error: its entry is skipped unchanged.
      if (FAILED(openAddressEntry(store_, ULONG(bytes.size()), reinterpret_cast<LPENTRYID>(bytes.data()), nullptr,
                                  &object)))
        continue;
      // openAddressEntry hands out a bare IUnknown, so the cast finds the part that holds the
      // values. They are copied into known, which lets the object be released before they are
      // used.
      PropBag known = dynamic_cast<PropHolder*>(object)->currentProps();
      object->Release();
      // The asked values first, in their order, then the rest.
      PropBag prepared;
      // The entry's own value goes before the book's. If address and name are asked for and the
      // entry has only the name, the book's address comes first, then the entry's name. A tag that
      // neither has is left out, so positions need not match the tag list.
      for (ULONG tag : tagsOf(tags)) {
        if (const Prop* p = values.find(tag)) prepared.set(*p);
        else if (const Prop* k = known.find(tag)) prepared.set(*k);
      }
      prepared.merge(values);
      HRESULT hr = replaceEntry(entry, prepared);
      if (FAILED(hr)) return hr;
    }
    return S_OK;
  }

 protected:
  bool answers(REFIID riid) const override { return oneOf(riid, {&IID_IAddrBook, &IID_IMAPIProp}); }
  bool modifiable() const override { return false; }

 private:
  std::shared_ptr<MailStore> store_;
};

}  // namespace

IAddrBook* newAddrBook(const std::shared_ptr<MailStore>& store) { return new AddrBook(store); }

HRESULT openAddressEntry(const std::shared_ptr<MailStore>& store, ULONG cb, LPENTRYID id, ULONG* type,
                         LPUNKNOWN* out) {
  if (!out) return MAPI_E_INVALID_PARAMETER;
  *out = nullptr;
  EntryRef ref;
  // An empty id stands for the root container, so programs can open the top of the book without
  // knowing any id.
  if (cb == 0) {
    ref.kind = EntryKind::Container;
    ref.key = kRootKey;
  } else {
    ref = parseEntryId(cb, id);
  }
  // Right for users and one-off addresses alike; only the container case changes it.
  ULONG kind = MAPI_MAILUSER;
  switch (ref.kind) {
    case EntryKind::Container:
      if (ref.key != kRootKey && ref.key != kListKey) return MAPI_E_NOT_FOUND;
      *out = static_cast<IABContainer*>(new Container(store, ref.key));
      kind = MAPI_ABCONT;
      break;
    case EntryKind::User: {
      // The user is looked up on each opening, so the id of a user who is gone gives
      // MAPI_E_NOT_FOUND.
      auto user = store->po.user(ref.key);
      if (!user) return MAPI_E_NOT_FOUND;
      *out = static_cast<IMailUser*>(new MailUser(userValues(*user)));
      break;
    }
    // Needs no lookup: the id itself carries the name, type and address.
    case EntryKind::OneOff:
      *out = static_cast<IMailUser*>(new MailUser(oneOffValues(ref.name, ref.type, ref.address)));
      break;
    default: return MAPI_E_INVALID_ENTRYID;
  }
  // The type is optional for the caller and is written only on success.
  if (type) *type = kind;
  return S_OK;
}

}  // namespace vlm::mapix
