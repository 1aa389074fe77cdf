// A message of a folder: new (kept in memory until SaveChanges writes it
// into its folder) or stored (read from its file). Its attachments' data is
// read from the file when an attachment is opened.
#pragma once

#include <map>
#include <memory>
#include <optional>

#include "MessageFile.h"
#include "PropObject.h"

namespace vlm::mapix {

class Message : public PropObject<IMessage> {
 public:
  // A new message in a folder (by its stored path).
  Message(std::shared_ptr<MailStore> store, std::string folder);
  // The stored message of an id, in whatever folder it is.
  static HRESULT open(const std::shared_ptr<MailStore>& store, const std::string& id, bool modify, Message** out);

  HRESULT STDMETHODCALLTYPE GetAttachmentTable(ULONG flags, LPMAPITABLE* table) override;
  HRESULT STDMETHODCALLTYPE OpenAttach(ULONG num, LPCIID iid, ULONG flags, LPATTACH* attach) override;
  HRESULT STDMETHODCALLTYPE CreateAttach(LPCIID iid, ULONG flags, ULONG* num, LPATTACH* attach) override;
  HRESULT STDMETHODCALLTYPE DeleteAttach(ULONG num, ULONG_PTR, LPMAPIPROGRESS, ULONG) override;
  HRESULT STDMETHODCALLTYPE GetRecipientTable(ULONG flags, LPMAPITABLE* table) override;
  HRESULT STDMETHODCALLTYPE ModifyRecipients(ULONG flags, LPADRLIST mods) override;
  HRESULT STDMETHODCALLTYPE SubmitMessage(ULONG flags) override;
  HRESULT STDMETHODCALLTYPE SetReadFlag(ULONG flags) override;

  // An attachment's values with its data.
  HRESULT attachment(ULONG num, PropBag& values);
  // An attachment object's SaveChanges.
  void attachmentSaved(ULONG num, const PropBag& values);
  const std::shared_ptr<MailStore>& store() const { return store_; }
  // Subject and recipients, for the send form.
  std::string subject() const { return props_.text(PR_SUBJECT); }
  const std::vector<PropBag>& recipients() const { return recipients_; }

 protected:
  bool answers(REFIID riid) const override { return oneOf(riid, {&IID_IMessage, &IID_IMAPIProp}); }
  void compute(PropBag& out) const override;
  bool writable(ULONG tag) const override { return !computedMessageValue(tag); }
  bool modifiable() const override { return modify_ && !submitted_; }
  HRESULT save(ULONG flags) override;
  HRESULT openObject(ULONG tag, LPCIID iid, ULONG options, ULONG flags, LPUNKNOWN* out) override;
  const NamedProps* nameMap() const override { return &store_->names; }
  HRESULT copyInto(const PropBag& values, LPVOID dest) override;

 private:
  HRESULT loadAttachments();
  MessageContent content() const;
  // Writes the message into its folder with these Maildir flags.
  HRESULT write(const std::string& flags);
  // The current folder and entry of a stored message.
  HRESULT locate();
  // The post-office user a recipient stands for (resolved by name when it
  // has no address).
  HRESULT resolveRecipient(PropBag& recipient, std::string& address) const;
  HRESULT keepSentCopy();
  void setRecipients(const ADRLIST& list, bool append);

  std::shared_ptr<MailStore> store_;
  std::string folder_;
  std::string id_;  // "" until saved
  std::string messageId_;  // its Message-ID, "" until first written
  std::optional<po::MessageEntry> entry_;
  std::string flags_;  // Maildir flags of a message not saved yet
  bool modify_ = true;
  bool submitted_ = false;
  std::vector<PropBag> recipients_;
  LONG nextRow_ = 0;
  std::map<ULONG, PropBag> attachments_;
  std::map<ULONG, size_t> unread_;  // attachments whose data is still in the file: their part
  ULONG nextAttach_ = 0;
  std::shared_ptr<po::MimeFile> file_;
};

}  // namespace vlm::mapix
