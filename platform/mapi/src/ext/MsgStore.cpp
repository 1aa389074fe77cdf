// A mail user's message store: its folders, receive folders and new-mail
// notifications.
#include "Message.h"
#include "NewMailWatch.h"
#include "Objects.h"
#include "Table.h"

namespace vlm::mapix {
namespace {

// The provider of every store of this library.
const std::string kProvider("VelmoraPostOffc", 16);

// The store object a client holds. It shares the MailStore with the objects opened through it and
// keeps the list of its own new-mail connections. Its properties are computed on request and
// cannot be set.
class MsgStore : public PropObject<IMsgStore> {
 public:
  explicit MsgStore(std::shared_ptr<MailStore> store) : store_(std::move(store)) {}
  ~MsgStore() override {
    // Connections the client has not given up end with the store object, so none outlives it in
    // the shared watch.
    for (ULONG connection : connections_) NewMailWatch::get().unadvise(connection);
  }

  HRESULT STDMETHODCALLTYPE Advise(ULONG cb, LPENTRYID id, ULONG mask, LPMAPIADVISESINK sink,
                                   ULONG* connection) override {
    if (!sink || !connection) return MAPI_E_INVALID_PARAMETER;
    // The mask must include new mail. Other events asked for beside it are accepted but not passed
    // on, so the sink is registered for new mail alone.
    if (!(mask & fnevNewMail)) return MAPI_E_NO_SUPPORT;
    std::string folder;
    // Without an entry id, or with a store's, the folder path stays empty. A folder's id is
    // resolved to its current path first, and an unknown one is refused.
    if (cb) {
      EntryRef ref = parseEntryId(cb, id);
      if (ref.kind != EntryKind::Folder && ref.kind != EntryKind::Store) return MAPI_E_INVALID_ENTRYID;
      if (ref.kind == EntryKind::Folder) {
        auto path = store_->folders.resolve(ref.key);
        if (!path) return MAPI_E_NOT_FOUND;
        folder = *path;
      }
    }
    *connection = NewMailWatch::get().advise(store_, folder, sink);
    // Zero is the watch's sign of failure, so it is not recorded as a connection.
    if (!*connection) return MAPI_E_CALL_FAILED;
    connections_.push_back(*connection);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Unadvise(ULONG connection) override {
    // Taken off the list first, so that the destructor does not end the same connection again. A
    // number not on the list leaves the list unchanged.
    std::erase(connections_, connection);
    return NewMailWatch::get().unadvise(connection) ? S_OK : MAPI_E_NOT_FOUND;
  }
  HRESULT STDMETHODCALLTYPE CompareEntryIDs(ULONG cb1, LPENTRYID id1, ULONG cb2, LPENTRYID id2, ULONG,
                                            ULONG* result) override {
    return compareEntryIds(cb1, id1, cb2, id2, result);
  }
  HRESULT STDMETHODCALLTYPE OpenEntry(ULONG cb, LPENTRYID id, LPCIID, ULONG flags, ULONG* type,
                                      LPUNKNOWN* out) override {
    return openStoreEntry(store_, cb, id, flags, type, out);
  }
  HRESULT STDMETHODCALLTYPE SetReceiveFolder(LPSTR messageClass, ULONG flags, ULONG cb, LPENTRYID id) override {
    // Class names are handled as 8-bit text in this interface, so wide strings are refused before
    // the pointer is read.
    if (flags & MAPI_UNICODE) return MAPI_E_BAD_CHARWIDTH;
    std::string path;
    if (cb) {
      EntryRef ref = parseEntryId(cb, id);
      if (ref.kind != EntryKind::Folder) return MAPI_E_INVALID_ENTRYID;
      auto resolved = store_->folders.resolve(ref.key);
      if (!resolved) return MAPI_E_NOT_FOUND;
      // The top folder's path is empty, which is also what a call without an entry id passes on.
      // Refusing it here keeps the two apart.
      if (resolved->empty()) return MAPI_E_INVALID_ENTRYID;
      path = *resolved;
    }
    return resultOf(store_->folders.setReceiveFolder(messageClass ? messageClass : "", path));
  }
  HRESULT STDMETHODCALLTYPE GetReceiveFolder(LPSTR messageClass, ULONG flags, ULONG* cb, LPENTRYID* id,
                                             LPSTR* explicitClass) override {
    if (!cb || !id) return MAPI_E_INVALID_PARAMETER;
    if (flags & MAPI_UNICODE) return MAPI_E_BAD_CHARWIDTH;
    std::string cls;
    // A missing class is looked up as the empty one. `cls` receives the class that goes back to
    // the caller as the explicit class.
    std::string folder = store_->folders.receiveFolder(messageClass ? messageClass : "", &cls);
    HRESULT hr = entryIdBlock(store_->folderEntryId(folder), cb, id);
    // The explicit class is optional; without a place for it the call is complete once the entry
    // id is handed over.
    if (FAILED(hr) || !explicitClass) return hr;
    *explicitClass = static_cast<LPSTR>(allocateBlock(cls.size() + 1));
    if (!*explicitClass) {
      // The entry id was already allocated for the caller. It is freed and cleared here, so a
      // failed call leaves the caller nothing to release.
      freeBlock(*id);
      *id = nullptr;
      return MAPI_E_NOT_ENOUGH_MEMORY;
    }
    // The extra byte is the terminating NUL, which c_str() supplies.
    std::memcpy(*explicitClass, cls.c_str(), cls.size() + 1);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetReceiveFolderTable(ULONG, LPMAPITABLE* table) override {
    if (!table) return MAPI_E_INVALID_PARAMETER;
    std::vector<PropBag> rows;
    for (const auto& [cls, path] : store_->folders.receiveFolders())
      rows.push_back(PropBag{Prop::text(PR_MESSAGE_CLASS, cls), Prop::binary(PR_ENTRYID, store_->folderEntryId(path))});
    *table = newTable(std::move(rows), {PR_ENTRYID, PR_MESSAGE_CLASS, PR_INSTANCE_KEY});
    return S_OK;
  }
  // Ends nothing by itself: connections stay until Unadvise or the release of the store object.
  HRESULT STDMETHODCALLTYPE StoreLogoff(ULONG* flags) override {
    if (flags) *flags = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE AbortSubmit(ULONG, LPENTRYID, ULONG) override { return MAPI_E_NOT_IN_QUEUE; }

 protected:
  bool answers(REFIID riid) const override { return oneOf(riid, {&IID_IMsgStore, &IID_IMAPIProp}); }
  void compute(PropBag& out) const override {
    store_->storeValues(out);
    out.set(Prop::binary(PR_ENTRYID, store_->entryId()));
    out.set(Prop::binary(PR_RECORD_KEY, store_->recordKey()));
    out.setText(PR_DISPLAY_NAME, store_->displayName());
    out.setNumber(PR_OBJECT_TYPE, MAPI_STORE);
    out.set(Prop::boolean(PR_DEFAULT_STORE, true));
    // The value is 16 bytes long, the size of a MAPIUID: 15 letters and the literal's terminating
    // NUL, which the explicit length includes.
    out.set(Prop::binary(PR_MDB_PROVIDER, kProvider));
    out.setText(PR_PROVIDER_DISPLAY, "Velmora post office");
    // The empty path is the top folder, given here as the root of the visible folders.
    out.set(Prop::binary(PR_IPM_SUBTREE_ENTRYID, store_->folderEntryId("")));
    out.set(Prop::binary(PR_IPM_OUTBOX_ENTRYID, store_->folderEntryId(MailStore::kOutbox)));
    out.set(Prop::binary(PR_IPM_SENTMAIL_ENTRYID, store_->folderEntryId(MailStore::kSentItems)));
    out.set(Prop::binary(PR_IPM_WASTEBASKET_ENTRYID, store_->folderEntryId(MailStore::kDeletedItems)));
  }
  bool writable(ULONG) const override { return false; }
  const NamedProps* nameMap() const override { return &store_->names; }

 private:
  std::shared_ptr<MailStore> store_;
  std::vector<ULONG> connections_;
};

}  // namespace

IMsgStore* newMsgStore(const std::shared_ptr<MailStore>& store) { return new MsgStore(store); }

// Opens by the kind found in the entry id. `out` is cleared first and `type` is written only on
// success, so after a failure the caller has no object and an unchanged type.
HRESULT openStoreEntry(const std::shared_ptr<MailStore>& store, ULONG cb, LPENTRYID id, ULONG flags, ULONG* type,
                       LPUNKNOWN* out) {
  if (!out) return MAPI_E_INVALID_PARAMETER;
  *out = nullptr;
  // Best access is treated as a request to modify, so such a caller gets the object opened for
  // changes.
  bool modify = (flags & (MAPI_MODIFY | MAPI_BEST_ACCESS)) != 0;
  EntryRef ref;
  // No entry id stands for a folder with an empty key and takes the same path as a folder's id.
  if (cb == 0) ref.kind = EntryKind::Folder;
  else ref = parseEntryId(cb, id);
  ULONG kind = 0;
  switch (ref.kind) {
    case EntryKind::Folder: {
      auto path = store->folders.resolve(ref.key);
      if (!path) return MAPI_E_NOT_FOUND;
      *out = newFolder(store, *path, modify);
      kind = MAPI_FOLDER;
      break;
    }
    case EntryKind::Message: {
      Message* message = nullptr;
      HRESULT hr = Message::open(store, ref.key, modify, &message);
      if (FAILED(hr)) return hr;
      *out = static_cast<IMessage*>(message);
      kind = MAPI_MESSAGE;
      break;
    }
    case EntryKind::Store:
      // Only this store's own id opens it; the id of another store is answered as not found, not
      // as malformed.
      if (!sameEntry(ref, parseEntryId(store->entryId()))) return MAPI_E_NOT_FOUND;
      *out = newMsgStore(store);
      kind = MAPI_STORE;
      break;
    default: return MAPI_E_INVALID_ENTRYID;
  }
  if (type) *type = kind;
  return S_OK;
}

HRESULT compareEntryIds(ULONG cb1, LPENTRYID id1, ULONG cb2, LPENTRYID id2, ULONG* result) {
  if (!result) return MAPI_E_INVALID_PARAMETER;
  EntryRef a = parseEntryId(cb1, id1), b = parseEntryId(cb2, id2);
  // If either id cannot be parsed the call fails and `result` stays unwritten, so a caller must
  // check the return value before reading it.
  if (a.kind == EntryKind::Invalid || b.kind == EntryKind::Invalid) return MAPI_E_UNKNOWN_ENTRYID;
  *result = sameEntry(a, b) ? TRUE : FALSE;
  return S_OK;
}

}  // namespace vlm::mapix
