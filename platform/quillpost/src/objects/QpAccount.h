// An account of the client: the mailbox of the desktop's mail user, or of
// another user opened by proxy; its folders and message collections.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "QpObject.h"
#include "QpStore.h"

namespace vlm::qp {

class QpAccount : public QpObject<IQPAccount, IID_IQPAccount> {
 public:
  explicit QpAccount(std::shared_ptr<QpStore> store) : store_(std::move(store)) {}
  HRESULT STDMETHODCALLTYPE get_Owner(IQPAddress** owner) override;
  HRESULT STDMETHODCALLTYPE GetMessage(BSTR id, IQPMessage** message) override;
  HRESULT STDMETHODCALLTYPE get_AddressBooks(IQPAddressBooks** books) override;
  HRESULT STDMETHODCALLTYPE GetFolder(LONG kind, IQPFolder** folder) override;
  HRESULT STDMETHODCALLTYPE GetFolderByName(BSTR name, VARIANT_BOOL create, IQPFolder** folder) override;
  HRESULT STDMETHODCALLTYPE get_AllMessages(IQPMessages** messages) override;
  HRESULT STDMETHODCALLTYPE get_Proxied(VARIANT_BOOL* proxied) override;
  HRESULT STDMETHODCALLTYPE get_Trash(IQPFolder** trash) override;
  HRESULT STDMETHODCALLTYPE Refresh() override { return S_OK; }

 private:
  std::shared_ptr<QpStore> store_;
};

// Which messages a collection holds.
enum class QpSet { All, Inbox, Drafts, Trash, Found, Filing };

class QpMessages : public QpObject<IQPMessages, IID_IQPMessages> {
 public:
  QpMessages(std::shared_ptr<QpStore> store, IQPAccount* account, QpSet set, std::vector<std::string> ids);
  ~QpMessages() override;
  HRESULT STDMETHODCALLTYPE get_Count(LONG* count) override;
  HRESULT STDMETHODCALLTYPE Item(LONG index, IQPMessage** message) override;
  HRESULT STDMETHODCALLTYPE Add(BSTR messageClass, LONG flags, IQPMessage** message) override;
  HRESULT STDMETHODCALLTYPE Find(BSTR query, IQPMessages** found) override;
  HRESULT STDMETHODCALLTYPE Remove(LONG index) override;
  HRESULT STDMETHODCALLTYPE Purge(LONG index) override;

  // The ids of a set as the mailbox holds them now.
  static std::vector<std::string> idsOf(const QpStore& store, QpSet set);

 private:
  HRESULT checkIndex(LONG index) const;
  void refresh();
  std::shared_ptr<QpStore> store_;
  IQPAccount* account_;
  QpSet set_;
  std::vector<std::string> ids_;
};

class QpFolder : public QpObject<IQPFolder, IID_IQPFolder> {
 public:
  QpFolder(std::shared_ptr<QpStore> store, IQPAccount* account, QpSet set, std::string name);
  // A filing folder of the user's own: a Maildir beside the mailbox's
  // folders (<mailbox>/.<name>), which messages are moved into.
  QpFolder(std::shared_ptr<QpStore> store, IQPAccount* account, std::string name, std::string directory);
  const std::string& directory() const { return directory_; }
  ~QpFolder() override;
  HRESULT STDMETHODCALLTYPE get_Name(BSTR* name) override { return putText(name, name_); }
  HRESULT STDMETHODCALLTYPE get_Messages(IQPMessages** messages) override;
  HRESULT STDMETHODCALLTYPE Refresh() override { return S_OK; }

 private:
  std::shared_ptr<QpStore> store_;
  IQPAccount* account_;
  QpSet set_;
  std::string name_;
  std::string directory_;
};

}  // namespace vlm::qp
