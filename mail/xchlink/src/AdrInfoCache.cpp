/*
 * Keeps the recipients this process has resolved and finds them again by address or display name,
 * with a linear search that ignores case. Adding searches by address first, so the first entry for
 * an address stays and later details for it are dropped. Adding, finding and cleaning share one
 * recursive lock, which lets the add call the find while holding it. A find hands out a bare
 * pointer to the entry, so a caller must hold adrInfoLock() from the look-up to its last use,
 * because cleaning frees the entries.
 */
#include "AdrInfoCache.h"

#include <strings.h>

#include <cstring>
#include <mutex>
#include <vector>

#include "Build.h"
#include "XchState.h"

namespace xch {
namespace {

// Its nodes are taken in blocks of ten.
constexpr size_t kNodeBlock = 10;

struct Cache {
  std::recursive_mutex lock;
  std::vector<ADRINFO*> entries;
};

Cache& cache() {
  static Cache* c = new Cache;  // the cache lock lives as long as the library
  return *c;
}

bool copyText(LPCSTR text, void* block, LPSTR& out) {
  // A missing text is kept as an empty one.
  const char* from = text ? text : "";
  if (MAPIAllocateMore(ULONG(std::strlen(from) + 1), block, reinterpret_cast<LPVOID*>(&out)) != S_OK) return false;
  std::strcpy(out, from);
  return true;
}

}  // namespace

void AddToADRINFOCache(LPCSTR name, LPCSTR address, LPCSTR type, ULONG entryIdSize, const BYTE* entryId,
                       ULONG recipientType, ULONG displayType, ULONG flags) {
  std::lock_guard<std::recursive_mutex> hold(cache().lock);
  XLOG(DBG_ERROR, "XCHLINK(ADDRCACHE):AddToADRINFOCache, n=[%s], a=[%s], t=[%s]\r\n", name ? name : "",
       address ? address : "", type ? type : "");
  // A null address is searched as "" and copyText stores it as "", so at most one recipient
  // without an address is kept.
  if (FindADRINFOCache(address ? address : "", FindBy::Address)) return;
  ADRINFO* entry = nullptr;
  if (allocateBuffer(sizeof(ADRINFO), reinterpret_cast<LPVOID*>(&entry)) != S_OK) return;
  // Zeroing leaves entryId null and entryIdSize 0 for a recipient that comes without an entry id;
  // it is still cached.
  std::memset(entry, 0, sizeof *entry);
  bool ok = copyText(name, entry, entry->displayName) && copyText(address, entry, entry->emailAddress) &&
            copyText(type, entry, entry->addressType);
  if (ok && entryIdSize && entryId) {
    ok = MAPIAllocateMore(entryIdSize, entry, reinterpret_cast<LPVOID*>(&entry->entryId)) == S_OK;
    if (ok) {
      std::memcpy(entry->entryId, entryId, entryIdSize);
      entry->entryIdSize = entryIdSize;
    }
  }
  if (!ok) {
    // Freeing the entry also frees the texts already tied to it by MAPIAllocateMore.
    MAPIFreeBuffer(entry);
    return;
  }
  entry->recipientType = recipientType;
  entry->displayType = displayType;
  entry->flags = flags;
  auto& entries = cache().entries;
  if (entries.size() == entries.capacity()) entries.reserve(entries.size() + kNodeBlock);
  entries.push_back(entry);
}

const ADRINFO* FindADRINFOCache(LPCSTR text, FindBy by) {
  std::lock_guard<std::recursive_mutex> hold(cache().lock);
  const ADRINFO* found = nullptr;
  for (const ADRINFO* e : cache().entries) {
    const char* key = by == FindBy::Address ? e->emailAddress : e->displayName;
    // A null text matches nothing, while an empty one matches an entry whose key is empty.
    if (text && key && strcasecmp(key, text) == 0) {
      found = e;
      break;
    }
  }
  XLOG(DBG_ERROR, "addrcche:FindADRINFOCache %s found [%s]\r\n", found ? "" : "NOT", text ? text : "");
  return found;
}

std::recursive_mutex& adrInfoLock() { return cache().lock; }

void CleanADRINFOCache() {
  std::lock_guard<std::recursive_mutex> hold(cache().lock);
  XLOG(DBG_ERROR, "XCHLINK(ADDRCCHE): CleanADRINFOCache(E)\r\n");
  for (ADRINFO* e : cache().entries) {
    // The name is part of the entry's block, so it is logged before the free.
    XLOG(DBG_ERROR, "XCHLINK(ADDRCCHE): cleaning [%s]\r\n", e->displayName);
    MAPIFreeBuffer(e);
  }
  cache().entries.clear();
  cache().entries.shrink_to_fit();
  XLOG(DBG_ERROR, "XCHLINK(ADDRCCHE): CleanADRINFOCache(X)\r\n");
}

}  // namespace xch
