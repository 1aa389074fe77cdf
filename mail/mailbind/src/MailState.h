// The mail state: the block every process of the desktop shares (the
// launcher's build keeps its own), and what each process keeps for itself.
#pragma once

#include "kernel/windef.h"
#include "mailbind/xemapi.h"
#include "support/xeshared.h"

namespace xe {

// The shared block's fields, in order.
struct MailBlock {
  LONG mailTokenBusy;     // 1 while some process holds the mail token
  LONG dataToken;         // 1 while some process changes the user fields
  LONG tokenHolder;       // the mail token: its holder's process id, 0 free
  LONG useRegistryToken;  // the registry token takes part in the mail token
  LONG mailRunning;
  char userName[XEMAPI_NAME_SIZE];
  char userAddress[XEMAPI_NAME_SIZE];
  char savedName[XEMAPI_NAME_SIZE];
  char savedAddress[XEMAPI_NAME_SIZE];
  LONG mailType;          // fixed by the first process while it is 0
  LONG dataTokenHolder;   // the data token: its holder's process id, 0 free
  LONGLONG tokenStamp;    // the holders' stamps (support/xetoken.h)
  LONGLONG dataTokenStamp;
};

class MailState {
 public:
  static MailState& get();

  // The block, set up for this process on its first use (and again when
  // the process works on another desktop).
  MailBlock& block();
  LONG type() { return block().mailType; }
  // True once this process has used the block.
  bool attached() const { return attached_ != 0; }
  // The mail type as the process last saw it, without mapping anything.
  LONG lastType() const { return lastType_; }
  bool exchange() { return type() == 3; }
  bool objectInterface() { return type() == 4; }

  // Per process.
  DWORD tokenWaitMs = 300 * 1000;  // the tokens' time-out setting
  bool xchlinkUsed = false;
  bool runningLogged = false;
  bool userLogged = false;

 private:
  void attach(MailBlock& block);
  XeSharedBlock shared_{"XEMAPIS", sizeof(MailBlock)};
  MailBlock local_{};
  unsigned attached_ = 0;  // the generation of the block set up
  LONG lastType_ = 0;
};

// The mail type of the block, read for the launcher's build once per
// process (its exported getMessagingType).
LONG messagingType();

}  // namespace xe
