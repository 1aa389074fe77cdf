// The partner mail client's 16-bit Simple MAPI library (postmapi16.so), as
// this platform plays it over the post office, and the 16-bit memory that a
// 32-bit caller reaches it through, as a flat thunk does.
//
// Its records live in 16-bit memory: every pointer in them and every pointer
// argument of its calls is a 16:16 address (SEGPTR: selector in the high
// word, offset in the low word). A 32-bit caller lends its own memory for a
// call with SMapLS (and takes it back with SUnMapLS) and reads what the
// library returns with WOWGetVDMPointerFix; each block the library hands out
// is given back with MAPIFreeBuffer16, which frees all it points to.
#pragma once

#include "kernel/windef.h"

typedef DWORD SEGPTR;

#pragma pack(push, 4)
typedef struct {
  ULONG ulReserved;
  ULONG ulRecipClass;
  SEGPTR lpszName;
  SEGPTR lpszAddress;
  ULONG ulEIDSize;
  SEGPTR lpEntryID;
} MapiRecipDesc16;

typedef struct {
  ULONG ulReserved;
  ULONG flFlags;
  ULONG nPosition;
  SEGPTR lpszPathName;
  SEGPTR lpszFileName;
  SEGPTR lpFileType;
} MapiFileDesc16;

typedef struct {
  ULONG ulReserved;
  SEGPTR lpszSubject;
  SEGPTR lpszNoteText;
  SEGPTR lpszMessageType;
  SEGPTR lpszDateReceived;
  SEGPTR lpszConversationID;
  ULONG flFlags;
  SEGPTR lpOriginator;
  ULONG nRecipCount;
  SEGPTR lpRecips;
  ULONG nFileCount;
  SEGPTR lpFiles;
} MapiMessage16;
#pragma pack(pop)

static_assert(sizeof(MapiRecipDesc16) == 24 && sizeof(MapiFileDesc16) == 24 && sizeof(MapiMessage16) == 48,
              "the 16-bit records keep their sizes");

// The library's file name, as the thunk connects to it.
#define POSTMAPI16_LIBRARY "POSTMAPI16.DLL"

extern "C" {
// ---- 16-bit memory ----------------------------------------------------------
// An alias of 32-bit memory for one call (0 for null); SUnMapLS ends it.
SEGPTR SMapLS(LPVOID p);
void SUnMapLS(SEGPTR sp);
// The flat address of a 16:16 address whose `cb` bytes are mapped; null for
// an address that is not mapped (or a range beyond its block).
LPVOID WOWGetVDMPointerFix(SEGPTR vp, DWORD cb, BOOL fProtectedMode);
void WOWGetVDMPointerUnfix(SEGPTR vp);
// How many bytes are mapped from `vp` to the end of its block (0 when it is
// not mapped; an alias of 32-bit memory answers 0xFFFFFFFF).
DWORD WOWGetVDMPointerLimit(SEGPTR vp);
// Blocks the library has handed out and not yet been given back.
ULONG PostMapi16OpenBlocks(void);

// ---- the library's calls (every pointer a SEGPTR) ----------------------------
ULONG MAPILogon16(ULONG ulUIParam, SEGPTR lpszProfileName, SEGPTR lpszPassword, ULONG flFlags, ULONG ulReserved,
                  SEGPTR lplhSession);
ULONG MAPILogoff16(ULONG lhSession, ULONG ulUIParam, ULONG flFlags, ULONG ulReserved);
ULONG MAPISendMail16(ULONG lhSession, ULONG ulUIParam, SEGPTR lpMessage, ULONG flFlags, ULONG ulReserved);
ULONG MAPISaveMail16(ULONG lhSession, ULONG ulUIParam, SEGPTR lpMessage, ULONG flFlags, ULONG ulReserved,
                     SEGPTR lpszMessageID);
ULONG MAPIReadMail16(ULONG lhSession, ULONG ulUIParam, SEGPTR lpszMessageID, ULONG flFlags, ULONG ulReserved,
                     SEGPTR lppMessage);
ULONG MAPIDeleteMail16(ULONG lhSession, ULONG ulUIParam, SEGPTR lpszMessageID, ULONG flFlags, ULONG ulReserved);
ULONG MAPIFindNext16(ULONG lhSession, ULONG ulUIParam, SEGPTR lpszMessageType, SEGPTR lpszSeedMessageID,
                     ULONG flFlags, ULONG ulReserved, SEGPTR lpszMessageID);
ULONG MAPIFreeBuffer16(SEGPTR pv);
ULONG MAPIAddress16(ULONG lhSession, ULONG ulUIParam, SEGPTR lpszCaption, ULONG nEditFields, SEGPTR lpszLabels,
                    ULONG nRecips, SEGPTR lpRecips, ULONG flFlags, ULONG ulReserved, SEGPTR lpnNewRecips,
                    SEGPTR lppNewRecips);
ULONG MAPIResolveName16(ULONG lhSession, ULONG ulUIParam, SEGPTR lpszName, ULONG flFlags, ULONG ulReserved,
                        SEGPTR lppRecip);
}
