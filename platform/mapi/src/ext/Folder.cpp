// A folder of a store: its messages and folders.
#include <algorithm>

#include "Message.h"
#include "Objects.h"
#include "Table.h"

namespace vlm::mapix {
namespace {

// The columns a contents table starts with; rows may hold more values than these.
const std::vector<ULONG> kContentsColumns = {PR_ENTRYID,   PR_SUBJECT,          PR_MESSAGE_CLASS,
                                             PR_MESSAGE_FLAGS, PR_MESSAGE_DELIVERY_TIME, PR_SENDER_NAME,
                                             PR_INSTANCE_KEY};
const std::vector<ULONG> kHierarchyColumns = {PR_ENTRYID, PR_DISPLAY_NAME, PR_CONTENT_COUNT, PR_CONTENT_UNREAD,
                                              PR_SUBFOLDERS, PR_DEPTH, PR_INSTANCE_KEY};

std::string lower(std::string text) {
  // tolower() is undefined for negative values, which a plain char above 127 can be, hence the
  // cast.
  for (char& c : text) c = char(tolower(static_cast<unsigned char>(c)));
  return text;
}

// The folders no program may remove.
bool standing(const std::string& path) {
  // The whole path is compared, ignoring case: "OUTBOX" is protected, while "Archive/Outbox" is an
  // ordinary folder.
  for (const char* name : {po::MailFolders::kInbox, MailStore::kOutbox, MailStore::kSentItems, MailStore::kDeletedItems})
    if (lower(path) == lower(name)) return true;
  return false;
}

// Fills in the values of one folder, both for an open Folder and for a row of a hierarchy table.
// They are worked out from the path and the files at each call, so the counts are as fresh as the
// call.
void folderValues(const MailStore& store, const std::string& path, PropBag& out) {
  store.storeValues(out);
  std::string id = store.folderEntryId(path);
  out.set(Prop::binary(PR_ENTRYID, id));
  out.set(Prop::binary(PR_RECORD_KEY, id));
  out.set(Prop::binary(PR_PARENT_ENTRYID, store.folderEntryId(po::MailFolders::parentOf(path))));
  out.setText(PR_DISPLAY_NAME, po::MailFolders::nameOf(path));
  out.setNumber(PR_OBJECT_TYPE, MAPI_FOLDER);
  // The empty path is the root folder, which has no messages to count and gets no container class.
  out.setNumber(PR_FOLDER_TYPE, path.empty() ? FOLDER_ROOT : FOLDER_GENERIC);
  LONGLONG count = 0, unread = 0;
  if (!path.empty())
    for (const po::MessageEntry& e : store.folders.box(path).list()) {
      ++count;
      // Unread means without the seen flag: five messages, three of them seen, give a count of 5
      // and 2 unread.
      if (!e.hasFlag(po::kFlagSeen)) ++unread;
    }
  out.setNumber(PR_CONTENT_COUNT, count);
  out.setNumber(PR_CONTENT_UNREAD, unread);
  out.set(Prop::boolean(PR_SUBFOLDERS, !store.folders.children(path).empty()));
  if (!path.empty()) out.setText(PR_CONTAINER_CLASS, "IPF.Note");
}

// One folder as callers see it, held as a path in a shared MailStore. It keeps no list of messages
// or subfolders; each call asks the store again, so changes made through other objects show up.
// Operations on several messages go on past a failure and answer MAPI_W_PARTIAL_COMPLETION when
// some were missed.
class Folder : public PropObject<IMAPIFolder> {
 public:
  Folder(std::shared_ptr<MailStore> store, std::string path, bool modify)
      : store_(std::move(store)), path_(std::move(path)), modify_(modify) {}

  HRESULT STDMETHODCALLTYPE GetContentsTable(ULONG flags, LPMAPITABLE* table) override {
    if (!table) return MAPI_E_INVALID_PARAMETER;
    std::vector<PropBag> rows;
    // The root and the associated contents give an empty table and not an error.
    if (!path_.empty() && !(flags & MAPI_ASSOCIATED)) {
      for (const po::MessageEntry& e : box().list()) {
        MessageContent content;
        // A message whose file cannot be read is left out, so the table can have fewer rows than
        // PR_CONTENT_COUNT says.
        if (!readMessageFile(*store_, e.path, content)) continue;
        PropBag row = content.props;
        // The row is a copy of the message's properties, and the body is dropped from it; a caller
        // opens the message to get the text.
        row.erase(PR_BODY);
        PropBag values;
        storedMessageValues(*store_, path_, &e, content.props, content.recipients, content.attachments.size(), values);
        row.merge(values);
        rows.push_back(row);
      }
    }
    *table = newTable(std::move(rows), kContentsColumns);
    return S_OK;
  }

