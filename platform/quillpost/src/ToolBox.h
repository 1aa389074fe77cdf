// "KvQP16.ToolBox": the partner client's toolbox over the post office, for
// the desktop's mail user (see quillpost/qp16toolbox.h).
#pragma once

#include <memory>

#include "ole/dispatchobject.h"
#include "postoffice/mailsession.h"

namespace vlm::qp {

using ole::DispatchArgs;
using ole::DispatchObject;
using ole::boolResult;
using ole::longResult;
using ole::textResult;

class ToolBox : public DispatchObject {
 public:
  ToolBox();

 protected:
  HRESULT call(DISPID id, WORD flags, DispatchArgs& args, VARIANT& result) override;

 private:
  // The mail user's session, logged on at first need and again after a
  // failed log-on; null when the desktop's mail cannot be reached.
  po::MailSession* session();
  LONG code(po::Status status) const;

  HRESULT sendTask(DispatchArgs& args, bool due, VARIANT& result);
  HRESULT flagCall(DispatchArgs& args, char flag, bool withTruth, bool answerTruth, VARIANT& result);
  HRESULT whoami(DispatchArgs& args, VARIANT& result);
  HRESULT resolveName(DispatchArgs& args, VARIANT& result);
  HRESULT validateNames(DispatchArgs& args, VARIANT& result);
  HRESULT addresses(DispatchArgs& args, VARIANT& result);
  HRESULT getMessage(DispatchArgs& args, VARIANT& result);
  HRESULT send(DispatchArgs& args, VARIANT& result);

  std::unique_ptr<po::MailSession> session_;
};

}  // namespace vlm::qp
