#include "MailState.h"

#include "Build.h"
#include "LinkBinding.h"
#include "SimpleMapiLibrary.h"
#include "kernel/winbase.h"
#include "support/xecommon.h"

namespace xe {

MailState& MailState::get() {
  static MailState* state = new MailState;  // used until the library leaves
  return *state;
}

void MailState::attach(MailBlock& b) {
  // The first process fixes the mail type for every process that follows
  // while any keeps the block.
  if (b.mailType == 0) {
    LONG type = 0;
    getRegistryNumber(XE_KEY_MAILTYPE, &type, 0);
    InterlockedCompareExchange(&b.mailType, type, 0);
  }
  LONG use = 1;
  getRegistryNumber(XE_KEY_USEMAILTOKEN, &use, 1);
  b.useRegistryToken = use ? 1 : 0;
  LONG seconds = 300;
  getRegistryNumber(XE_KEY_MAILTOKENTIMEOUT, &seconds, 300);
  tokenWaitMs = DWORD(seconds > 0 ? seconds : 300) * 1000;
}

MailBlock& MailState::block() {
  void* view = kLauncherBuild ? nullptr : shared_.get();
  // The launcher's build, or no shared memory: this process alone.
  unsigned generation = view ? shared_.generation() : 1;
  if (!view) view = &local_;
  if (generation != attached_) {
    // A process moved to another desktop (tests do) starts its mail afresh
    // there: the transports bound for the last one go.
    if (attached_) {
      xchlinkUsed = runningLogged = userLogged = false;
      xchlink().reset();
      postlink().reset();
      SimpleMapiLibrary::get().unbind();
    }
    attached_ = generation;
    attach(*static_cast<MailBlock*>(view));
  }
  lastType_ = static_cast<MailBlock*>(view)->mailType;
  return *static_cast<MailBlock*>(view);
}

LONG messagingType() { return MailState::get().type(); }

}  // namespace xe