  HRESULT STDMETHODCALLTYPE GetHierarchyTable(ULONG flags, LPMAPITABLE* table) override {
    if (!table) return MAPI_E_INVALID_PARAMETER;
    std::vector<PropBag> rows;
    // Direct subfolders have depth 1; CONVENIENT_DEPTH adds those below them.
    addFolders(path_, 1, (flags & CONVENIENT_DEPTH) != 0, rows);
    *table = newTable(std::move(rows), kHierarchyColumns);
    return S_OK;
  }

  HRESULT STDMETHODCALLTYPE OpenEntry(ULONG cb, LPENTRYID id, LPCIID, ULONG flags, ULONG* type,
                                      LPUNKNOWN* out) override {
    // The entry is looked up in the whole store, so the id need not belong to this folder.
    return openStoreEntry(store_, cb, id, flags, type, out);
  }
  HRESULT STDMETHODCALLTYPE SetSearchCriteria(LPSRestriction, LPENTRYLIST, ULONG) override {
    return MAPI_E_NO_SUPPORT;
  }
  HRESULT STDMETHODCALLTYPE GetSearchCriteria(ULONG, LPSRestriction*, LPENTRYLIST*, ULONG*) override {
    return MAPI_E_NO_SUPPORT;
  }

  HRESULT STDMETHODCALLTYPE CreateMessage(LPCIID, ULONG flags, LPMESSAGE* message) override {
    if (!message) return MAPI_E_INVALID_PARAMETER;
    *message = nullptr;
    if (flags & MAPI_ASSOCIATED) return MAPI_E_NO_SUPPORT;
    if (path_.empty()) return MAPI_E_NO_SUPPORT;  // the root holds no messages
    if (!modify_) return MAPI_E_NO_ACCESS;
    *message = new Message(store_, path_);
    return S_OK;
  }

  HRESULT STDMETHODCALLTYPE CopyMessages(LPENTRYLIST list, LPCIID, LPVOID destFolder, ULONG_PTR, LPMAPIPROGRESS,
                                         ULONG flags) override {
    // The cast finds out whether the destination is a Folder of this library, since its path and
    // mailbox are needed below. A null pointer or another implementation's folder ends as null and
    // is refused. The void pointer must really be an IMAPIFolder.
    auto* dest = dynamic_cast<Folder*>(static_cast<IUnknown*>(static_cast<IMAPIFolder*>(destFolder)));
    if (!list || !dest) return MAPI_E_INVALID_PARAMETER;
    if (path_.empty() || dest->path_.empty()) return MAPI_E_NO_SUPPORT;  // the root holds no messages
    if (!modify_) return MAPI_E_NO_ACCESS;
    po::Mailbox from = box(), to = dest->box();
    bool missed = false;
    for (ULONG i = 0; i < list->cValues; ++i) {
      EntryRef ref = parseEntryId(list->lpbin[i].cb, reinterpret_cast<const ENTRYID*>(list->lpbin[i].lpb));
      // This start value makes an id that is not a message's count as missed, and the loop goes
      // on: of three ids with one unreadable, the other two are still copied or moved.
      po::Status status = po::Status::InvalidMessage;
      if (ref.kind == EntryKind::Message) {
        std::string copy;
        status = (flags & MESSAGE_MOVE) ? from.moveTo(ref.key, to) : from.copyTo(ref.key, to, copy);
      }
      if (status != po::Status::Ok) missed = true;
    }
    return missed ? MAPI_W_PARTIAL_COMPLETION : S_OK;
  }

  HRESULT STDMETHODCALLTYPE DeleteMessages(LPENTRYLIST list, ULONG_PTR, LPMAPIPROGRESS, ULONG) override {
    if (!list) return MAPI_E_INVALID_PARAMETER;
    if (path_.empty()) return MAPI_E_NO_SUPPORT;
    if (!modify_) return MAPI_E_NO_ACCESS;
    bool missed = false;
    for (ULONG i = 0; i < list->cValues; ++i) {
      EntryRef ref = parseEntryId(list->lpbin[i].cb, reinterpret_cast<const ENTRYID*>(list->lpbin[i].lpb));
      // The message is looked for in this folder's mailbox, and an id of another kind is counted
      // as missed without trying to remove anything.
      if (ref.kind != EntryKind::Message || box().remove(ref.key) != po::Status::Ok) missed = true;
    }
    return missed ? MAPI_W_PARTIAL_COMPLETION : S_OK;
  }

