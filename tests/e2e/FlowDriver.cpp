// Drives FLOWCORE's run-time control on one desktop the way the programs
// will, and prints each stage in a few lines:
//   send [--steps N] FILE [MONITOR...]
//                     the desktop's user sends the two-step workflow "Budget"
//                     (Review by bob with the responses approve and reject;
//                     approve routes on to Sign by carol) with FILE attached;
//                     the sender tracks it (with the monitors named by their
//                     addresses) and receives its final report. A send whose
//                     mail failed part-way keeps its workflow (C:\Budget.wfd,
//                     as the designer keeps its document): sending again goes
//                     on with what did not go out. With --steps, Sign is
//                     followed by more steps of carol's, N steps in all
//   receive           the mail client's part: each new workflow message of
//                     the inbox is queued for the delivery program TASKDROP,
//                     which is started (or woken) as the mail-side programs
//                     start it and closed once its queue is worked; then
//                     each message's fate is told in the user's words
//   open              each stored work item is opened by its key, as the
//                     in-box opens it
//   complete RESPONSE each open work item of the store is completed with the
//                     response, which selects the routes it goes on by
//   handoff ADDRESS   each open work item is reassigned by its participant
//   remove [status]   each work item of the store (open, or handed on and
//                     kept) is removed from the in-box; with "status", each
//                     status object is removed from the tracker
//   status            the status objects of the store, step by step
//   reassign STEP ADDRESS
//   resend STEP       the tracker reassigns the work item of STEP from its
//                     holder to another user, or sends it to its holder again
#include <cstdio>
#include <cstdlib>
#include <string>

#include "FlowDriver.h"
#include "mailbind/xemapi.h"
#include "support/xelanguage.h"
#include "xebase/mail/KvMailMgr.h"

int main(int argc, char** argv) {
  std::string command = argc > 1 ? argv[1] : "";
  if (!XEMAPIIsMailRunning(0)) return std::printf("mail does not run\n"), 3;
  // The application log is written where the program runs: on its
  // desktop's own drive, so that each desktop keeps its own.
  SetCurrentDirectoryA("C:\\");
  // The texts of the store's refusals come from the base language library.
  if (HINSTANCE texts = loadProgramLanguage(XE_BASE_LIBRARY_CODE)) AfxSetResourceHandle(texts);
  int rc = 64;
  if (command == "send" && argc >= 5 && std::string(argv[2]) == "--steps")
    rc = flow::send(argv[4], argv + 5, argc - 5, std::atoi(argv[3]));
  else if (command == "send" && argc >= 3) rc = flow::send(argv[2], argv + 3, argc - 3);
  else if (command == "receive" && argc == 2) rc = flow::receive();
  else if (command == "open" && argc == 2) rc = flow::open();
  else if (command == "history" && argc == 2) rc = flow::history();
  else if (command == "complete" && argc == 3) rc = flow::complete(argv[2]);
  else if (command == "handoff" && argc == 3) rc = flow::handoff(argv[2]);
  else if (command == "remove" && (argc == 2 || (argc == 3 && std::string(argv[2]) == "status")))
    rc = flow::remove(argc == 3);
  else if (command == "status") rc = flow::status();
  else if (command == "reassign" && argc == 4) rc = flow::reassign(argv[2], argv[3]);
  else if (command == "resend" && argc == 3) rc = flow::resend(argv[2]);
  else
    std::fprintf(stderr, "usage: flow_driver send FILE [MONITOR...] | receive | open |"
                         " complete RESPONSE | handoff ADDRESS | remove [status] | status | reassign STEP ADDRESS | resend STEP\n");
  KvMailMgr::logoff();
  return rc;
}
