// A message object of the toolbox: one read from the mailbox (body, class,
// received time, attachment files), or one being made for sending
// (recipients and attachments added one by one).
#pragma once

#include <string>
#include <vector>

#include "ole/dispatchobject.h"
#include "postoffice/mailsession.h"

namespace vlm::qp {

using ole::DispatchArgs;
using ole::DispatchObject;
using ole::boolResult;
using ole::longResult;
using ole::textResult;

class ToolBoxMessage : public DispatchObject {
 public:
  // A message to send.
  ToolBoxMessage(const std::string& subject, const std::string& body, const std::string& messageClass);
  // A message read.
  explicit ToolBoxMessage(const po::ReceivedMail& mail);

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;

  const po::OutgoingMail& outgoing() const { return mail_; }
  // The toolbox's own message objects, found behind an IDispatch.
  static ToolBoxMessage* of(IDispatch* object);

 protected:
  HRESULT call(DISPID id, WORD flags, DispatchArgs& args, VARIANT& result) override;

 private:
  po::OutgoingMail mail_;
  std::string received_;
};

}  // namespace vlm::qp
