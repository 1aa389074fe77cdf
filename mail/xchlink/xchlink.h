// XCHLINK (xchlink.so): the mail interface's transport over Extended MAPI.
// MAILBIND binds these twelve calls by name for mail type 3 (and for a
// type-4 send that asks for the send form). Each has the shape of the Simple
// MAPI call of its name without the session, takes and gives Simple MAPI's
// records, and answers an Extended MAPI result (negative on failure) unless
// said otherwise.
//
// A message id is the text form of the message's entry id: each byte, in
// order, as two characters, its high four bits plus 0x30, then its low four
// bits plus 0x30 ("0" to "?").
//
// LINKXCH (linkxch.so), the launcher's earlier build of the same sources,
// exports the ten calls without XCHLINKDeleteMail and XCHLINKInitMAPI, which
// the launcher's programs link. (Its original exports carried the calling
// convention's decoration, "_XCHLINKAddress@40" and the like; an ELF name
// cannot hold "@", which marks a symbol version, so they carry their plain
// names.)
#pragma once

#include "mapi/mapi.h"

// Only these calls leave the library.
#define XCHLINK_EXPORT __attribute__((visibility("default")))

extern "C" {
// The user's display name and address ("type:address"), 256-byte buffers.
XCHLINK_EXPORT LONG XCHLINKWhoami(LPSTR name, LPSTR address);
XCHLINK_EXPORT LONG XCHLINKMarkAsRead(LPSTR messageId);
// Flag 8 (MAPI_DIALOG) shows the send form instead of sending.
XCHLINK_EXPORT LONG XCHLINKSendMail(ULONG_PTR ui, lpMapiMessage message, FLAGS flags, ULONG reserved, ULONG reserved2);
// 0, 1 when the user cancelled, or a failure.
XCHLINK_EXPORT LONG XCHLINKAddress(ULONG_PTR ui, LPSTR caption, ULONG nEditFields, LPSTR labels, ULONG nRecips,
                    lpMapiRecipDesc recips, FLAGS flags, ULONG reserved, LPULONG newCount,
                    lpMapiRecipDesc* newRecips);
// Names separated by ";"; flag 8 resolves with the dialog.
XCHLINK_EXPORT LONG XCHLINKResolveName(ULONG_PTR ui, LPSTR name, FLAGS flags, ULONG reserved, lpMapiRecipDesc* recips);
// Any block of this library, and any block of mapi32's (a message read
// through Simple MAPI).
XCHLINK_EXPORT LONG XCHLINKFreeBuffer(LPVOID block);
XCHLINK_EXPORT LONG XCHLINKShutdown(void);
// 1 when the Exchange client's process runs, else 0.
XCHLINK_EXPORT LONG XCHLINKIsMailRunning(void);
// One result per entry: 0 name and address belong together, 1 no entry of
// that name, 2 the name is another address's.
XCHLINK_EXPORT LONG XCHLINKValidateNamesAndAddresses(LPSTR* names, LPSTR* addresses, ULONG count, ULONG* results);
XCHLINK_EXPORT LONG XCHLINKReleaseResources(void);
XCHLINK_EXPORT LONG XCHLINKDeleteMail(LPSTR messageId);
XCHLINK_EXPORT LONG XCHLINKInitMAPI(void);
}
