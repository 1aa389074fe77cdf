/*
 * Builds the bytes of entry ids, reads them back and compares what they name. An id is four zero
 * flag bytes, then a kind byte and a key, except that a message id carries its name right after
 * the flags. parseEntryId() undoes what the builders make and answers an Invalid reference for
 * whatever does not fit. sameEntry() works on parsed references, so both ids have to go through
 * parseEntryId() first.
 */
#include "EntryIds.h"

#include <cstring>

#include "../MapiBlock.h"
#include "postoffice/postoffice.h"

namespace vlm::mapix {
namespace {

constexpr size_t kFlagBytes = 4;

std::string lower(std::string text) {
  for (char& c : text) c = char(tolower(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

std::string entryId(EntryKind kind, const std::string& key) {
  std::string bytes(kFlagBytes, '\0');
  // The value of Message, 0x100, does not fit in a byte, so no kind byte is written for it;
  // parseEntryId() knows a message by a first byte of 0x20 or more.
  if (kind != EntryKind::Message) bytes += char(kind);
  return bytes + key;
}

std::string messageEntryId(const std::string& name) { return entryId(EntryKind::Message, name); }

// The three parts each end in a zero byte: "Ann", "SMTP", "a@b" give a key of 13 bytes and an id
// of 18.
std::string oneOffEntryId(const std::string& name, const std::string& type, const std::string& address) {
  std::string key = name;
  key += '\0';
  key += type;
  key += '\0';
  key += address;
  key += '\0';
  return entryId(EntryKind::OneOff, key);
}

EntryRef parseEntryId(const std::string& bytes) {
  EntryRef ref;
  if (bytes.size() <= kFlagBytes || bytes.compare(0, kFlagBytes, std::string(kFlagBytes, '\0')) != 0) return ref;
  unsigned char kind = static_cast<unsigned char>(bytes[kFlagBytes]);
  if (kind >= 0x20) {
    std::string name = bytes.substr(kFlagBytes);
    if (po::Mailbox::validId(name)) {
      ref.kind = EntryKind::Message;
      ref.key = name;
    }
    return ref;
  }
  std::string key = bytes.substr(kFlagBytes + 1);
  switch (kind) {
    case 1:
    case 3:
    case 4:
      if (key.empty() || key.find('\0') != std::string::npos) return ref;
      ref.kind = EntryKind(kind);
      ref.key = key;
      return ref;
    // An empty key is allowed here, unlike for the kinds above: it is the root folder.
    case 2:
      if (key.find('\0') != std::string::npos) return ref;
      ref.kind = EntryKind::Folder;
      ref.key = key;
      return ref;
    case 5: {
      size_t a = key.find('\0');
      size_t b = a == std::string::npos ? a : key.find('\0', a + 1);
      size_t c = b == std::string::npos ? b : key.find('\0', b + 1);
      // The third zero byte must be the last byte, or the id is refused.
      if (c == std::string::npos || c + 1 != key.size()) return ref;
      ref.kind = EntryKind::OneOff;
      ref.name = key.substr(0, a);
      ref.type = key.substr(a + 1, b - a - 1);
      ref.address = key.substr(b + 1, c - b - 1);
      ref.key = key;
      return ref;
    }
  }
  return ref;
}

EntryRef parseEntryId(ULONG cb, const ENTRYID* id) { return parseEntryId(bytesOf(cb, id)); }

std::string bytesOf(ULONG cb, const ENTRYID* id) {
  if (!id || cb == 0) return "";
  return std::string(reinterpret_cast<const char*>(id), cb);
}

// Both results are set only on success; a block made with a parent is released together with it.
HRESULT entryIdBlock(const std::string& bytes, ULONG* cb, LPENTRYID* out, void* parent) {
  if (!cb || !out) return MAPI_E_INVALID_PARAMETER;
  void* block = parent ? mapi::allocateMore(bytes.size(), parent) : mapi::allocateBlock(bytes.size());
  if (!block) return MAPI_E_NOT_ENOUGH_MEMORY;
  std::memcpy(block, bytes.data(), bytes.size());
  *out = static_cast<LPENTRYID>(block);
  *cb = ULONG(bytes.size());
  return S_OK;
}

bool sameEntry(const EntryRef& a, const EntryRef& b) {
  // Two Invalid references are not the same entry, so unreadable ids never match.
  if (a.kind != b.kind || a.kind == EntryKind::Invalid) return false;
  switch (a.kind) {
    case EntryKind::Store:
    case EntryKind::User:
    case EntryKind::Folder: return lower(a.key) == lower(b.key);
    case EntryKind::OneOff: return lower(a.type) == lower(b.type) && lower(a.address) == lower(b.address);
    default: return a.key == b.key;
  }
}

}  // namespace vlm::mapix
