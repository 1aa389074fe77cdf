// The partner client's address-book object and its name-completion control,
// as this platform plays them over the post office's address book.
//
// The records the client exchanges keep their layout, with a 32-bit memory
// handle (QPMemAlloc) where the client has a pointer: only this platform's
// two sides read them. A handle names a block of this process; reading
// through one never goes past the block, and texts are cut at
// kQPMaxText bytes.
//
// The address-book object (QPADDRBK.DLL, "QuillPost.AddressBook") is an
// in-process server; the same library registers the control's window class
// "ABEntryField10" when the object is made (QPRegisterNameCompletion).
#pragma once

#include <cstddef>
#include <string>

#include "kernel/windef.h"
#include "ole/oleauto.h"

#define QPADDRESSBOOK_PROGID "QuillPost.AddressBook"
#define QPADDRESSBOOK_LIBRARY "QPADDRBK.DLL"
#define QP_NAME_COMPLETION_CLASS "ABEntryField10"

inline const CLSID CLSID_QPAddressBook = {0x2D019921, 0xDEEA, 0x11CE, {0xB0, 0xC5, 0x00, 0x00, 0xC0, 0x86, 0xB4, 0x49}};
inline const IID IID_IQPAddressBookObject = {
    0x2D019922, 0xDEEA, 0x11CE, {0xB0, 0xC5, 0x00, 0x00, 0xC0, 0x86, 0xB4, 0x49}};

// The constant that opens a connection and heads every request block.
#define QPAB_CONNECT 0x1001C
// Request flags: the set every request carries, the one of an unsorted
// owner, and (on return) the layout of the result: set for 32-byte records.
#define QPAB_REQUEST_FLAGS 0x137FC
#define QPAB_UNSORTED 0x20000
#define QPAB_SHORT_RECORDS 0x800
// Result of a confirmed address book.
#define QPAB_CONFIRMED 1

// Record kinds.
#define QPAB_KIND_GROUP 1
#define QPAB_KIND_FOREIGN 3

// Messages of the name-completion control.
#define QPNCC_GETREPLY 1026    // lParam: DWORD* that gets the reply; non-zero when there is one
#define QPNCC_FREEREPLY 1033   // lParam: the reply
#define QPNCC_GETBITMAP 1036   // answers the control's button bitmap (two faces side by side)
#define QPNCN_TAKENAME 1044    // notification (WM_COMMAND high word): a name is to be taken

// Texts longer than this are cut where they are read.
constexpr DWORD kQPMaxText = 1024;
// At most this many records in one list.
constexpr DWORD kQPMaxRecords = 4096;

// One address (60 bytes).
struct QPAddressRecord {
  DWORD reserved0[6];
  DWORD kind;            // 24: QPAB_KIND_GROUP, QPAB_KIND_FOREIGN, else 0
  DWORD reserved28[2];
  DWORD name;            // 36: display name
  DWORD address;         // 40
  DWORD type;            // 44: address type; 0 for a name not resolved
  DWORD reserved48[3];
};
static_assert(sizeof(QPAddressRecord) == 60 && offsetof(QPAddressRecord, kind) == 24 &&
              offsetof(QPAddressRecord, name) == 36 && offsetof(QPAddressRecord, type) == 44);

// A reply record of the short layout (32 bytes), copied whole.
struct QPNccReplyRecord {
  BYTE bytes[32];
};
static_assert(sizeof(QPNccReplyRecord) == 32);

// An address list: a name-completion reply or the preset list.
struct QPAddressList {
  DWORD layout;   // 1 for 32-byte records (presets); not read in replies
  DWORD count;
  DWORD records;  // `count` consecutive records
};

// What a confirmed address book answers.
struct QPAddressResult {
  DWORD count;
  DWORD records;
};

// The request block of the show operation (56 bytes).
struct QPAddressRequest {
  DWORD connect;      // 0: QPAB_CONNECT
  DWORD result;       // 4: QPAB_CONFIRMED when the user confirmed
  DWORD flags;        // 8
  DWORD owner;        // 12: the owner window
  DWORD zero16;
  DWORD three;        // 20: 3
  DWORD zero24[4];
  DWORD presets;      // 40: QPAddressList
  DWORD zero44[2];
  DWORD reply;        // 52: QPAddressResult, written by the address book
};
static_assert(sizeof(QPAddressRequest) == 56 && offsetof(QPAddressRequest, three) == 20 &&
              offsetof(QPAddressRequest, presets) == 40 && offsetof(QPAddressRequest, reply) == 52);

extern "C" {
// A zeroed block; 0 when it cannot be had.
DWORD QPMemAlloc(DWORD bytes);
// The block's address and size; null (size 0) for a handle that is none.
void* QPMemLock(DWORD handle, DWORD* size);
// Lets the block go; a handle that is none is ignored.
void QPMemFree(DWORD handle);
// Registers the control's window class in this process (once).
BOOL QPRegisterNameCompletion(void);
}

// Record reading and writing the two sides share.
namespace vlm::qp {

// The zero-terminated text of a block, cut at its end and at kQPMaxText.
std::string memText(DWORD handle);
// A new block holding the text and its zero; 0 when it cannot be had.
DWORD memFromText(const std::string& text);
// The records of a list (at most kQPMaxRecords, and no more than its block
// holds) of the given record size: their address and count.
BYTE* listRecords(DWORD records, DWORD count, DWORD recordSize, DWORD* held);
// Frees an address list of 60-byte records with their texts.
void freeAddressList(DWORD list);

}  // namespace vlm::qp

// The address-book object. Its operations, in the client's numbering:
// 3 close the connection, 4 open it, 6 show the book, 24 free what a request
// block holds, 57 turn a reply of the control into an address list.
struct IQPAddressBookObject : IUnknown {
  // 4: (0, QPAB_CONNECT, 0); a non-zero answer is the connection.
  STDMETHOD_(DWORD, OpenConnection)(DWORD reserved, DWORD connect, DWORD reserved2) = 0;
  // 3
  STDMETHOD_(DWORD, CloseConnection)(DWORD connection) = 0;
  // 6: shows the book with the request's presets; answers the result.
  STDMETHOD_(DWORD, Show)(QPAddressRequest* request) = 0;
  // 24: frees the result the request holds.
  STDMETHOD_(DWORD, FreeRequest)(QPAddressRequest* request) = 0;
  // 57: the address list of a reply; 0 when the reply is none.
  STDMETHOD_(DWORD, ReplyList)(DWORD reply) = 0;
};