  HRESULT STDMETHODCALLTYPE CreateFolder(ULONG type, LPSTR name, LPSTR, LPCIID, ULONG flags,
                                         IMAPIFolder** folder) override {
    if (!folder) return MAPI_E_INVALID_PARAMETER;
    *folder = nullptr;
    // Search folders are not supported, which SetSearchCriteria and GetSearchCriteria answer too.
    if (type == FOLDER_SEARCH) return MAPI_E_NO_SUPPORT;
    if (!name || !po::MailFolders::validName(name)) return MAPI_E_INVALID_PARAMETER;
    if (!modify_) return MAPI_E_NO_ACCESS;
    // Top-level folders have no leading slash: "Reports" made in the root is "Reports", and in
    // "Work" it is "Work/Reports".
    std::string wanted = path_.empty() ? name : path_ + "/" + name;
    if (store_->folders.resolve(wanted) && !(flags & OPEN_IF_EXISTS)) return MAPI_E_COLLISION;
    std::string made;
    HRESULT hr = resultOf(store_->folders.create(path_, name, made));
    if (FAILED(hr)) return hr;
    *folder = new Folder(store_, made, true);
    return S_OK;
  }

  HRESULT STDMETHODCALLTYPE CopyFolder(ULONG, LPENTRYID, LPCIID, LPVOID, LPSTR, ULONG_PTR, LPMAPIPROGRESS,
                                       ULONG) override {
    return MAPI_E_NO_SUPPORT;
  }

  // Checks everything before it removes anything, so a refusal leaves the folder tree as it was.
  HRESULT STDMETHODCALLTYPE DeleteFolder(ULONG cb, LPENTRYID id, ULONG_PTR, LPMAPIPROGRESS, ULONG flags) override {
    EntryRef ref = parseEntryId(cb, id);
    if (ref.kind != EntryKind::Folder) return MAPI_E_INVALID_ENTRYID;
    auto path = store_->folders.resolve(ref.key);
    // Only a direct subfolder can be deleted: "Work/Old" goes through "Work", while the root
    // answers MAPI_E_NOT_FOUND for it.
    if (!path || path->empty() || lower(po::MailFolders::parentOf(*path)) != lower(path_)) return MAPI_E_NOT_FOUND;
    if (!modify_ || standing(*path)) return MAPI_E_NO_ACCESS;
    std::vector<std::string> tree = {*path};
    // The slash after the path keeps "Workshop" out when "Work" is deleted, while "Work/Old" is
    // gathered with it.
    for (const std::string& p : store_->folders.all())
      if (lower(p).rfind(lower(*path) + "/", 0) == 0) tree.push_back(p);
    if (tree.size() > 1 && !(flags & DEL_FOLDERS)) return MAPI_E_HAS_FOLDERS;
    // Messages anywhere in the tree count, so an empty folder with a filled subfolder is refused
    // too unless DEL_MESSAGES is given.
    if (!(flags & DEL_MESSAGES))
      for (const std::string& p : tree)
        if (!store_->folders.box(p).list().empty()) return MAPI_E_HAS_MESSAGES;
    return resultOf(store_->folders.remove(*path));
  }

  HRESULT STDMETHODCALLTYPE SetReadFlags(LPENTRYLIST list, ULONG_PTR, LPMAPIPROGRESS, ULONG flags) override {
    if (path_.empty()) return MAPI_E_NO_SUPPORT;
    // The ids are gathered before the first flag is changed, so the listing is finished when the
    // files start to change.
    std::vector<std::string> ids;
    if (list) {
      for (ULONG i = 0; i < list->cValues; ++i) {
        EntryRef ref = parseEntryId(list->lpbin[i].cb, reinterpret_cast<const ENTRYID*>(list->lpbin[i].lpb));
        // An empty id marks an entry that is not a message; the loop below counts it as missed.
        ids.push_back(ref.kind == EntryKind::Message ? ref.key : "");
      }
    } else {
      // Without a list, the call is for every message in the folder.
      for (const po::MessageEntry& e : box().list()) ids.push_back(e.id);
    }
    // No receipts are made, so a request for nothing else succeeds and leaves the flags alone.
    if (flags & GENERATE_RECEIPT_ONLY) return S_OK;
    std::string seen(1, po::kFlagSeen);
    bool read = !(flags & CLEAR_READ_FLAG), missed = false;
    for (const std::string& id : ids) {
      po::Status status = id.empty() ? po::Status::InvalidMessage
                          : read     ? box().setFlags(id, seen, "")
                                     : box().setFlags(id, "", seen);
      if (status != po::Status::Ok) missed = true;
    }
    return missed ? MAPI_W_PARTIAL_COMPLETION : S_OK;
  }

