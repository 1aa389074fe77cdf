// Extended MAPI: its records, flags and interfaces, over the post office.
//
// Objects are reference counted (IUnknown). Blocks that a call hands out
// come from MAPIAllocateBuffer (with what MAPIAllocateMore tied to them) and
// go back whole to MAPIFreeBuffer; a row set's and an address list's rows
// are blocks of their own (FreeProws, FreePadrlist).
//
// What the post office keeps and how the objects map to it:
// - A session is a profile's mail user (mapix.h); its one message store is
//   that user's mailbox, whose folders are the mailbox's folders
//   (postoffice/mailfolders.h): the root holds the Inbox, Outbox, Sent
//   Items, Deleted Items and whatever folders programs create.
// - A message is a MIME file in its folder's Maildir. What MIME has no
//   place for is kept in X-Velmora-Property headers; the read flag and the
//   unsent state are Maildir flags.
// - The address book is the post office's address book, one container.
//
// Entry ids (the bytes after the four flag bytes of ENTRYID):
// - a message: its unique name in the mailbox (the Maildir name), exactly
//   the message id of Simple MAPI. It stays the same for the life of the
//   message: moving the message to another folder keeps it (the file keeps
//   its name), so an id handed on (to the command queue, to a workflow's
//   records) still opens the message wherever it was filed; a copy gets a
//   new one; a deleted message's id opens nothing (MAPI_E_NOT_FOUND).
// - any other object: a kind byte below 0x20, which no message name holds,
//   then its key: 0x01 a store (the owner's address), 0x02 a folder (its
//   path, "" the root), 0x03 an address-book container, 0x04 an address-book
//   entry (its address), 0x05 a one-off address (display name, address
//   type and address, each ended by a zero).
#pragma once

#include <cstddef>

#include "mapi/mapicode.h"
#include "mapi/mapitags.h"
#include "ole/objidl.h"

typedef GUID* LPGUID;
typedef const IID* LPCIID;

typedef struct {
  BYTE ab[16];
} MAPIUID, *LPMAPIUID;

// The array ab runs past its declared single byte, so sizeof(ENTRYID) says nothing about the
// length of an id; the length always travels beside the pointer as a cb count.
typedef struct {
  BYTE abFlags[4];
  BYTE ab[1];
} ENTRYID, *LPENTRYID;
// Takes the number of bytes after the flags, not the length of the whole id: 10 key bytes need 4 +
// 10 = 14.
#define CbNewENTRYID(cb) (offsetof(ENTRYID, ab) + (cb))

// The tags follow the count in the same allocation, and aulPropTag[1] only marks where they start.
typedef struct {
  ULONG cValues;
  ULONG aulPropTag[1];
} SPropTagArray, *LPSPropTagArray;
// Measures from the offset of the array because sizeof already holds one tag: with a 4-byte ULONG,
// three tags take 4 + 3 * 4 = 16 bytes.
#define CbNewSPropTagArray(n) (offsetof(SPropTagArray, aulPropTag) + (n) * sizeof(ULONG))
// Declares a variable with room for exactly n tags, laid out like SPropTagArray so that its
// address can be cast to LPSPropTagArray. Nothing ties cValues to n; whoever fills the variable
// sets both alike.
#define SizedSPropTagArray(n, name) \
  struct _SPropTagArray_##name {    \
    ULONG cValues;                  \
    ULONG aulPropTag[n];            \
  } name

// Counted bytes without a terminator, so zeros inside the data are ordinary content.
typedef struct {
  ULONG cb;
  LPBYTE lpb;
} SBinary, *LPSBinary;
// One type under two names: a list of messages handed to a folder is a binary array whose elements
// are entry ids.
typedef struct {
  ULONG cValues;
  SBinary* lpbin;
} SBinaryArray, ENTRYLIST, *LPENTRYLIST;
typedef struct {
  ULONG cValues;
  LPSTR* lppszA;
} SLPSTRArray;
typedef struct {
  ULONG cValues;
  LONG* lpl;
} SLongArray;

// Nothing in the union says which member holds the value; the property type in the low 16 bits of
// the tag beside it does. Members differ in size, so setting b and reading l picks up bytes that
// were never written.
typedef union _PV {
  short int i;
  LONG l;
  ULONG ul;
  float flt;
  double dbl;
  unsigned short b;
  LONGLONG cur;
  double at;
  FILETIME ft;
  LPSTR lpszA;
  SBinary bin;
  LPWSTR lpszW;
  LPGUID lpguid;
  LARGE_INTEGER li;
  SLongArray MVl;
  SLPSTRArray MVszA;
  SBinaryArray MVbin;
  SCODE err;
  LONG x;
} __UPV;

// The tag carries the property's id in its high 16 bits and its type in the low 16, and the type
// picks the member of Value. The pad fills the second half of the first eight bytes, so that
// doubles, 64-bit integers and pointers in Value are aligned.
typedef struct _SPropValue {
  ULONG ulPropTag;
  ULONG dwAlignPad;
  union _PV Value;
} SPropValue, *LPSPropValue;

