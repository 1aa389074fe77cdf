// The blocks POSTTHUNK hands out: a copy in 32-bit memory of a record the
// 16-bit library returned, with everything it points to copied apart, and
// a header in front that tells how to free the copy and its 16-bit
// original.
#pragma once

#include "mapi/mapi.h"
#include "quillpost/postmapi16.h"

namespace thunk {

enum BlockKind : ULONG { MessageBlock = 0, RecipientBlock = 1, RecipientArrayBlock = 2 };

// Three 32-bit words (and one more, so the record behind stays aligned for
// its pointers).
struct BlockHeader {
  ULONG kind;
  ULONG count;      // recipients of an array block
  SEGPTR original;  // the 16-bit block
  ULONG unused;
};

// Copies of the 16-bit library's results; null when the record cannot be
// read.
lpMapiMessage copyMessage(SEGPTR message16);
lpMapiRecipDesc copyRecipients(SEGPTR recipients16, ULONG count, BlockKind kind);
// Frees a block of this library and its 16-bit original: the 16-bit
// library's result, or MAPI_E_FAILURE for anything else.
ULONG freeBlock(LPVOID block);

}  // namespace thunk