  HRESULT STDMETHODCALLTYPE GetMessageStatus(ULONG, LPENTRYID, ULONG, ULONG*) override { return MAPI_E_NO_SUPPORT; }
  HRESULT STDMETHODCALLTYPE SetMessageStatus(ULONG, LPENTRYID, ULONG, ULONG, ULONG*) override {
    return MAPI_E_NO_SUPPORT;
  }
  HRESULT STDMETHODCALLTYPE SaveContentsSort(LPSSortOrderSet, ULONG) override { return MAPI_E_NO_SUPPORT; }

  // Removes the messages and the subfolders but not the folder itself. Standing folders stay, and
  // keeping them does not count as a miss, so emptying the root can still return S_OK.
  HRESULT STDMETHODCALLTYPE EmptyFolder(ULONG_PTR, LPMAPIPROGRESS, ULONG) override {
    if (!modify_) return MAPI_E_NO_ACCESS;
    bool missed = false;
    if (!path_.empty())
      for (const po::MessageEntry& e : box().list())
        if (box().remove(e.id) != po::Status::Ok) missed = true;
    for (const std::string& child : store_->folders.children(path_))
      if (!standing(child) && store_->folders.remove(child) != po::Status::Ok) missed = true;
    return missed ? MAPI_W_PARTIAL_COMPLETION : S_OK;
  }

 protected:
  bool answers(REFIID riid) const override {
    return oneOf(riid, {&IID_IMAPIFolder, &IID_IMAPIContainer, &IID_IMAPIProp});
  }
  void compute(PropBag& out) const override {
    folderValues(*store_, path_, out);
    // An access level of 0 tells the caller that the folder was opened for reading.
    out.setNumber(PR_ACCESS_LEVEL, modify_ ? MAPI_ACCESS_MODIFY : 0);
  }
  bool writable(ULONG tag) const override {
    ULONG id = PROP_ID(tag);
    // These values come from the folder's path and contents, so a caller may not set them.
    // Property ids are compared without their types, so asking with another type does not get
    // round the list.
    return id != PROP_ID(PR_ENTRYID) && id != PROP_ID(PR_PARENT_ENTRYID) && id != PROP_ID(PR_OBJECT_TYPE) &&
           id != PROP_ID(PR_CONTENT_COUNT) && id != PROP_ID(PR_CONTENT_UNREAD) && id != PROP_ID(PR_SUBFOLDERS) &&
           id != PROP_ID(PR_FOLDER_TYPE) && id != PROP_ID(PR_DISPLAY_NAME);
  }
  bool modifiable() const override { return modify_; }
  const NamedProps* nameMap() const override { return &store_->names; }

 private:
  po::Mailbox box() const { return store_->folders.box(path_); }
  // Adds each folder before its own subfolders, so the rows read as a tree. With "A", "A/B" and
  // "C", a deep call gives the depths 1, 2, 1; a shallow one gives "A" and "C".
  void addFolders(const std::string& parent, LONG depth, bool deep, std::vector<PropBag>& rows) const {
    for (const std::string& child : store_->folders.children(parent)) {
      PropBag row;
      folderValues(*store_, child, row);
      row.setNumber(PR_DEPTH, depth);
      rows.push_back(row);
      if (deep) addFolders(child, depth + 1, deep, rows);
    }
  }

  // Shared, so the store lives on while one of its folders is still held.
  std::shared_ptr<MailStore> store_;
  // Empty for the root; otherwise names joined by slashes.
  std::string path_;
  bool modify_;
};

}  // namespace

IMAPIFolder* newFolder(const std::shared_ptr<MailStore>& store, const std::string& path, bool modify) {
  return new Folder(store, path, modify);
}

}  // namespace vlm::mapix
