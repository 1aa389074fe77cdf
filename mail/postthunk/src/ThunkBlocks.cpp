/*
 * Copies results of the 16-bit library into 32-bit heap memory and later frees both together. Each
 * result lies behind a header that keeps its kind, its count and the address of the original,
 * while the caller sees only the record. The records handed out are kept in one set shared by all
 * threads, and freeBlock takes only what it finds there. The kind in the header then decides which
 * inner pointers are freed.
 */
#include "ThunkBlocks.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_set>

namespace thunk {
namespace {

struct Live {
  std::mutex mutex;
  std::unordered_set<void*> blocks;
};

Live& live() {
  // Made at first use and not destroyed, so blocks can still be freed while static objects are
  // being torn down at exit.
  static Live* l = new Live;
  return *l;
}

// A text of 16-bit memory copied whole up to its terminator; null when it
// cannot be fixed or is not terminated inside its block.
LPSTR copyText(SEGPTR sp) {
  if (!sp) return nullptr;
  DWORD limit = WOWGetVDMPointerLimit(sp);
  auto* p = static_cast<const char*>(WOWGetVDMPointerFix(sp, 0, TRUE));
  if (!p || limit == 0) return nullptr;
  size_t n = strnlen(p, limit);
  // When n equals the limit there is no terminator inside the block. With a limit of 5, four
  // letters and a zero give n = 4 and five bytes are copied, while five letters give n = 5 and
  // null.
  LPSTR copy = n < limit ? static_cast<LPSTR>(std::malloc(n + 1)) : nullptr;
  if (copy) std::memcpy(copy, p, n + 1);
  WOWGetVDMPointerUnfix(sp);
  return copy;
}

LPVOID copyBytes(SEGPTR sp, ULONG size) {
  if (!sp || !size) return nullptr;
  auto* p = WOWGetVDMPointerFix(sp, size, TRUE);
  void* copy = p ? std::malloc(size) : nullptr;
  if (copy) std::memcpy(copy, p, size);
  WOWGetVDMPointerUnfix(sp);
  return copy;
}

template <typename T>
const T* fixed(SEGPTR sp, size_t n = 1) {
  return sp ? static_cast<const T*>(WOWGetVDMPointerFix(sp, DWORD(n * sizeof(T)), TRUE)) : nullptr;
}

void copyRecipient(MapiRecipDesc& r, const MapiRecipDesc16& r16) {
  r.ulReserved = r16.ulReserved;
  r.ulRecipClass = r16.ulRecipClass;
  r.lpszName = copyText(r16.lpszName);
  r.lpszAddress = copyText(r16.lpszAddress);
  r.ulEIDSize = r16.ulEIDSize;
  r.lpEntryID = copyBytes(r16.lpEntryID, r16.ulEIDSize);
}

void freeRecipient(MapiRecipDesc& r) {
  std::free(r.lpszName);
  std::free(r.lpszAddress);
  std::free(r.lpEntryID);
}

// A header and a record behind it; answers the record.
template <typename T>
T* newBlock(BlockKind kind, ULONG count, SEGPTR original, size_t records) {
  // Zeroed memory makes a half-filled record safe to free, since missing texts are null and
  // missing lists have a count of 0.
  auto* header = static_cast<BlockHeader*>(std::calloc(1, sizeof(BlockHeader) + records * sizeof(T)));
  if (!header) return nullptr;
  *header = BlockHeader{kind, count, original, 0};
  // The caller's pointer lies one header past the start of the allocation, and freeBlock steps
  // back by the same amount.
  T* record = reinterpret_cast<T*>(header + 1);
  std::lock_guard<std::mutex> lock(live().mutex);
  live().blocks.insert(record);
  return record;
}

}  // namespace

// Null means that no block was made and the original still belongs to the caller, as handOut
// expects. Otherwise the block owns it.
lpMapiMessage copyMessage(SEGPTR message16) {
  const MapiMessage16* m16 = fixed<MapiMessage16>(message16);
  if (!m16) return nullptr;
  lpMapiMessage m = newBlock<MapiMessage>(MessageBlock, 0, message16, 1);
  if (!m) return nullptr;
  m->ulReserved = m16->ulReserved;
  m->flFlags = m16->flFlags;
  m->lpszSubject = copyText(m16->lpszSubject);
  m->lpszNoteText = copyText(m16->lpszNoteText);
  m->lpszMessageType = copyText(m16->lpszMessageType);
  m->lpszDateReceived = copyText(m16->lpszDateReceived);
  m->lpszConversationID = copyText(m16->lpszConversationID);
  const MapiRecipDesc16* orig16 = fixed<MapiRecipDesc16>(m16->lpOriginator);
  if (orig16) m->lpOriginator = static_cast<lpMapiRecipDesc>(std::calloc(1, sizeof(MapiRecipDesc)));
  const MapiRecipDesc16* recips16 = fixed<MapiRecipDesc16>(m16->lpRecips, m16->nRecipCount);
  if (recips16 && m16->nRecipCount) {
    m->lpRecips = static_cast<lpMapiRecipDesc>(std::calloc(m16->nRecipCount, sizeof(MapiRecipDesc)));
    // The count is set only when the list exists. The loops below and freeBlock rely on it and
    // would otherwise index a null list.
    if (m->lpRecips) m->nRecipCount = m16->nRecipCount;
  }
  const MapiFileDesc16* files16 = fixed<MapiFileDesc16>(m16->lpFiles, m16->nFileCount);
  if (files16 && m16->nFileCount) {
    m->lpFiles = static_cast<lpMapiFileDesc>(std::calloc(m16->nFileCount, sizeof(MapiFileDesc)));
    if (m->lpFiles) m->nFileCount = m16->nFileCount;
  }
  if (m->lpOriginator) copyRecipient(*m->lpOriginator, *orig16);
  for (ULONG i = 0; i < m->nRecipCount; ++i) copyRecipient(m->lpRecips[i], recips16[i]);
  for (ULONG i = 0; i < m->nFileCount; ++i) {
    MapiFileDesc& f = m->lpFiles[i];
    f.ulReserved = files16[i].ulReserved;
    f.flFlags = files16[i].flFlags;
    f.nPosition = files16[i].nPosition;
    f.lpszPathName = copyText(files16[i].lpszPathName);
    f.lpszFileName = copyText(files16[i].lpszFileName);
    // The file type stays the 16-bit library's own value.
    f.lpFileType = reinterpret_cast<LPVOID>(uintptr_t(files16[i].lpFileType));
  }
  return m;
}

lpMapiRecipDesc copyRecipients(SEGPTR recipients16, ULONG count, BlockKind kind) {
  const MapiRecipDesc16* r16 = fixed<MapiRecipDesc16>(recipients16, count);
  if (!r16 || !count) return nullptr;
  // Only an array stores its count. freeBlock takes the other kind as one record, so a
  // RecipientBlock must be asked for with a count of 1.
  lpMapiRecipDesc r = newBlock<MapiRecipDesc>(kind, kind == RecipientArrayBlock ? count : 0, recipients16, count);
  if (!r) return nullptr;
  for (ULONG i = 0; i < count; ++i) copyRecipient(r[i], r16[i]);
  return r;
}

ULONG freeBlock(LPVOID block) {
  {
    std::lock_guard<std::mutex> lock(live().mutex);
    // Taking the address out under the lock claims the block: of two threads freeing it, one goes
    // on and the other gets an error. A foreign pointer is refused before its header is read.
    if (!live().blocks.erase(block)) return MAPI_E_FAILURE;
  }
  BlockHeader* header = static_cast<BlockHeader*>(block) - 1;
  if (header->kind == MessageBlock) {
    auto* m = static_cast<lpMapiMessage>(block);
    for (LPSTR s : {m->lpszSubject, m->lpszNoteText, m->lpszMessageType, m->lpszDateReceived, m->lpszConversationID})
      std::free(s);
    if (m->lpOriginator) freeRecipient(*m->lpOriginator);
    std::free(m->lpOriginator);
    for (ULONG i = 0; i < m->nRecipCount; ++i) freeRecipient(m->lpRecips[i]);
    std::free(m->lpRecips);
    // The file type is not freed, because it holds a 16-bit value and not heap memory.
    for (ULONG i = 0; i < m->nFileCount; ++i) {
      std::free(m->lpFiles[i].lpszPathName);
      std::free(m->lpFiles[i].lpszFileName);
    }
    std::free(m->lpFiles);
  } else {
    auto* r = static_cast<lpMapiRecipDesc>(block);
    ULONG n = header->kind == RecipientArrayBlock ? header->count : 1;
    for (ULONG i = 0; i < n; ++i) freeRecipient(r[i]);
  }
  // The original's address is read from the header, so this comes before the header is freed. The
  // 32-bit copy goes even if the 16-bit library reports an error, which is passed on.
  ULONG rc = MAPIFreeBuffer16(header->original);
  std::free(header);
  return rc;
}

}  // namespace thunk
