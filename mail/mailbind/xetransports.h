// The entry points MAILBIND takes by name from its transport libraries:
// XCHLINK (Extended MAPI, XCHLINK.DLL) and POSTLINK (the partner client's
// object interface, POSTLINK.DLL). Each has the shape of the Simple MAPI
// call of its name without the session; calls without a result of their
// own answer 0.
#pragma once

#include "mapi/mapi.h"

// A transport library or entry point that cannot be bound.
#define XE_E_TRANSPORT_UNBOUND ((LONG)0x80090100)

typedef LONG (*XCHLINKWHOAMI)(LPSTR name, LPSTR address);
typedef LONG (*XCHLINKMARKASREAD)(LPSTR messageId);
typedef LONG (*XCHLINKSENDMAIL)(ULONG_PTR ui, lpMapiMessage message, FLAGS flags, ULONG reserved, ULONG reserved2);
typedef LONG (*XCHLINKADDRESS)(ULONG_PTR ui, LPSTR caption, ULONG nEditFields, LPSTR labels, ULONG nRecips,
                               lpMapiRecipDesc recips, FLAGS flags, ULONG reserved, LPULONG newCount,
                               lpMapiRecipDesc* newRecips);
typedef LONG (*XCHLINKRESOLVENAME)(ULONG_PTR ui, LPSTR name, FLAGS flags, ULONG reserved, lpMapiRecipDesc* recip);
typedef LONG (*XCHLINKFREEBUFFER)(LPVOID block);
typedef LONG (*XCHLINKNOARGS)(void);
typedef LONG (*XCHLINKVALIDATE)(LPSTR* names, LPSTR* addresses, ULONG count, ULONG* results);
typedef LONG (*XCHLINKDELETEMAIL)(LPSTR messageId);

typedef LONG (*QPXTDWHOAMI)(LPSTR name, LPSTR address);
typedef LONG (*QPXTDMESSAGEID)(LPSTR messageId);
typedef LONG (*QPXTDSENDMAIL)(ULONG_PTR ui, lpMapiMessage message, FLAGS flags, ULONG reserved, ULONG reserved2);
typedef LONG (*QPXTDADDRESS)(ULONG_PTR ui, LPSTR caption, ULONG nEditFields, LPSTR labels, ULONG nRecips,
                             lpMapiRecipDesc recips, FLAGS flags, ULONG reserved, LPULONG newCount,
                             lpMapiRecipDesc* newRecips);
typedef LONG (*QPXTDRESOLVENAME)(ULONG_PTR ui, LPSTR name, FLAGS flags, ULONG reserved, lpMapiRecipDesc* recip);
typedef LONG (*QPXTDFREEBUFFER)(LPVOID block);
typedef LONG (*QPXTDNOARGS)(void);
typedef LONG (*QPXTDVALIDATE)(LPSTR* names, LPSTR* addresses, ULONG count, ULONG* results);
typedef LONG (*QPXTDREADMAIL)(ULONG_PTR ui, LPSTR messageId, FLAGS flags, ULONG reserved, lpMapiMessage* message);
typedef LONG (*QPXTDDELETEMAIL)(ULONG_PTR ui, LPSTR messageId, FLAGS flags, ULONG reserved);
typedef LONG (*QPXTDDELIVER)(ULONG_PTR window, ULONG value);
typedef LONG (*QPXTDMESSAGEFLAG)(LPSTR messageId, ULONG flag);
typedef LONG (*QPXTDMARKDEADLINE)(LPSTR messageId, ULONG year, ULONG month, ULONG day, ULONG hour, ULONG minute,
                                  ULONG second);
