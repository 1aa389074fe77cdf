/*
 * Presents one attachment as a property object that works on its own copy of the values. Changes
 * reach the message only when save passes them to attachmentSaved. The object holds a reference to
 * its message from constructor to destructor, so the message and its store stay usable throughout.
 */
#include "Attachment.h"

#include "Message.h"

namespace vlm::mapix {
namespace {

class Attachment : public PropObject<IAttach> {
 public:
  Attachment(Message* message, ULONG num, const PropBag& values, bool modify)
      : message_(message), num_(num), modify_(modify) {
    message_->AddRef();
    props_ = values;
  }
  ~Attachment() override { message_->Release(); }

 protected:
  bool answers(REFIID riid) const override { return oneOf(riid, {&IID_IAttachment, &IID_IMAPIProp}); }
  void compute(PropBag& out) const override {
    out.setNumber(PR_ATTACH_NUM, num_);
    out.setNumber(PR_OBJECT_TYPE, MAPI_ATTACH);
    const Prop* data = props_.find(PR_ATTACH_DATA_BIN);
    // Counts the data bytes only; without data the size is 0.
    out.setNumber(PR_ATTACH_SIZE, data ? LONGLONG(data->s.size()) : 0);
    message_->store()->storeValues(out);
  }
  bool writable(ULONG tag) const override {
    ULONG id = PROP_ID(tag);
    // The last test compares the whole tag because PR_ATTACH_DATA_OBJ and PR_ATTACH_DATA_BIN share
    // one id and differ only in type. Comparing ids would block writing the data too.
    return id != PROP_ID(PR_ATTACH_NUM) && id != PROP_ID(PR_OBJECT_TYPE) && id != PROP_ID(PR_ATTACH_SIZE) &&
           tag != PR_ATTACH_DATA_OBJ;
  }
  bool modifiable() const override { return modify_; }
  HRESULT save(ULONG) override {
    if (!modify_) return MAPI_E_NO_ACCESS;
    message_->attachmentSaved(num_, props_);
    return S_OK;
  }
  HRESULT openObject(ULONG, LPCIID, ULONG, ULONG, LPUNKNOWN*) override {
    // Embedded messages are not kept: only data by value.
    return MAPI_E_NO_SUPPORT;
  }
  const NamedProps* nameMap() const override { return &message_->store()->names; }

 private:
  Message* message_;
  ULONG num_;
  bool modify_;
};

}  // namespace

IAttach* newAttachment(Message* message, ULONG num, const PropBag& values, bool modify) {
  return new Attachment(message, num, values, modify);
}

}  // namespace vlm::mapix
