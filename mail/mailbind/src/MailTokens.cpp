/*
 * Takes and gives back the mail token and the data token, whose holders and stamps lie in the
 * block from MailState. Each constructor repeats a try, a look at the deadline and a wait until
 * the token is had or a code is set, and each destructor gives back what its own object took.
 * Callers must look at code() before they touch what the token guards.
 */
#include "MailTokens.h"

#include "Build.h"
#include "MailState.h"
#include "kernel/winbase.h"
#include "support/xecommon.h"
#include "support/xetoken.h"
#include "user/winuser.h"

namespace xe {
namespace {

constexpr unsigned long kLogEvery = 50000;

// Indexed by MailOp, so both lists must keep the same order: OpReadMail is 2 and gives "readMail".
const char* const kOpNames[] = {"mapiWhoami", "sendMail",   "readMail", "findNext",  "deleteMail", "address",
                                "resolveName", "processCM", "startUp",  "shutDown", "checkMail",  "cmcWhoami"};

// The last tick of a wait for a token.
class Deadline {
 public:
  Deadline() : start_(GetTickCount()), limit_(MailState::get().tokenWaitMs) {}
  // The unsigned difference stays right when the tick count wraps: from 0xFFFFFF00 to 0x00000100
  // it is 0x200, or 512 ms.
  bool passed() const { return GetTickCount() - start_ > limit_; }

 private:
  DWORD start_;
  DWORD limit_;
};

}  // namespace

const char* opName(MailOp op) { return kOpNames[op]; }

void tokenWait() {
  if (!kLauncherBuild || MailState::get().type() == 1) {
    waitStep();
    return;
  }
  Sleep(0);
}

MailToken::MailToken(MailOp op) : op_(op) {
  MailBlock& b = MailState::get().block();
  // One deadline covers both loops below: with 300 s set, a mail token had after 290 s leaves
  // about 10 s for the registry token.
  Deadline deadline;
  for (unsigned long pass = 1;; ++pass) {
    XeTokenTake take = tryTakeToken(&b.tokenHolder, &b.tokenStamp);
    if (take == XeTokenTake::Taken || take == XeTokenTake::TakenFromDead) break;
    if (take == XeTokenTake::HeldHere) {
      writeDebugLog(8, "GETMTOKEN[%s] DEADLOCK, held by this process\r\n", opName(op));
      code_ = XEMAPI_E_MAILDEADLOCK;
      return;
    }
    if (deadline.passed()) {
      writeDebugLog(DBG_ERROR, "GETMTOKEN[%s] GIVEN UP, held by process %ld\r\n", opName(op), long(b.tokenHolder));
      code_ = XEMAPI_E_MAILDEADLOCK;
      return;
    }
    if (pass % kLogEvery == 0) writeDebugLog(8, "GETMTOKEN[%s] WAITING\r\n", opName(op));
    tokenWait();
  }
  // Set after the token is had and cleared before it is released, so the flag is written by the
  // holder.
  b.mailTokenBusy = 1;
  if (b.useRegistryToken) {
    for (unsigned long pass = 1;; ++pass) {
      XeTokenTake take = XeRegistryToken::tryTake();
      // Held here already (this process's toolbox calls): it stays theirs.
      if (take == XeTokenTake::HeldHere) break;
      if (take == XeTokenTake::Taken || take == XeTokenTake::TakenFromDead) {
        registryTaken_ = true;
        break;
      }
      if (deadline.passed()) {
        writeDebugLog(DBG_ERROR, "xemapi:GETMTOKEN, the registry token was not had in time\r\n");
        // The first token is given back here because, once code_ is set, the destructor does
        // nothing.
        b.mailTokenBusy = 0;
        releaseToken(&b.tokenHolder);
        code_ = XEMAPI_E_MAILDEADLOCK;
        return;
      }
      if (pass % kLogEvery == 0) writeDebugLog(DBG_FAILURE, "xemapi:GETMTOKEN, Waiting for Registry Key..\r\n");
      tokenWait();
    }
  }
  writeDebugLog(8, "GETMTOKEN[%s]:gotIT\r\n", opName(op));
}

MailToken::~MailToken() {
  if (code_) return;
  writeDebugLog(8, "RELEASEMTOKEN[%s]\r\n", opName(op_));
  if (registryTaken_) XeRegistryToken::release();
  MailBlock& b = MailState::get().block();
  b.mailTokenBusy = 0;
  releaseToken(&b.tokenHolder);
}

DataToken::DataToken(MailOp op) : op_(op) {
  MailBlock& b = MailState::get().block();
  Deadline deadline;
  for (unsigned long pass = 1;; ++pass) {
    XeTokenTake take = tryTakeToken(&b.dataTokenHolder, &b.dataTokenStamp);
    // owned_ stays false and code_ stays 0: the caller goes on, and the end of this inner scope
    // leaves the token to the outer holder.
    if (take == XeTokenTake::HeldHere) return;
    if (take != XeTokenTake::Busy) break;
    if (deadline.passed()) {
      writeDebugLog(DBG_ERROR, "_GETDTOKEN[%s] GIVEN UP, held by process %ld\r\n", opName(op),
                    long(b.dataTokenHolder));
      code_ = XEMAPI_E_DATADEADLOCK;
      return;
    }
    if (pass % kLogEvery == 0) writeDebugLog(8, "_GETDTOKEN[%s] WAITING\r\n", opName(op));
    tokenWait();
  }
  owned_ = true;
  b.dataToken = 1;
  writeDebugLog(8, "_GETDTOKEN[%s]:gotIT\r\n", opName(op));
}

DataToken::~DataToken() {
  if (!owned_) return;
  writeDebugLog(8, "_RELEASEDTOKEN[%s]\r\n", opName(op_));
  MailBlock& b = MailState::get().block();
  b.dataToken = 0;
  releaseToken(&b.dataTokenHolder);
}

}  // namespace xe
