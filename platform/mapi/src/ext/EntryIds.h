// The entry ids of this library's objects (see mapidefs.h for the form):
// made, read back, and handed out as blocks.
#pragma once

#include <string>

#include "mapi/mapidefs.h"

namespace vlm::mapix {

enum class EntryKind { Invalid = 0, Store = 1, Folder = 2, Container = 3, User = 4, OneOff = 5, Message = 0x100 };

struct EntryRef {
  EntryKind kind = EntryKind::Invalid;
  std::string key;  // message name, owner's address, folder path, user's address
  // A one-off address.
  std::string name, type, address;
};

// The entry id's bytes, four flag bytes first.
std::string entryId(EntryKind kind, const std::string& key);
std::string messageEntryId(const std::string& name);
std::string oneOffEntryId(const std::string& name, const std::string& type, const std::string& address);
EntryRef parseEntryId(ULONG cb, const ENTRYID* id);
EntryRef parseEntryId(const std::string& bytes);

// The bytes as a block of their own, or tied to `parent` when given.
HRESULT entryIdBlock(const std::string& bytes, ULONG* cb, LPENTRYID* out, void* parent = nullptr);
std::string bytesOf(ULONG cb, const ENTRYID* id);
// Whether two entry ids name one object (a user's address and a message
// name ignoring case where the post office does).
bool sameEntry(const EntryRef& a, const EntryRef& b);

}  // namespace vlm::mapix
