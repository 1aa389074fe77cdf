// POSTLINK (postlink.so): the mail transport of mail type 4, over the
// partner client's object interface. MAILBIND binds these calls by name;
// their shapes are those of mailbind/xetransports.h. The library also
// exports the command-queue functions (cmdqueue/cmdqueue.h), which its
// inbox poll fills.
//
// LINKPOST (linkpost.so), the launcher programs' earlier build of the same
// sources, exports the first fifteen and no command queue.
#pragma once

#include "mapi/mapi.h"

// The entry points are the library's only exports besides the queue's.
#define QPXTD_EXPORT __attribute__((visibility("default")))

extern "C" {
QPXTD_EXPORT LONG QPXTDWhoami(LPSTR name, LPSTR address);
QPXTD_EXPORT LONG QPXTDMarkAsRead(LPSTR messageId);
QPXTD_EXPORT LONG QPXTDSendMail(ULONG_PTR ui, lpMapiMessage message, FLAGS flags, ULONG reserved, ULONG reserved2);
QPXTD_EXPORT LONG QPXTDAddress(ULONG_PTR ui, LPSTR caption, ULONG nEditFields, LPSTR labels, ULONG nRecips,
                  lpMapiRecipDesc recips, FLAGS flags, ULONG reserved, LPULONG newCount,
                  lpMapiRecipDesc* newRecips);
QPXTD_EXPORT LONG QPXTDResolveName(ULONG_PTR ui, LPSTR name, FLAGS flags, ULONG reserved, lpMapiRecipDesc* recip);
QPXTD_EXPORT LONG QPXTDFreeBuffer(LPVOID block);
QPXTD_EXPORT LONG QPXTDShutdown(void);
QPXTD_EXPORT LONG QPXTDIsMailRunning(void);
QPXTD_EXPORT LONG QPXTDValidateNamesAndAddresses(LPSTR* names, LPSTR* addresses, ULONG count, ULONG* results);
QPXTD_EXPORT LONG QPXTDReleaseResources(void);
QPXTD_EXPORT LONG QPXTDReadMail(ULONG_PTR ui, LPSTR messageId, FLAGS flags, ULONG reserved, lpMapiMessage* message);
QPXTD_EXPORT LONG QPXTDDeleteMail(ULONG_PTR ui, LPSTR messageId, FLAGS flags, ULONG reserved);
QPXTD_EXPORT LONG QPXTDDeliverByPollingInbox(ULONG_PTR window, ULONG value);
QPXTD_EXPORT LONG QPXTDMarkAsUnread(LPSTR messageId);
QPXTD_EXPORT LONG QPXTDMarkHidden(LPSTR messageId, ULONG flag);
QPXTD_EXPORT LONG QPXTDMarkDeadline(LPSTR messageId, ULONG year, ULONG month, ULONG day, ULONG hour, ULONG minute,
                       ULONG second);
QPXTD_EXPORT LONG QPXTDMarkCompleted(LPSTR messageId, ULONG flag);
}
