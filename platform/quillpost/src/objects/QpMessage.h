// A message or task of the client: a draft made here to be sent, or a
// message of the account's mailbox, whose state is read and written there.
#pragma once

#include <memory>
#include <string>

#include "QpParts.h"
#include "QpStore.h"

namespace vlm::qp {

class QpMessage : public QpObject<IQPTask, IID_IQPMessage, IID_IQPTask> {
 public:
  // A draft of a class.
  QpMessage(std::shared_ptr<QpStore> store, IQPAccount* account, std::string messageClass);
  // A message of the mailbox.
  QpMessage(std::shared_ptr<QpStore> store, IQPAccount* account, const std::string& id, bool);
  ~QpMessage() override;

  HRESULT STDMETHODCALLTYPE get_Subject(BSTR* text) override;
  HRESULT STDMETHODCALLTYPE put_Subject(BSTR text) override;
  HRESULT STDMETHODCALLTYPE get_Body(BSTR* text) override;
  HRESULT STDMETHODCALLTYPE put_Body(BSTR text) override;
  HRESULT STDMETHODCALLTYPE get_ClassName(BSTR* name) override;
  HRESULT STDMETHODCALLTYPE put_ClassName(BSTR name) override;
  HRESULT STDMETHODCALLTYPE get_MessageId(BSTR* id) override;
  HRESULT STDMETHODCALLTYPE get_CreationDate(DATE* date) override;
  HRESULT STDMETHODCALLTYPE get_Sender(IQPAddress** sender) override;
  HRESULT STDMETHODCALLTYPE get_BoxType(LONG* type) override;
  HRESULT STDMETHODCALLTYPE get_Attachments(IQPAttachments** attachments) override;
  HRESULT STDMETHODCALLTYPE get_Recipients(IQPRecipients** recipients) override;
  HRESULT STDMETHODCALLTYPE get_Read(VARIANT_BOOL* on) override { return getFlag(po::kFlagSeen, on); }
  HRESULT STDMETHODCALLTYPE put_Read(VARIANT_BOOL on) override { return putFlag(po::kFlagSeen, on); }
  HRESULT STDMETHODCALLTYPE get_Hidden(VARIANT_BOOL* on) override { return getFlag(po::kFlagHidden, on); }
  HRESULT STDMETHODCALLTYPE put_Hidden(VARIANT_BOOL on) override { return putFlag(po::kFlagHidden, on); }
  HRESULT STDMETHODCALLTYPE get_Opened(VARIANT_BOOL* on) override { return getFlag(kFlagOpened, on); }
  HRESULT STDMETHODCALLTYPE put_Opened(VARIANT_BOOL on) override { return putFlag(kFlagOpened, on); }
  HRESULT STDMETHODCALLTYPE get_Account(IQPAccount** account) override;
  HRESULT STDMETHODCALLTYPE Delete() override;
  HRESULT STDMETHODCALLTYPE Discard() override;
  HRESULT STDMETHODCALLTYPE Send() override;
  HRESULT STDMETHODCALLTYPE MoveTo(IQPFolder* folder) override;

  HRESULT STDMETHODCALLTYPE get_Accepted(VARIANT_BOOL* on) override;
  HRESULT STDMETHODCALLTYPE Accept(BSTR comment, SHORT flags) override;
  HRESULT STDMETHODCALLTYPE get_DueDate(DATE* due) override;
  HRESULT STDMETHODCALLTYPE put_DueDate(DATE due) override;
  HRESULT STDMETHODCALLTYPE get_Completed(VARIANT_BOOL* on) override;
  HRESULT STDMETHODCALLTYPE put_Completed(VARIANT_BOOL on) override;
  HRESULT STDMETHODCALLTYPE put_Notify(LONG which, VARIANT_BOOL on) override;

  // For QueryInterface from IQPMessage callers that want the task: a message
  // of another class answers only IQPMessage.
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override;

 private:
  bool isDraft() const { return id_.empty(); }
  // The stored message's fields, read once; false when it is gone.
  bool loaded();
  HRESULT getFlag(char flag, VARIANT_BOOL* on);
  HRESULT putFlag(char flag, VARIANT_BOOL on);
  HRESULT taskOnly() const;

  std::shared_ptr<QpStore> store_;
  IQPAccount* account_;
  std::string id_;
  bool haveMessage_ = false;
  po::MailMessage message_;  // the draft's fields, or the stored message's
  std::string draftFlags_;   // flags the draft's own copy starts with
  QpRecipients* recipients_ = nullptr;
  QpAttachments* attachments_ = nullptr;
};

}  // namespace vlm::qp
