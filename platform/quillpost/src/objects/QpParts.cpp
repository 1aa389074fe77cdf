/*
 * Implements the collections and small objects a client reaches from a message or an account,
 * handing each out as a counted COM object. Addresses and address books are built anew on request,
 * while recipients and attachments live in lists that hold one reference to each element.
 * Recipients are stored unchecked and looked up in the post office later, by Validate or Resolve.
 * An attachment is saved from a local file or out of the stored message, depending on whether it
 * has a store.
 */
#include "QpParts.h"

#include "kernel/winbase.h"

namespace vlm::qp {
namespace {

template <class T, class I>
HRESULT itemOf(const std::vector<T*>& list, LONG index, I** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  // Indexes count from 1, so a list of two accepts 1 and 2. Testing for less than 1 first keeps a
  // negative index from turning into a huge size_t in the cast.
  if (index < 1 || static_cast<size_t>(index) > list.size()) return qpFail(DISP_E_BADINDEX, "no such item");
  // The list keeps its own reference; this one belongs to the caller, who must release it.
  list[index - 1]->AddRef();
  *out = list[index - 1];
  return S_OK;
}

// "TYPE:address" to the address alone.
std::string withoutType(const std::string& address) {
  // Cuts at the first colon: "TYPE:bob" gives "bob", "TYPE:" gives an empty text, and "bob" stays
  // as it is.
  size_t colon = address.find(':');
  return colon == std::string::npos ? address : address.substr(colon + 1);
}

}  // namespace

IQPAddress* addressOf(const po::MailUser& user) { return new QpAddress(user.name, "ZQP", user.address); }

HRESULT QpAddressBook::get_Count(LONG* count) {
  if (!count) return E_POINTER;
  *count = static_cast<LONG>(users_.size());
  return S_OK;
}

HRESULT QpAddressBook::Item(LONG index, IQPAddress** entry) {
  if (!entry) return E_POINTER;
  *entry = nullptr;
  if (index < 1 || static_cast<size_t>(index) > users_.size()) return qpFail(DISP_E_BADINDEX, "no such entry");
  *entry = addressOf(users_[index - 1]);
  return S_OK;
}

HRESULT QpAddressBooks::get_Count(LONG* count) {
  if (!count) return E_POINTER;
  *count = 1;
  return S_OK;
}

HRESULT QpAddressBooks::Item(LONG index, IQPAddressBook** book) {
  if (!book) return E_POINTER;
  *book = nullptr;
  if (index != 1) return qpFail(DISP_E_BADINDEX, "no such address book");
  *book = new QpAddressBook(store_->session().postOffice().users());
  return S_OK;
}

HRESULT QpRecipient::put_DisplayName(BSTR name) {
  name_ = ole::utf8FromBstr(name);
  return S_OK;
}

HRESULT QpRecipient::resolve(po::MailUser& user) const {
  po::Recipient r;
  // The address decides when there is one; the display name is used just when nothing is left
  // after the type is removed.
  r.address = withoutType(address_);
  if (r.address.empty()) r.name = name_;
  po::Status status = store_->session().resolveRecipient(r, user);
  if (status != po::Status::Ok) return qpFail(E_FAIL, "unknown recipient \"" + address_ + "\"");
  return S_OK;
}

HRESULT QpRecipient::Validate(VARIANT) {
  po::MailUser user;
  return resolve(user);
}

QpRecipients::~QpRecipients() {
  for (QpRecipient* r : list_) r->Release();
}

HRESULT QpRecipients::get_Count(LONG* count) {
  if (!count) return E_POINTER;
  *count = static_cast<LONG>(list_.size());
  return S_OK;
}

HRESULT QpRecipients::Item(LONG index, IQPRecipient** recipient) { return itemOf(list_, index, recipient); }

HRESULT QpRecipients::Add(BSTR address, BSTR addressType, LONG kind, IQPRecipient** recipient) {
  std::string text = ole::utf8FromBstr(address);
  std::string type = ole::utf8FromBstr(addressType);
  // Type "TYPE" with address "bob" is kept as "TYPE:bob"; an address that already has a colon is
  // taken as typed and left alone.
  if (!type.empty() && text.find(':') == std::string::npos) text = type + ":" + text;
  auto* r = new QpRecipient(store_, text, type, kind);
  // The list takes over the reference the object was made with, so a caller who wants the
  // recipient back needs a second one.
  list_.push_back(r);
  if (recipient) {
    r->AddRef();
    *recipient = r;
  }
  return S_OK;
}

HRESULT QpRecipients::Resolve() {
  std::vector<po::MailUser> users;
  return resolved(users);
}

HRESULT QpRecipients::resolved(std::vector<po::MailUser>& users) const {
  users.clear();
  for (QpRecipient* r : list_) {
    po::MailUser user;
    HRESULT hr = r->resolve(user);
    // Stops at the first recipient that cannot be resolved, leaving in `users` those before it. On
    // success the entries stand in list order, one for each recipient.
    if (FAILED(hr)) return hr;
    users.push_back(user);
  }
  return S_OK;
}

HRESULT QpAttachment::get_Type(LONG* type) {
  if (!type) return E_POINTER;
  *type = 1;  // a file
  return S_OK;
}

HRESULT QpAttachment::Save(BSTR path) {
  std::string target = ole::utf8FromBstr(path);
  // Without a store this is a draft's file, copied straight from its source; FALSE lets the copy
  // replace an existing target.
  if (!store_) return CopyFileA(sourcePath_.c_str(), target.c_str(), FALSE) ? S_OK : qpFail(E_FAIL, "cannot copy " + sourcePath_);
  auto entry = store_->entry(messageId_);
  po::MimeFile file;
  std::string why;
  // The message is opened before the target is created, so an unreadable message leaves an
  // existing target file untouched.
  if (!entry || !file.open(entry->path, why)) return qpFail(E_FAIL, "the message cannot be read");
  HANDLE h = CreateFileA(target.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return qpFail(E_ACCESSDENIED, "cannot write " + target);
  bool ok = file.writeAttachment(index_, h);
  CloseHandle(h);
  if (!ok) {
    // Removes the partly written file. The handle has to be closed by now, since it was opened
    // without sharing and would block the deletion.
    DeleteFileA(target.c_str());
    return qpFail(E_FAIL, "cannot write " + target);
  }
  return S_OK;
}

QpAttachments::~QpAttachments() {
  for (QpAttachment* a : list_) a->Release();
}

HRESULT QpAttachments::get_Count(LONG* count) {
  if (!count) return E_POINTER;
  *count = static_cast<LONG>(list_.size());
  return S_OK;
}

HRESULT QpAttachments::Item(LONG index, IQPAttachment** attachment) { return itemOf(list_, index, attachment); }

HRESULT QpAttachments::Add(BSTR path, BSTR displayName, IQPAttachment** attachment) {
  std::string source = ole::utf8FromBstr(path);
  if (GetFileAttributesA(source.c_str()) == INVALID_FILE_ATTRIBUTES)
    return qpFail(E_INVALIDARG, "no such file " + source);
  std::string name = po::plainFileName(ole::utf8FromBstr(displayName).empty() ? source : ole::utf8FromBstr(displayName));
  // Just the path is kept, not the contents, so the source file must still be there when the
  // attachment is saved.
  auto* a = new QpAttachment(source, name);
  list_.push_back(a);
  if (attachment) {
    a->AddRef();
    *attachment = a;
  }
  return S_OK;
}

}  // namespace vlm::qp
