// The entry points MAILBIND takes by name from its transport libraries:
// XCHLINK (Extended MAPI, XCHLINK.DLL) and POSTLINK (the partner client's
// object interface, POSTLINK.DLL). Each has the shape of the Simple MAPI
// call of its name without the session; calls without a result of their
// own answer 0. Both libraries' calls of one name have one shape.
#pragma once

#include "mapi/mapi.h"

// A transport library or entry point that cannot be bound.
#define XE_E_TRANSPORT_UNBOUND ((LONG)0x80090100)

typedef LONG (*XE_WHOAMI)(LPSTR name, LPSTR address);
typedef LONG (*XE_MESSAGEID)(LPSTR messageId);
typedef LONG (*XE_SENDMAIL)(ULONG_PTR ui, lpMapiMessage message, FLAGS flags, ULONG reserved, ULONG reserved2);
typedef LONG (*XE_ADDRESS)(ULONG_PTR ui, LPSTR caption, ULONG nEditFields, LPSTR labels, ULONG nRecips,
                           lpMapiRecipDesc recips, FLAGS flags, ULONG reserved, LPULONG newCount,
                           lpMapiRecipDesc* newRecips);
typedef LONG (*XE_RESOLVENAME)(ULONG_PTR ui, LPSTR name, FLAGS flags, ULONG reserved, lpMapiRecipDesc* recip);
typedef LONG (*XE_FREEBUFFER)(LPVOID block);
typedef LONG (*XE_NOARGS)(void);
typedef LONG (*XE_VALIDATE)(LPSTR* names, LPSTR* addresses, ULONG count, ULONG* results);
// POSTLINK's own calls.
typedef LONG (*QPXTDREADMAIL)(ULONG_PTR ui, LPSTR messageId, FLAGS flags, ULONG reserved, lpMapiMessage* message);
typedef LONG (*QPXTDDELETEMAIL)(ULONG_PTR ui, LPSTR messageId, FLAGS flags, ULONG reserved);
typedef LONG (*QPXTDDELIVER)(ULONG_PTR window, ULONG value);
typedef LONG (*QPXTDMESSAGEFLAG)(LPSTR messageId, ULONG flag);
typedef LONG (*QPXTDMARKDEADLINE)(LPSTR messageId, ULONG year, ULONG month, ULONG day, ULONG hour, ULONG minute,
                                  ULONG second);
