/*
 * Hands out one mailbox as an account, its folders and its message collections. The account makes
 * folders, a folder makes collections, and a collection turns its ids into message objects on
 * demand; it holds ids, not messages. All of them share one QpStore, and folders and collections
 * keep a counted reference on the account so that it outlives them. Counting or searching a
 * mailbox collection rereads its ids, while access by position uses the ids as last read.
 */
#include "QpAccount.h"

#include "QpMessage.h"
#include "QpParts.h"
#include "QpQuery.h"

namespace vlm::qp {

HRESULT QpAccount::get_Owner(IQPAddress** owner) {
  if (!owner) return E_POINTER;
  *owner = addressOf(store_->user());
  return S_OK;
}

HRESULT QpAccount::GetMessage(BSTR id, IQPMessage** message) {
  if (!message) return E_POINTER;
  *message = nullptr;
  std::string text = ole::utf8FromBstr(id);
  // The form of the id is checked before the store is asked for it. The true passed below picks
  // the constructor for a stored message; without it the text would be taken as the class of a new
  // draft.
  if (!po::Mailbox::validId(text) || !store_->entry(text)) return qpFail(E_INVALIDARG, "no message " + text);
  *message = new QpMessage(store_, this, text, true);
  return S_OK;
}

HRESULT QpAccount::get_AddressBooks(IQPAddressBooks** books) {
  if (!books) return E_POINTER;
  *books = new QpAddressBooks(store_);
  return S_OK;
}

HRESULT QpAccount::GetFolder(LONG kind, IQPFolder** folder) {
  if (!folder) return E_POINTER;
  *folder = nullptr;
  switch (kind) {
    case QP_FOLDER_INBOX: *folder = new QpFolder(store_, this, QpSet::Inbox, "Inbox"); return S_OK;
    case QP_FOLDER_DRAFTS: *folder = new QpFolder(store_, this, QpSet::Drafts, "Drafts"); return S_OK;
    case QP_FOLDER_TRASH: *folder = new QpFolder(store_, this, QpSet::Trash, "Trash"); return S_OK;
    default: return qpFail(E_INVALIDARG, "no such folder");
  }
}

HRESULT QpAccount::GetFolderByName(BSTR name, VARIANT_BOOL create, IQPFolder** folder) {
  if (!folder) return E_POINTER;
  *folder = nullptr;
  std::string text = ole::utf8FromBstr(name);
  // A folder name names one directory beside the mailbox's own, nothing else.
  bool plain = !text.empty() && text.size() <= 64 && text.find_first_not_of(
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_- ") == std::string::npos;
  if (!plain) return qpFail(E_INVALIDARG, "no folder name: " + text);
  // The allowed characters include neither '.' nor '/', so "Bills" becomes <mailbox>/.Bills while
  // "../x" has already been refused.
  po::Mailbox filing(store_->mailbox().directory() + "/." + text);
  // The create argument matters only when the directory does not exist yet; an existing folder is
  // opened either way.
  if (!filing.exists() && (!create || !filing.create())) return qpFail(E_FAIL, "no folder " + text);
  *folder = new QpFolder(store_, this, text, filing.directory());
  return S_OK;
}

HRESULT QpAccount::get_AllMessages(IQPMessages** messages) {
  if (!messages) return E_POINTER;
  *messages = new QpMessages(store_, this, QpSet::All, QpMessages::idsOf(*store_, QpSet::All));
  return S_OK;
}

HRESULT QpAccount::get_Proxied(VARIANT_BOOL* proxied) { return putTruth(proxied, store_->proxied()); }

HRESULT QpAccount::get_Trash(IQPFolder** trash) { return GetFolder(QP_FOLDER_TRASH, trash); }

QpMessages::QpMessages(std::shared_ptr<QpStore> store, IQPAccount* account, QpSet set, std::vector<std::string> ids)
    : store_(std::move(store)), account_(account), set_(set), ids_(std::move(ids)) {
  // account_ is a plain pointer, so the reference is counted by hand here and given back in the
  // destructor.
  account_->AddRef();
}

QpMessages::~QpMessages() { account_->Release(); }

// Drafts, found sets and filing folders have no ids to read from the mailbox and come back empty.
// Inbox starts from the same ids as All and keeps the incoming ones.
std::vector<std::string> QpMessages::idsOf(const QpStore& store, QpSet set) {
  switch (set) {
    case QpSet::Trash: return store.ids(true);
    case QpSet::Drafts:
    case QpSet::Found:
    case QpSet::Filing: return {};
    case QpSet::Inbox: {
      std::vector<std::string> out;
      for (const std::string& id : store.ids(false)) {
        // An id may have lost its entry since the list was read; it is skipped.
        auto e = store.entry(id);
        if (e && QpStore::boxType(*e) == QP_BOX_INCOMING) out.push_back(id);
      }
      return out;
    }
    case QpSet::All: break;
  }
  return store.ids(false);
}

void QpMessages::refresh() {
  // A folder's collection shows the mailbox as it is; a found set stays.
  if (set_ != QpSet::Found && set_ != QpSet::Drafts) ids_ = idsOf(*store_, set_);
}

HRESULT QpMessages::get_Count(LONG* count) {
  if (!count) return E_POINTER;
  // Only Count and Find reread the mailbox. Item, Remove and Purge do not, so positions stay
  // steady while a caller walks from 1 to the count it was given.
  refresh();
  *count = static_cast<LONG>(ids_.size());
  return S_OK;
}

// Positions count from 1: with three ids, 1 to 3 pass and 0 and 4 fail. The test for less than 1
// comes first, so a negative index never reaches the unsigned comparison.
HRESULT QpMessages::checkIndex(LONG index) const {
  if (index < 1 || static_cast<size_t>(index) > ids_.size()) return qpFail(DISP_E_BADINDEX, "no such message");
  return S_OK;
}

HRESULT QpMessages::Item(LONG index, IQPMessage** message) {
  if (!message) return E_POINTER;
  *message = nullptr;
  HRESULT hr = checkIndex(index);
  if (FAILED(hr)) return hr;
  *message = new QpMessage(store_, account_, ids_[index - 1], true);
  return S_OK;
}

// The new draft is not entered in ids_, so the collection's count does not change; the caller
// holds the only link to it. The second argument is ignored.
HRESULT QpMessages::Add(BSTR messageClass, LONG, IQPMessage** message) {
  if (!message) return E_POINTER;
  *message = nullptr;
  if (set_ != QpSet::Drafts) return qpFail(E_FAIL, "new messages are made in the drafts folder");
  *message = new QpMessage(store_, account_, ole::utf8FromBstr(messageClass));
  return S_OK;
}

HRESULT QpMessages::Find(BSTR query, IQPMessages** found) {
  if (!found) return E_POINTER;
  *found = nullptr;
  std::string why;
  auto q = Query::parse(ole::utf8FromBstr(query), why);
  if (!q) return qpFail(E_INVALIDARG, "bad query: " + why);
  // Has no effect on a found set, so searching within one narrows the earlier hits. Messages whose
  // facts cannot be read are left out.
  refresh();
  std::vector<std::string> hits;
  for (const std::string& id : ids_) {
    QueryFacts facts;
    if (store_->facts(id, facts) && q->matches(facts)) hits.push_back(id);
  }
  *found = new QpMessages(store_, account_, QpSet::Found, std::move(hits));
  return S_OK;
}

// Takes the id out of this collection only; the message stays in the mailbox, and a collection
// that rereads its ids will list it again.
HRESULT QpMessages::Remove(LONG index) {
  HRESULT hr = checkIndex(index);
  if (FAILED(hr)) return hr;
  ids_.erase(ids_.begin() + (index - 1));
  return S_OK;
}

HRESULT QpMessages::Purge(LONG index) {
  HRESULT hr = checkIndex(index);
  if (FAILED(hr)) return hr;
  // The store goes first: if it refuses, the id keeps its place and the positions after it do not
  // shift.
  hr = store_->remove(ids_[index - 1]);
  if (FAILED(hr)) return hr;
  ids_.erase(ids_.begin() + (index - 1));
  return S_OK;
}

QpFolder::QpFolder(std::shared_ptr<QpStore> store, IQPAccount* account, QpSet set, std::string name)
    : store_(std::move(store)), account_(account), set_(set), name_(std::move(name)) {
  account_->AddRef();
}

// Only this constructor sets directory_. QpMessage::MoveTo relies on that, taking an empty
// directory to mean the folder is no target for a move.
QpFolder::QpFolder(std::shared_ptr<QpStore> store, IQPAccount* account, std::string name, std::string directory)
    : store_(std::move(store)), account_(account), set_(QpSet::Filing), name_(std::move(name)),
      directory_(std::move(directory)) {
  account_->AddRef();
}

QpFolder::~QpFolder() { account_->Release(); }

// Each call makes a separate collection, so a Remove in one does not show in another.
HRESULT QpFolder::get_Messages(IQPMessages** messages) {
  if (!messages) return E_POINTER;
  *messages = nullptr;
  if (set_ == QpSet::Filing) return qpFail(E_NOTIMPL, "a filing folder is not listed");
  *messages = new QpMessages(store_, account_, set_, QpMessages::idsOf(*store_, set_));
  return S_OK;
}

}  // namespace vlm::qp