// Reports one property that failed while the call as a whole may have succeeded; ulIndex is the
// zero-based position in the array that the caller passed.
typedef struct {
  ULONG ulIndex;
  ULONG ulPropTag;
  SCODE scode;
} SPropProblem;
typedef struct {
  ULONG cProblem;
  SPropProblem aProblem[1];
} SPropProblemArray, *LPSPropProblemArray;

// Matches ADRENTRY member for member, the pad standing where ulReserved1 stands, so a row of a
// table can serve as an address-list entry by a cast. Changing either struct alone breaks that.
typedef struct {
  ULONG ulAdrEntryPad;
  ULONG cValues;
  LPSPropValue lpProps;
} SRow, *LPSRow;
typedef struct {
  ULONG cRows;
  SRow aRow[1];
} SRowSet, *LPSRowSet;
// The offset includes the padding before the first row: with 4-byte ULONGs and 8-byte pointers it
// is 8 and a row is 16, so three rows take 8 + 3 * 16 = 56 bytes. The property arrays are not
// counted.
#define CbNewSRowSet(n) (offsetof(SRowSet, aRow) + (n) * sizeof(SRow))

typedef struct {
  ULONG ulReserved1;
  ULONG cValues;
  LPSPropValue rgPropVals;
} ADRENTRY, *LPADRENTRY;
typedef struct {
  ULONG cEntries;
  ADRENTRY aEntries[1];
} ADRLIST, *LPADRLIST;
// Gives the same size as CbNewSRowSet for the same n, since both structs have the same layout.
#define CbNewADRLIST(n) (offsetof(ADRLIST, aEntries) + (n) * sizeof(ADRENTRY))

typedef struct {
  ULONG ulPropTag;
  ULONG ulOrder;
} SSortOrder;
// aSort lists the keys from the most to the least significant. Categories are the leading keys, so
// cCategories may not exceed cSorts, nor cExpanded exceed cCategories.
typedef struct {
  ULONG cSorts;
  ULONG cCategories;
  ULONG cExpanded;
  SSortOrder aSort[1];
} SSortOrderSet, *LPSSortOrderSet;
// Three counts come before the keys, so with a 4-byte ULONG two keys take 12 + 2 * 8 = 28 bytes.
#define CbNewSSortOrderSet(n) (offsetof(SSortOrderSet, aSort) + (n) * sizeof(SSortOrder))
#define TABLE_SORT_ASCEND 0x00000000
#define TABLE_SORT_DESCEND 0x00000001

// Restrictions.
typedef struct _SRestriction* LPSRestriction;
// lpRes points to cRes whole SRestriction records in a row, not to an array of pointers. AND and
// OR share the struct, so only rt tells them apart.
typedef struct {
  ULONG cRes;
  LPSRestriction lpRes;
} SAndRestriction, SOrRestriction;
typedef struct {
  ULONG ulReserved;
  LPSRestriction lpRes;
} SNotRestriction;
// ulFuzzyLevel combines one match kind in its low 16 bits with any of the modifiers in its high 16
// bits.
typedef struct {
  ULONG ulFuzzyLevel;
  ULONG ulPropTag;
  LPSPropValue lpProp;
} SContentRestriction;
// Tests property & ulMask against zero. To find unread messages, use BMR_EQZ with the mask
// MSGFLAG_READ: flags 0x10 give 0 and match, flags 0x11 give 1 and do not.
typedef struct {
  ULONG relBMR;
  ULONG ulPropTag;
  ULONG ulMask;
} SBitMaskRestriction;
// The property is the left operand and lpProp's value the right one, so RELOP_GT means that the
// property is greater. The value has a tag of its own, whose type has to suit the comparison.
typedef struct {
  ULONG relop;
  ULONG ulPropTag;
  LPSPropValue lpProp;
} SPropertyRestriction;
typedef struct {
  ULONG relop;
  ULONG ulPropTag1;
  ULONG ulPropTag2;
} SComparePropsRestriction;
// Compares the size of the value in bytes, not the value itself.
typedef struct {
  ULONG relop;
  ULONG ulPropTag;
  ULONG cb;
} SSizeRestriction;
// The leading reserved member keeps ulPropTag at the same offset as in the content, property, bit
// mask and size restrictions.
typedef struct {
  ULONG ulReserved1;
  ULONG ulPropTag;
  ULONG ulReserved2;
} SExistRestriction;
// ulSubObject names the table of a message to search, its recipients or its attachments, and lpRes
// is applied to the rows of that table.
typedef struct {
  ULONG ulSubObject;
  LPSRestriction lpRes;
} SSubRestriction;
// The properties only annotate: the result is that of lpRes, and code that evaluates the tree
// passes over lpProp.
typedef struct {
  ULONG cValues;
  LPSRestriction lpRes;
  LPSPropValue lpProp;
} SCommentRestriction;
// A node of an expression tree: rt says which member of the union is valid, and nested conditions
// hang from pointers, so whoever owns the tree must keep all of its nodes alive while it is used.
typedef struct _SRestriction {
  ULONG rt;
  union {
    SComparePropsRestriction resCompareProps;
    SAndRestriction resAnd;
    SOrRestriction resOr;
    SNotRestriction resNot;
    SContentRestriction resContent;
    SPropertyRestriction resProperty;
    SBitMaskRestriction resBitMask;
    SSizeRestriction resSize;
    SExistRestriction resExist;
    SSubRestriction resSub;
    SCommentRestriction resComment;
  } res;
} SRestriction;

