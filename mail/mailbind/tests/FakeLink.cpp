// Transport libraries for the tests of the binding: an XCHLINK and the
// launcher's LINKPOST whose calls succeed and whose client always runs.
// FAKE_NO_DELETE leaves XCHLINKDeleteMail out.
#include <cstring>

#include "mapi/mapi.h"

extern "C" {
#ifdef FAKE_XCHLINK
LONG XCHLINKWhoami(LPSTR name, LPSTR address) {
  std::strcpy(name, "Exchange User");
  std::strcpy(address, "EX:exchange.user");
  return 0;
}
LONG XCHLINKMarkAsRead(LPSTR) { return 0; }
LONG XCHLINKSendMail(ULONG_PTR, lpMapiMessage, FLAGS, ULONG, ULONG) { return 0; }
// Acts like an address book where nobody was picked: count 0 and a null list. Both output pointers
// must be valid.
LONG XCHLINKAddress(ULONG_PTR, LPSTR, ULONG, LPSTR, ULONG, lpMapiRecipDesc, FLAGS, ULONG, LPULONG n,
                    lpMapiRecipDesc* r) {
  *n = 0;
  *r = nullptr;
  return 0;
}
LONG XCHLINKResolveName(ULONG_PTR, LPSTR, FLAGS, ULONG, lpMapiRecipDesc*) { return 0; }
LONG XCHLINKFreeBuffer(LPVOID) { return 0; }
LONG XCHLINKInitMAPI() { return 0; }
LONG XCHLINKShutdown() { return 0; }
LONG XCHLINKReleaseResources() { return 0; }
// 1 is the one value clientRuns accepts as running.
LONG XCHLINKIsMailRunning() { return 1; }
LONG XCHLINKValidateNamesAndAddresses(LPSTR*, LPSTR*, ULONG, ULONG*) { return 0; }
#ifndef FAKE_NO_DELETE
LONG XCHLINKDeleteMail(LPSTR) { return 0; }
#endif
#endif

#ifdef FAKE_POSTLINK
LONG QPXTDWhoami(LPSTR, LPSTR) { return 0; }
LONG QPXTDMarkAsRead(LPSTR) { return 0; }
LONG QPXTDSendMail(ULONG_PTR, lpMapiMessage, FLAGS, ULONG, ULONG) { return 0; }
LONG QPXTDAddress(ULONG_PTR, LPSTR, ULONG, LPSTR, ULONG, lpMapiRecipDesc, FLAGS, ULONG, LPULONG, lpMapiRecipDesc*) {
  return 0;
}
LONG QPXTDResolveName(ULONG_PTR, LPSTR, FLAGS, ULONG, lpMapiRecipDesc*) { return 0; }
LONG QPXTDFreeBuffer(LPVOID) { return 0; }
LONG QPXTDShutdown() { return 0; }
LONG QPXTDReleaseResources() { return 0; }
LONG QPXTDIsMailRunning() { return 1; }
LONG QPXTDValidateNamesAndAddresses(LPSTR*, LPSTR*, ULONG, ULONG*) { return 0; }
// Reports success but leaves the message pointer as the caller set it.
LONG QPXTDReadMail(ULONG_PTR, LPSTR, FLAGS, ULONG, lpMapiMessage*) { return 0; }
LONG QPXTDDeleteMail(ULONG_PTR, LPSTR, FLAGS, ULONG) { return 0; }
LONG QPXTDDeliverByPollingInbox(ULONG_PTR, ULONG) { return 0; }
LONG QPXTDMarkAsUnread(LPSTR) { return 0; }
LONG QPXTDMarkHidden(LPSTR, ULONG) { return 0; }
#endif
}
