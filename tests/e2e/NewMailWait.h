// The waiting process of the mail tests: logged on to the desktop's store
// through Extended MAPI, it prints "waiting", then one line
// "new <message id> <class>" for the first message that arrives, the id in
// its entry-id text form. Answers the exit code.
#pragma once

int waitForNewMail();