// These are consecutive numbers, not bits; RES_AND is zero, so a zeroed record reads as an AND of
// no conditions.
#define RES_AND 0x00000000
#define RES_OR 0x00000001
#define RES_NOT 0x00000002
#define RES_CONTENT 0x00000003
#define RES_PROPERTY 0x00000004
#define RES_COMPAREPROPS 0x00000005
#define RES_BITMASK 0x00000006
#define RES_SIZE 0x00000007
#define RES_EXIST 0x00000008
#define RES_SUBRESTRICTION 0x00000009
#define RES_COMMENT 0x0000000A

#define RELOP_LT 0
#define RELOP_LE 1
#define RELOP_GT 2
#define RELOP_GE 3
#define RELOP_EQ 4
#define RELOP_NE 5
#define RELOP_RE 6

#define BMR_EQZ 0x00000000
#define BMR_NEZ 0x00000001

// FL_FULLSTRING is zero and cannot be tested with &; compare the low 16 bits of the level instead.
#define FL_FULLSTRING 0x00000000
#define FL_SUBSTRING 0x00000001
#define FL_PREFIX 0x00000002
#define FL_IGNORECASE 0x00010000
#define FL_IGNORENONSPACE 0x00020000
#define FL_LOOSE 0x00040000

// Notifications.
typedef struct {
  ULONG cbEntryID;
  LPENTRYID lpEntryID;
  ULONG cbParentID;
  LPENTRYID lpParentID;
  ULONG ulFlags;
  LPSTR lpszMessageClass;
  ULONG ulMessageFlags;
} NEWMAIL_NOTIFICATION;
typedef struct {
  ULONG cbEntryID;
  LPENTRYID lpEntryID;
  SCODE scode;
  ULONG ulFlags;
  struct _MAPIERROR* lpMAPIError;
} ERROR_NOTIFICATION;
// ulEventType decides which member of info may be read: err goes with fnevCriticalError and
// newmail with fnevNewMail. The pad puts the union, which holds pointers, at offset 8.
typedef struct _NOTIFICATION {
  ULONG ulEventType;
  ULONG ulAlignPad;
  union {
    ERROR_NOTIFICATION err;
    NEWMAIL_NOTIFICATION newmail;
  } info;
} NOTIFICATION, *LPNOTIFICATION;

// Each event is a bit of its own, so an Advise mask can join several: new mail and deletions are
// 0x2 | 0x8 = 0xA.
#define fnevCriticalError ((ULONG)0x00000001)
#define fnevNewMail ((ULONG)0x00000002)
#define fnevObjectCreated ((ULONG)0x00000004)
#define fnevObjectDeleted ((ULONG)0x00000008)
#define fnevObjectModified ((ULONG)0x00000010)
#define fnevObjectMoved ((ULONG)0x00000020)
#define fnevObjectCopied ((ULONG)0x00000040)
#define fnevTableModified ((ULONG)0x00000100)

typedef struct _MAPIERROR {
  ULONG ulVersion;
  LPSTR lpszError;
  LPSTR lpszComponent;
  ULONG ulLowLevelError;
  ULONG ulContext;
} MAPIERROR, *LPMAPIERROR;

#define MNID_ID 0
#define MNID_STRING 1
// A name is the GUID of a property set together with either a number or a wide string; ulKind says
// which member of Kind is set, and the same number under another GUID is another name.
typedef struct {
  LPGUID lpguid;
  ULONG ulKind;
  union {
    LONG lID;
    LPWSTR lpwstrName;
  } Kind;
} MAPINAMEID, *LPMAPINAMEID;

// The three values below are fixed positions that need no CreateBookmark and are not given to
// FreeBookmark.
typedef ULONG_PTR BOOKMARK;
#define BOOKMARK_BEGINNING ((BOOKMARK)0)
#define BOOKMARK_CURRENT ((BOOKMARK)1)
#define BOOKMARK_END ((BOOKMARK)2)

// The allocators, for calls that take them.
typedef SCODE (*LPALLOCATEBUFFER)(ULONG cbSize, LPVOID* lppBuffer);
// lpObject is the first block itself, not something that an earlier call of this allocator
// returned; tied memory is never freed by itself.
typedef SCODE (*LPALLOCATEMORE)(ULONG cbSize, LPVOID lpObject, LPVOID* lppBuffer);
typedef ULONG (*LPFREEBUFFER)(LPVOID lpBuffer);

