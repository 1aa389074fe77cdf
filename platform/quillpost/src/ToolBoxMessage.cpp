/*
 * Holds one mail as an automation object, filled either from texts given by the toolbox or from a
 * received mail. Both kinds keep their content in the same outgoing mail, which the property gets
 * read, the add methods extend and ToolBox::send passes on. A private interface id lets the
 * toolbox get back from a bare IDispatch to the C++ object.
 */
#include "ToolBoxMessage.h"

#include "mapi/mapicore.h"
#include "ole/variants.h"
#include "quillpost/qp16toolbox.h"

namespace vlm::qp {
namespace {

const DispatchObject::Names kNames = {
    {QP16_MSG_BODY, "Text"},          {QP16_MSG_CLASS, "MessageClass"},
    {QP16_MSG_RECEIVED, "TimeReceived"}, {QP16_MSG_ATTACHMENTS, "Attachments"},
    {QP16_MSG_ADDRECIPIENT, "addRecipient"}, {QP16_MSG_ADDATTACHMENT, "addAttachment"},
};

// Tells the toolbox's own message objects from others passed to it.
const IID kMessageMarker = {0x5E0B7A22, 0x3C4D, 0x4E8F, {0x9A, 0x12, 0x6B, 0x7C, 0x8D, 0x9E, 0x0F, 0x31}};

}  // namespace

ToolBoxMessage::ToolBoxMessage(const std::string& subject, const std::string& body, const std::string& messageClass)
    : DispatchObject(kNames) {
  mail_.subject = subject;
  mail_.body = body;
  mail_.messageClass = messageClass;
}

// Recipients are not copied, so a message that was read has none until addRecipient is called. Its
// attachments do come along.
ToolBoxMessage::ToolBoxMessage(const po::ReceivedMail& mail) : DispatchObject(kNames) {
  mail_.subject = mail.message.subject;
  mail_.body = mail.message.body;
  mail_.messageClass = mail.message.messageClass;
  mail_.attachments = mail.attachments;
  received_ = mapi::receivedDateText(mail.received);
}

HRESULT ToolBoxMessage::QueryInterface(REFIID riid, void** ppv) {
  // Stores the ToolBoxMessage pointer itself, the type that of() casts the void pointer back to;
  // storing a base pointer could shift the address. With a null ppv the base class answers.
  if (ppv && IsEqualGUID(riid, kMessageMarker)) {
    *ppv = this;
    return S_OK;
  }
  return DispatchObject::QueryInterface(riid, ppv);
}

// Returns null for a null object or one that does not know the marker. The result lives as long as
// the caller's own reference and must not be released.
ToolBoxMessage* ToolBoxMessage::of(IDispatch* object) {
  void* self = nullptr;
  if (!object || FAILED(object->QueryInterface(kMessageMarker, &self))) return nullptr;
  return static_cast<ToolBoxMessage*>(self);  // the marker adds no reference
}

HRESULT ToolBoxMessage::call(DISPID id, WORD flags, DispatchArgs& args, VARIANT& result) {
  // Tests the bit, not the whole value: callers that send method and get together (1 | 2 = 3)
  // still pass.
  bool get = (flags & DISPATCH_PROPERTYGET) != 0;
  switch (id) {
    case QP16_MSG_BODY:
      if (!get) return DISP_E_MEMBERNOTFOUND;
      result = textResult(mail_.body);
      return S_OK;
    case QP16_MSG_CLASS:
      if (!get) return DISP_E_MEMBERNOTFOUND;
      result = textResult(mail_.messageClass);
      return S_OK;
    case QP16_MSG_RECEIVED:
      if (!get) return DISP_E_MEMBERNOTFOUND;
      result = textResult(received_);
      return S_OK;
    case QP16_MSG_ATTACHMENTS: {
      if (!get) return DISP_E_MEMBERNOTFOUND;
      std::vector<std::string> paths;
      for (const auto& a : mail_.attachments) paths.push_back(a.path);
      result = ole::stringArrayVariant(paths);
      return S_OK;
    }
    case QP16_MSG_ADDRECIPIENT: {
      if (HRESULT hr = args.expect(2); FAILED(hr)) return hr;
      // Recipients are added as To, with neither a lookup nor a check for duplicates; adding one
      // twice lists it twice.
      mail_.recipients.push_back(po::Recipient{args.text(0), args.text(1), int(po::RecipientKind::To)});
      result = longResult(0);
      return S_OK;
    }
    case QP16_MSG_ADDATTACHMENT: {
      if (HRESULT hr = args.expect(1); FAILED(hr)) return hr;
      std::string path = args.text(0);
      if (!path.empty()) mail_.attachments.push_back(po::AttachmentFile{path, ""});
      // An empty path adds nothing and answers 1, still with S_OK.
      result = longResult(path.empty() ? 1 : 0);
      return S_OK;
    }
  }
  return DISP_E_MEMBERNOTFOUND;
}

}  // namespace vlm::qp
