// The ADRINFO cache: recipients resolved before in this process, so that
// sending to them again needs no round trip to the address book. At most
// one entry per e-mail address, kept in the order they came; each entry is
// one block of MAPIAllocateBuffer with its texts and entry id tied to it.
#pragma once

#include <mutex>
#include <string>

#include "mapi/mapix.h"

namespace xch {

struct ADRINFO {
  LPSTR displayName;
  LPSTR emailAddress;  // without the address type
  LPSTR addressType;
  ULONG entryIdSize;
  LPBYTE entryId;
  ULONG recipientType;
  ULONG displayType;
  ULONG flags;  // 2 a list, 4 not "MS", 8 "SMTP"
};

enum class FindBy { Address = 1, Name = 2 };

void AddToADRINFOCache(LPCSTR name, LPCSTR address, LPCSTR type, ULONG entryIdSize, const BYTE* entryId,
                       ULONG recipientType, ULONG displayType, ULONG flags);
// The first entry of that address or display name (ignoring case), or null.
// The entry stays the cache's.
const ADRINFO* FindADRINFOCache(LPCSTR text, FindBy by);
void CleanADRINFOCache();
// The cache lock, to hold while an entry found is used.
std::recursive_mutex& adrInfoLock();

}  // namespace xch