// ---- object types and display types ---------------------------------------
#define MAPI_STORE ((ULONG)0x00000001)
// Object types are plain numbers to be compared with ==. Testing them as bits fails: MAPI_FOLDER
// is 3, which holds the bits of both MAPI_STORE and MAPI_ADDRBOOK.
#define MAPI_ADDRBOOK ((ULONG)0x00000002)
#define MAPI_FOLDER ((ULONG)0x00000003)
#define MAPI_ABCONT ((ULONG)0x00000004)
#define MAPI_MESSAGE ((ULONG)0x00000005)
#define MAPI_MAILUSER ((ULONG)0x00000006)
#define MAPI_ATTACH ((ULONG)0x00000007)
#define MAPI_DISTLIST ((ULONG)0x00000008)
#define MAPI_PROFSECT ((ULONG)0x00000009)
#define MAPI_SESSION ((ULONG)0x0000000B)

#define DT_MAILUSER ((ULONG)0x00000000)
#define DT_DISTLIST ((ULONG)0x00000001)
#define DT_GLOBAL ((ULONG)0x00020000)

#define MAPI_TO 1
#define MAPI_CC 2
#define MAPI_BCC 3

// ---- flags ------------------------------------------------------------------
#define MAPI_MODIFY ((ULONG)0x00000001)
// A flag has its meaning only in the calls it belongs to. The value 1 is also KEEP_OPEN_READONLY,
// MDB_NO_DIALOG, OPEN_IF_EXISTS and MESSAGE_MOVE, so a flags argument cannot be passed on to a
// different call unchanged.
#define MAPI_ACCESS_MODIFY ((ULONG)0x00000001)
#define MAPI_ACCESS_READ ((ULONG)0x00000002)
#define MAPI_CREATE ((ULONG)0x00000002)
#define MAPI_DEFERRED_ERRORS ((ULONG)0x00000008)
#define MAPI_BEST_ACCESS ((ULONG)0x00000010)
#define MAPI_ASSOCIATED ((ULONG)0x00000040)
#define MAPI_UNICODE ((ULONG)0x80000000)
#ifndef MAPI_DIALOG
// The guard allows for another header having defined it already. It shares the value 8 with
// MAPI_DEFERRED_ERRORS.
#define MAPI_DIALOG 0x00000008
#endif

// With neither KEEP_OPEN flag, SaveChanges ends the use of the object, and the caller should only
// release it.
#define KEEP_OPEN_READONLY ((ULONG)0x00000001)
#define KEEP_OPEN_READWRITE ((ULONG)0x00000002)
#define FORCE_SAVE ((ULONG)0x00000004)

#define MDB_NO_DIALOG ((ULONG)0x00000001)
// Write access to a store has its own bit: MAPI_MODIFY passed to OpenMsgStore would read as
// MDB_NO_DIALOG.
#define MDB_WRITE ((ULONG)0x00000004)

#define FOLDER_ROOT ((ULONG)0x00000000)
#define FOLDER_GENERIC ((ULONG)0x00000001)
#define FOLDER_SEARCH ((ULONG)0x00000002)
#define OPEN_IF_EXISTS ((ULONG)0x00000001)
#define DEL_FOLDERS ((ULONG)0x00000004)
#define DEL_MESSAGES ((ULONG)0x00000008)
// Makes CopyMessages and CopyFolder move instead of copy, which for messages also decides whether
// their entry ids stay valid.
#define MESSAGE_MOVE ((ULONG)0x00000001)
#define MESSAGE_DIALOG ((ULONG)0x00000002)
#define MAPI_DECLINE_OK ((ULONG)0x00000004)

// These bits are combined in one property: an unsent message with an attachment has 0x08 | 0x10 =
// 0x18.
#define MSGFLAG_READ ((ULONG)0x00000001)
#define MSGFLAG_UNMODIFIED ((ULONG)0x00000002)
#define MSGFLAG_SUBMIT ((ULONG)0x00000004)
#define MSGFLAG_UNSENT ((ULONG)0x00000008)
#define MSGFLAG_HASATTACH ((ULONG)0x00000010)
#define MSGFLAG_FROMME ((ULONG)0x00000020)

#define SUPPRESS_RECEIPT ((ULONG)0x00000001)
// Marking as read is the default of the read-flag calls; this bit turns the call round and marks
// as unread.
#define CLEAR_READ_FLAG ((ULONG)0x00000004)
#define GENERATE_RECEIPT_ONLY ((ULONG)0x00000010)

// With none of these bits, ModifyRecipients replaces the whole recipient list with the one given.
#define MODRECIP_ADD ((ULONG)0x00000002)
#define MODRECIP_MODIFY ((ULONG)0x00000004)
#define MODRECIP_REMOVE ((ULONG)0x00000008)

// Attachment methods are numbers, not bits: 5 also contains the bit of ATTACH_BY_VALUE, so compare
// with ==.
#define ATTACH_BY_VALUE ((ULONG)0x00000001)
#define ATTACH_EMBEDDED_MSG ((ULONG)0x00000005)

