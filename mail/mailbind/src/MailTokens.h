// The mail token, which serialises the Simple MAPI paths across the
// desktop's processes, and the data token, which guards the user fields of
// the shared block. Both are owned tokens (see support/xetoken.h): taken in
// one step, given back only by their holder, taken over from a dead holder.
#pragma once

#include "kernel/windef.h"

namespace xe {

// The operations named in the tokens' log lines.
enum MailOp {
  OpMapiWhoami, OpSendMail, OpReadMail, OpFindNext, OpDeleteMail, OpAddress, OpResolveName,
  OpProcessCM, OpStartUp, OpShutDown, OpCheckMail, OpCmcWhoami,
};
const char* opName(MailOp op);

// Holds the mail token (and the registry token, when it takes part) for a
// scope. code() is 0, or XEMAPI_E_MAILDEADLOCK when this process holds it
// already or it was not had within the time-out setting.
class MailToken {
 public:
  explicit MailToken(MailOp op);
  ~MailToken();
  MailToken(const MailToken&) = delete;
  MailToken& operator=(const MailToken&) = delete;
  ULONG code() const { return code_; }

 private:
  MailOp op_;
  ULONG code_ = 0;
  bool registryTaken_ = false;
};

// Holds the data token for a scope; a nested hold in one process goes on.
// code() is 0, or XEMAPI_E_DATADEADLOCK when a live process held it longer
// than the time-out setting.
class DataToken {
 public:
  explicit DataToken(MailOp op);
  ~DataToken();
  DataToken(const DataToken&) = delete;
  DataToken& operator=(const DataToken&) = delete;
  ULONG code() const { return code_; }

 private:
  MailOp op_;
  bool owned_ = false;
  ULONG code_ = 0;
};

// One wait of a token loop (the launcher's build yields instead of
// sleeping when the mail type is not 1).
void tokenWait();

}  // namespace xe
