// What the launcher's build exports beside the mail calls: the mail type,
// read once per process, and the wait of its token loops.
#include "MailState.h"
#include "MailTokens.h"

extern "C" LONG getMessagingType(void) { return xe::messagingType(); }
extern "C" void myHJTYield(void) { xe::tokenWait(); }