// This and the next two flags are all 1 and are told apart by the call: QueryColumns, QueryRows,
// and the calls that set up a table.
#define TBL_ALL_COLUMNS ((ULONG)0x00000001)
#define TBL_NOADVANCE ((ULONG)0x00000001)
#define TBL_ASYNC ((ULONG)0x00000001)
#define TBL_BATCH ((ULONG)0x00000002)
#define TBLSTAT_COMPLETE ((ULONG)0)
#define TBLTYPE_SNAPSHOT ((ULONG)0)
#define DIR_BACKWARD ((ULONG)0x00000001)
// Asks a hierarchy table for the folders of all levels below the container, not just its direct
// children.
#define CONVENIENT_DEPTH ((ULONG)0x00000001)

#define STATUS_DEFAULT_STORE ((ULONG)0x00000002)

// The address-book dialog.
#define DIALOG_MODAL ((ULONG)0x00000001)
#define DIALOG_SDI ((ULONG)0x00000002)
#define AB_RESOLVE ((ULONG)0x00000200)
// lppszDestTitles and lpulDestComps run in parallel with cDestFields elements each: the title of a
// field and the recipient type, such as MAPI_TO, that its entries get.
typedef struct {
  ULONG cbABContEntryID;
  LPENTRYID lpABContEntryID;
  ULONG ulFlags;
  LPVOID lpReserved;
  ULONG ulHelpContext;
  LPSTR lpszHelpFileName;
  LPVOID lpfnABSDI;
  LPVOID lpfnDismiss;
  LPVOID lpvDismissContext;
  LPSTR lpszCaption;
  LPSTR lpszNewEntryTitle;
  LPSTR lpszDestWellsTitle;
  ULONG cDestFields;
  ULONG nDestFieldFocus;
  LPSTR* lppszDestTitles;
  ULONG* lpulDestComps;
  LPSRestriction lpContRestriction;
  LPSRestriction lpHierRestriction;
} ADRPARM, *LPADRPARM;

// ---- interfaces -------------------------------------------------------------
struct IMAPIProgress;
// The interface is only named here, so this header lets code pass the pointer along but not call
// through it.
typedef IMAPIProgress* LPMAPIPROGRESS;

// The client implements this one and the table or store calls it. The records belong to the
// caller, so a sink copies what it needs after OnNotify returns.
struct IMAPIAdviseSink : IUnknown {
  STDMETHOD_(ULONG, OnNotify)(ULONG cNotif, LPNOTIFICATION lpNotifications) = 0;
};
typedef IMAPIAdviseSink* LPMAPIADVISESINK;

// A table keeps a cursor, a column set, a restriction and a sort order, so set it up before
// reading rows. As in all these interfaces, the declaration order is the vtable order: inserting
// or moving a method breaks clients already built.
struct IMAPITable : IUnknown {
  STDMETHOD(GetLastError)(HRESULT hResult, ULONG ulFlags, LPMAPIERROR* lppMAPIError) = 0;
  STDMETHOD(Advise)(ULONG ulEventMask, LPMAPIADVISESINK lpAdviseSink, ULONG* lpulConnection) = 0;
  STDMETHOD(Unadvise)(ULONG ulConnection) = 0;
  STDMETHOD(GetStatus)(ULONG* lpulTableStatus, ULONG* lpulTableType) = 0;
  STDMETHOD(SetColumns)(LPSPropTagArray lpPropTagArray, ULONG ulFlags) = 0;
  STDMETHOD(QueryColumns)(ULONG ulFlags, LPSPropTagArray* lpPropTagArray) = 0;
  STDMETHOD(GetRowCount)(ULONG ulFlags, ULONG* lpulCount) = 0;
  // A negative count moves towards the beginning; the move stops at either end, and lplRowsSought
  // tells how far it really went.
  STDMETHOD(SeekRow)(BOOKMARK bkOrigin, LONG lRowCount, LONG* lplRowsSought) = 0;
  STDMETHOD(SeekRowApprox)(ULONG ulNumerator, ULONG ulDenominator) = 0;
  STDMETHOD(QueryPosition)(ULONG* lpulRow, ULONG* lpulNumerator, ULONG* lpulDenominator) = 0;
  STDMETHOD(FindRow)(LPSRestriction lpRestriction, BOOKMARK bkOrigin, ULONG ulFlags) = 0;
  STDMETHOD(Restrict)(LPSRestriction lpRestriction, ULONG ulFlags) = 0;
  STDMETHOD(CreateBookmark)(BOOKMARK* lpbkPosition) = 0;
  STDMETHOD(FreeBookmark)(BOOKMARK bkPosition) = 0;
  STDMETHOD(SortTable)(LPSSortOrderSet lpSortCriteria, ULONG ulFlags) = 0;
  STDMETHOD(QuerySortOrder)(LPSSortOrderSet* lppSortCriteria) = 0;
  // The end of the table is a success with cRows 0, so a reading loop must test the count as well
  // as the result. Free the set with FreeProws.
  STDMETHOD(QueryRows)(LONG lRowCount, ULONG ulFlags, LPSRowSet* lppRows) = 0;
  STDMETHOD(Abort)() = 0;
  STDMETHOD(WaitForCompletion)(ULONG ulFlags, ULONG ulTimeout, ULONG* lpulTableStatus) = 0;
};
typedef IMAPITable* LPMAPITABLE;

