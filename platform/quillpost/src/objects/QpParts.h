// The small objects of a message: addresses, recipients, attachments and
// the address books.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "QpObject.h"
#include "QpStore.h"

namespace vlm::qp {

// Three fixed texts with no link back to the post office: later changes to the user do not show in
// an address already handed out.
class QpAddress : public QpObject<IQPAddress, IID_IQPAddress> {
 public:
  QpAddress(std::string name, std::string type, std::string address)
      : name_(std::move(name)), type_(std::move(type)), address_(std::move(address)) {}
  HRESULT STDMETHODCALLTYPE get_DisplayName(BSTR* out) override { return putText(out, name_); }
  HRESULT STDMETHODCALLTYPE get_EMailType(BSTR* out) override { return putText(out, type_); }
  HRESULT STDMETHODCALLTYPE get_EMailAddress(BSTR* out) override { return putText(out, address_); }

 private:
  std::string name_, type_, address_;
};

// An address-book entry or a user of the post office as the client shows it.
IQPAddress* addressOf(const po::MailUser& user);

// A list of users fixed at construction, so Count and Item agree for as long as the client holds
// the book. Item makes a new address object on each call, which the caller then owns.
class QpAddressBook : public QpObject<IQPAddressBook, IID_IQPAddressBook> {
 public:
  explicit QpAddressBook(std::vector<po::MailUser> users) : users_(std::move(users)) {}
  HRESULT STDMETHODCALLTYPE get_Count(LONG* count) override;
  HRESULT STDMETHODCALLTYPE Item(LONG index, IQPAddress** entry) override;

 private:
  std::vector<po::MailUser> users_;
};

// The post office's users, as the one address book of the account.
class QpAddressBooks : public QpObject<IQPAddressBooks, IID_IQPAddressBooks> {
 public:
  explicit QpAddressBooks(std::shared_ptr<QpStore> store) : store_(std::move(store)) {}
  HRESULT STDMETHODCALLTYPE get_Count(LONG* count) override;
  HRESULT STDMETHODCALLTYPE Item(LONG index, IQPAddressBook** book) override;

 private:
  // Shared, so the session behind the store stays alive while a client still holds this object,
  // even after the others using it are released.
  std::shared_ptr<QpStore> store_;
};

// One addressee of a message. It is made without any check, so an unknown address shows up as a
// failure first in resolve, which Validate and the list's Resolve both go through.
class QpRecipient : public QpObject<IQPRecipient, IID_IQPRecipient> {
 public:
  QpRecipient(std::shared_ptr<QpStore> store, std::string address, std::string type, long kind)
      : store_(std::move(store)), address_(std::move(address)), type_(std::move(type)), kind_(kind) {}
  HRESULT STDMETHODCALLTYPE get_DisplayName(BSTR* out) override { return putText(out, name_); }
  HRESULT STDMETHODCALLTYPE put_DisplayName(BSTR name) override;
  // Gives the address as stored, with its type in front if it has one, such as "TYPE:bob"; resolve
  // strips that part before the lookup.
  HRESULT STDMETHODCALLTYPE get_Address(BSTR* out) override { return putText(out, address_); }
  HRESULT STDMETHODCALLTYPE Validate(VARIANT options) override;

  // The address-book entry it names; false (with the error information)
  // when there is none.
  HRESULT resolve(po::MailUser& user) const;
  // The number given to Add, kept without a check of its range.
  long kind() const { return kind_; }

 private:
  std::shared_ptr<QpStore> store_;
  // The display name starts empty and is set by put_DisplayName alone; resolving does not fill it
  // in.
  std::string address_, type_, name_;
  long kind_;
};

// The recipients in the order they were added. Resolve checks them all and drops the entries
// found, while resolved hands the entries to C++ callers.
class QpRecipients : public QpObject<IQPRecipients, IID_IQPRecipients> {
 public:
  explicit QpRecipients(std::shared_ptr<QpStore> store) : store_(std::move(store)) {}
  ~QpRecipients() override;
  HRESULT STDMETHODCALLTYPE get_Count(LONG* count) override;
  HRESULT STDMETHODCALLTYPE Item(LONG index, IQPRecipient** recipient) override;
  HRESULT STDMETHODCALLTYPE Add(BSTR address, BSTR addressType, LONG kind, IQPRecipient** recipient) override;
  HRESULT STDMETHODCALLTYPE Resolve() override;

  // Every recipient as an address-book entry.
  HRESULT resolved(std::vector<po::MailUser>& users) const;

 private:
  std::shared_ptr<QpStore> store_;
  // Holds one reference to each element, released in the destructor; a recipient the client also
  // holds outlives the list.
  std::vector<QpRecipient*> list_;
};

class QpAttachment : public QpObject<IQPAttachment, IID_IQPAttachment> {
 public:
  // An attachment of a received message (its index in the message file), or
  // a file a draft will send (`sourcePath`).
  QpAttachment(std::shared_ptr<QpStore> store, std::string messageId, size_t index, std::string name)
      : store_(std::move(store)), messageId_(std::move(messageId)), index_(index), name_(std::move(name)) {}
  // Leaves the store null, which is how Save tells a draft's file from an attachment of a stored
  // message.
  QpAttachment(std::string sourcePath, std::string name)
      : index_(0), name_(std::move(name)), sourcePath_(std::move(sourcePath)) {}
  HRESULT STDMETHODCALLTYPE get_Type(LONG* type) override;
  HRESULT STDMETHODCALLTYPE get_FileName(BSTR* out) override { return putText(out, name_); }
  HRESULT STDMETHODCALLTYPE Save(BSTR path) override;

  // Empty for an attachment of a stored message, whose contents are reached through the message id
  // and index instead.
  const std::string& sourcePath() const { return sourcePath_; }
  const std::string& name() const { return name_; }

 private:
  std::shared_ptr<QpStore> store_;
  // The id rather than a file path, because a flag change renames the message file; Save looks up
  // the current path each time.
  std::string messageId_;
  size_t index_;
  std::string name_;
  std::string sourcePath_;
};

class QpAttachments : public QpObject<IQPAttachments, IID_IQPAttachments> {
 public:
  QpAttachments() = default;
  ~QpAttachments() override;
  HRESULT STDMETHODCALLTYPE get_Count(LONG* count) override;
  HRESULT STDMETHODCALLTYPE Item(LONG index, IQPAttachment** attachment) override;
  HRESULT STDMETHODCALLTYPE Add(BSTR path, BSTR displayName, IQPAttachment** attachment) override;

  // Takes over the caller's reference without adding one, so the caller must not release the
  // attachment afterwards.
  void append(QpAttachment* attachment) { list_.push_back(attachment); }
  // The pointers are borrowed: they hold while the list lives, and a caller who keeps one longer
  // must add a reference.
  const std::vector<QpAttachment*>& list() const { return list_; }

 private:
  std::vector<QpAttachment*> list_;
};

}  // namespace vlm::qp