struct IMAPIProp : IUnknown {
  STDMETHOD(GetLastError)(HRESULT hResult, ULONG ulFlags, LPMAPIERROR* lppMAPIError) = 0;
  STDMETHOD(SaveChanges)(ULONG ulFlags) = 0;
  // The values come in the order of the requested tags. One that cannot be had keeps its place
  // with the type PT_ERROR and its code in Value.err, so check the type before using a slot.
  STDMETHOD(GetProps)(LPSPropTagArray lpPropTagArray, ULONG ulFlags, ULONG* lpcValues,
                      LPSPropValue* lppPropArray) = 0;
  STDMETHOD(GetPropList)(ULONG ulFlags, LPSPropTagArray* lppPropTagArray) = 0;
  STDMETHOD(OpenProperty)(ULONG ulPropTag, LPCIID lpiid, ULONG ulInterfaceOptions, ULONG ulFlags,
                          LPUNKNOWN* lppUnk) = 0;
  STDMETHOD(SetProps)(ULONG cValues, LPSPropValue lpPropArray, LPSPropProblemArray* lppProblems) = 0;
  STDMETHOD(DeleteProps)(LPSPropTagArray lpPropTagArray, LPSPropProblemArray* lppProblems) = 0;
  STDMETHOD(CopyTo)(ULONG ciidExclude, LPCIID rgiidExclude, LPSPropTagArray lpExcludeProps, ULONG_PTR ulUIParam,
                    LPMAPIPROGRESS lpProgress, LPCIID lpInterface, LPVOID lpDestObj, ULONG ulFlags,
                    LPSPropProblemArray* lppProblems) = 0;
  STDMETHOD(CopyProps)(LPSPropTagArray lpIncludeProps, ULONG_PTR ulUIParam, LPMAPIPROGRESS lpProgress,
                       LPCIID lpInterface, LPVOID lpDestObj, ULONG ulFlags, LPSPropProblemArray* lppProblems) = 0;
  STDMETHOD(GetNamesFromIDs)(LPSPropTagArray* lppPropTags, LPGUID lpPropSetGuid, ULONG ulFlags, ULONG* lpcPropNames,
                             LPMAPINAMEID** lpppPropNames) = 0;
  // The tags come back in the order of the names and without a property type, which the caller
  // adds before using them.
  STDMETHOD(GetIDsFromNames)(ULONG cPropNames, LPMAPINAMEID* lppPropNames, ULONG ulFlags,
                             LPSPropTagArray* lppPropTags) = 0;
};
typedef IMAPIProp* LPMAPIPROP;

struct IMAPIContainer : IMAPIProp {
  STDMETHOD(GetContentsTable)(ULONG ulFlags, LPMAPITABLE* lppTable) = 0;
  STDMETHOD(GetHierarchyTable)(ULONG ulFlags, LPMAPITABLE* lppTable) = 0;
  STDMETHOD(OpenEntry)(ULONG cbEntryID, LPENTRYID lpEntryID, LPCIID lpInterface, ULONG ulFlags, ULONG* lpulObjType,
                       LPUNKNOWN* lppUnk) = 0;
  STDMETHOD(SetSearchCriteria)(LPSRestriction lpRestriction, LPENTRYLIST lpContainerList, ULONG ulSearchFlags) = 0;
  STDMETHOD(GetSearchCriteria)(ULONG ulFlags, LPSRestriction* lppRestriction, LPENTRYLIST* lppContainerList,
                               ULONG* lpulSearchState) = 0;
};
typedef IMAPIContainer* LPMAPICONTAINER;

struct IAttach : IMAPIProp {};
typedef IAttach* LPATTACH;

// A message is filled through properties, ModifyRecipients and CreateAttach; an attachment needs
// its own SaveChanges before that of the message, or it is not part of what is saved.
struct IMessage : IMAPIProp {
  STDMETHOD(GetAttachmentTable)(ULONG ulFlags, LPMAPITABLE* lppTable) = 0;
  // The number is the attachment's own property from the attachment table, not a row position,
  // which sorting or deleting would shift.
  STDMETHOD(OpenAttach)(ULONG ulAttachmentNum, LPCIID lpInterface, ULONG ulFlags, LPATTACH* lppAttach) = 0;
  STDMETHOD(CreateAttach)(LPCIID lpInterface, ULONG ulFlags, ULONG* lpulAttachmentNum, LPATTACH* lppAttach) = 0;
  STDMETHOD(DeleteAttach)(ULONG ulAttachmentNum, ULONG_PTR ulUIParam, LPMAPIPROGRESS lpProgress, ULONG ulFlags) = 0;
  STDMETHOD(GetRecipientTable)(ULONG ulFlags, LPMAPITABLE* lppTable) = 0;
  STDMETHOD(ModifyRecipients)(ULONG ulFlags, LPADRLIST lpMods) = 0;
  STDMETHOD(SubmitMessage)(ULONG ulFlags) = 0;
  STDMETHOD(SetReadFlag)(ULONG ulFlags) = 0;
};
typedef IMessage* LPMESSAGE;

struct IMAPIFolder : IMAPIContainer {
  STDMETHOD(CreateMessage)(LPCIID lpInterface, ULONG ulFlags, LPMESSAGE* lppMessage) = 0;
  // lpDestFolder is untyped, and lpInterface says which interface it points to.
  STDMETHOD(CopyMessages)(LPENTRYLIST lpMsgList, LPCIID lpInterface, LPVOID lpDestFolder, ULONG_PTR ulUIParam,
                          LPMAPIPROGRESS lpProgress, ULONG ulFlags) = 0;
  STDMETHOD(DeleteMessages)(LPENTRYLIST lpMsgList, ULONG_PTR ulUIParam, LPMAPIPROGRESS lpProgress, ULONG ulFlags) = 0;
  STDMETHOD(CreateFolder)(ULONG ulFolderType, LPSTR lpszFolderName, LPSTR lpszFolderComment, LPCIID lpInterface,
                          ULONG ulFlags, struct IMAPIFolder** lppFolder) = 0;
  STDMETHOD(CopyFolder)(ULONG cbEntryID, LPENTRYID lpEntryID, LPCIID lpInterface, LPVOID lpDestFolder,
                        LPSTR lpszNewFolderName, ULONG_PTR ulUIParam, LPMAPIPROGRESS lpProgress, ULONG ulFlags) = 0;
  STDMETHOD(DeleteFolder)(ULONG cbEntryID, LPENTRYID lpEntryID, ULONG_PTR ulUIParam, LPMAPIPROGRESS lpProgress,
                          ULONG ulFlags) = 0;
  STDMETHOD(SetReadFlags)(LPENTRYLIST lpMsgList, ULONG_PTR ulUIParam, LPMAPIPROGRESS lpProgress, ULONG ulFlags) = 0;
  STDMETHOD(GetMessageStatus)(ULONG cbEntryID, LPENTRYID lpEntryID, ULONG ulFlags, ULONG* lpulMessageStatus) = 0;
  // Only the bits in the mask change: with old status 5, new status 2 and mask 3, the result is (5
  // & ~3) | 2 = 6.
  STDMETHOD(SetMessageStatus)(ULONG cbEntryID, LPENTRYID lpEntryID, ULONG ulNewStatus, ULONG ulNewStatusMask,
                              ULONG* lpulOldStatus) = 0;
  STDMETHOD(SaveContentsSort)(LPSSortOrderSet lpSortCriteria, ULONG ulFlags) = 0;
  STDMETHOD(EmptyFolder)(ULONG_PTR ulUIParam, LPMAPIPROGRESS lpProgress, ULONG ulFlags) = 0;
};
typedef IMAPIFolder* LPMAPIFOLDER;

struct IMsgStore : IMAPIProp {
  STDMETHOD(Advise)(ULONG cbEntryID, LPENTRYID lpEntryID, ULONG ulEventMask, LPMAPIADVISESINK lpAdviseSink,
                    ULONG* lpulConnection) = 0;
  STDMETHOD(Unadvise)(ULONG ulConnection) = 0;
  STDMETHOD(CompareEntryIDs)(ULONG cbEntryID1, LPENTRYID lpEntryID1, ULONG cbEntryID2, LPENTRYID lpEntryID2,
                             ULONG ulFlags, ULONG* lpulResult) = 0;
  STDMETHOD(OpenEntry)(ULONG cbEntryID, LPENTRYID lpEntryID, LPCIID lpInterface, ULONG ulFlags, ULONG* lpulObjType,
                       LPUNKNOWN* lppUnk) = 0;
  STDMETHOD(SetReceiveFolder)(LPSTR lpszMessageClass, ULONG ulFlags, ULONG cbEntryID, LPENTRYID lpEntryID) = 0;
  STDMETHOD(GetReceiveFolder)(LPSTR lpszMessageClass, ULONG ulFlags, ULONG* lpcbEntryID, LPENTRYID* lppEntryID,
                              LPSTR* lppszExplicitClass) = 0;
  STDMETHOD(GetReceiveFolderTable)(ULONG ulFlags, LPMAPITABLE* lppTable) = 0;
  STDMETHOD(StoreLogoff)(ULONG* lpulFlags) = 0;
  STDMETHOD(AbortSubmit)(ULONG cbEntryID, LPENTRYID lpEntryID, ULONG ulFlags) = 0;
};
typedef IMsgStore* LPMDB;

struct IMailUser : IMAPIProp {};
typedef IMailUser* LPMAILUSER;

struct IABContainer : IMAPIContainer {};
typedef IABContainer* LPABCONT;

struct IAddrBook : IMAPIProp {
  STDMETHOD(OpenEntry)(ULONG cbEntryID, LPENTRYID lpEntryID, LPCIID lpInterface, ULONG ulFlags, ULONG* lpulObjType,
                       LPUNKNOWN* lppUnk) = 0;
  STDMETHOD(CompareEntryIDs)(ULONG cbEntryID1, LPENTRYID lpEntryID1, ULONG cbEntryID2, LPENTRYID lpEntryID2,
                             ULONG ulFlags, ULONG* lpulResult) = 0;
  // By the id layout above, the name "Ann", the type "SMTP" and an address of 9 characters make 4
  // + 1 + 4 + 5 + 10 = 24 bytes.
  STDMETHOD(CreateOneOff)(LPSTR lpszName, LPSTR lpszAdrType, LPSTR lpszAddress, ULONG ulFlags, ULONG* lpcbEntryID,
                          LPENTRYID* lppEntryID) = 0;
  // The list is both input and output: a resolved entry gets a new property array in place of its
  // old one, which works because each entry's array is a block of its own.
  STDMETHOD(ResolveName)(ULONG_PTR ulUIParam, ULONG ulFlags, LPSTR lpszNewEntryTitle, LPADRLIST lpAdrList) = 0;
  STDMETHOD(Address)(ULONG_PTR* lpulUIParam, LPADRPARM lpAdrParms, LPADRLIST* lppAdrList) = 0;
  STDMETHOD(GetSearchPath)(ULONG ulFlags, LPSRowSet* lppSearchPath) = 0;
  STDMETHOD(PrepareRecips)(ULONG ulFlags, LPSPropTagArray lpPropTagArray, LPADRLIST lpRecipList) = 0;
};
typedef IAddrBook* LPADRBOOK;

struct IProfSect : IMAPIProp {};
typedef IProfSect* LPPROFSECT;

struct IMAPISession : IUnknown {
  STDMETHOD(GetLastError)(HRESULT hResult, ULONG ulFlags, LPMAPIERROR* lppMAPIError) = 0;
  STDMETHOD(GetMsgStoresTable)(ULONG ulFlags, LPMAPITABLE* lppTable) = 0;
  STDMETHOD(OpenMsgStore)(ULONG_PTR ulUIParam, ULONG cbEntryID, LPENTRYID lpEntryID, LPCIID lpInterface,
                          ULONG ulFlags, LPMDB* lppMDB) = 0;
  STDMETHOD(OpenAddressBook)(ULONG_PTR ulUIParam, LPCIID lpInterface, ULONG ulFlags, LPADRBOOK* lppAdrBook) = 0;
  STDMETHOD(OpenProfileSection)(LPMAPIUID lpUID, LPCIID lpInterface, ULONG ulFlags, LPPROFSECT* lppProfSect) = 0;
  // The object comes back as a bare IUnknown, and lpulObjType tells which interface it really is.
  STDMETHOD(OpenEntry)(ULONG cbEntryID, LPENTRYID lpEntryID, LPCIID lpInterface, ULONG ulFlags, ULONG* lpulObjType,
                       LPUNKNOWN* lppUnk) = 0;
  STDMETHOD(CompareEntryIDs)(ULONG cbEntryID1, LPENTRYID lpEntryID1, ULONG cbEntryID2, LPENTRYID lpEntryID2,
                             ULONG ulFlags, ULONG* lpulResult) = 0;
  STDMETHOD(QueryIdentity)(ULONG* lpcbEntryID, LPENTRYID* lppEntryID) = 0;
  STDMETHOD(Logoff)(ULONG_PTR ulUIParam, ULONG ulFlags, ULONG ulReserved) = 0;
  // The standard form: the message of a token from PrepareForm, shown as a
  // message box that the desktop's policy answers (OK sends it).
  STDMETHOD(ShowForm)(ULONG_PTR ulUIParam, LPMDB lpMsgStore, LPMAPIFOLDER lpParentFolder, LPCIID lpInterface,
                      ULONG ulMessageToken, LPMESSAGE lpMessageSent, ULONG ulFlags, ULONG ulMessageStatus,
                      ULONG ulMessageFlags, ULONG ulAccess, LPSTR lpszMessageClass) = 0;
  // Comes before ShowForm in use though after it in the vtable: the token it returns is what
  // ShowForm takes as ulMessageToken.
  STDMETHOD(PrepareForm)(LPCIID lpInterface, LPMESSAGE lpMessage, ULONG* lpulMessageToken) = 0;
};
typedef IMAPISession* LPMAPISESSION;

extern "C" {
extern const IID IID_IMAPISession;
extern const IID IID_IMAPITable;
extern const IID IID_IMAPIAdviseSink;
extern const IID IID_IMAPIProp;
extern const IID IID_IProfSect;
extern const IID IID_IMsgStore;
extern const IID IID_IMessage;
// The id of the interface declared above as IAttach.
extern const IID IID_IAttachment;
extern const IID IID_IAddrBook;
extern const IID IID_IMailUser;
extern const IID IID_IMAPIContainer;
extern const IID IID_IMAPIFolder;
extern const IID IID_IABContainer;
// The profile section every profile has, holding its name and the client's
// options.
extern const MAPIUID pbGlobalProfileSectionGuid;
}
