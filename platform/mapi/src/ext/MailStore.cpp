/*
 * Opens a user's mailbox as a store and makes the values that name the store and its users. The
 * constructor readies the folders that sending and deleting count on. The record key depends on
 * the mailbox directory alone, so opening the same directory again gives the same key. The address
 * values are built in the same shape for known users and one-off addresses, so callers can treat
 * both alike.
 */
#include "MailStore.h"

namespace vlm::mapix {

// The parameter is moved into `po` first, and `domain` and `folders` then read the member; this
// needs the members declared in this order in the header.
MailStore::MailStore(po::PostOffice postOffice, po::MailUser user)
    : po(std::move(postOffice)), domain(po.domain()), owner(std::move(user)), folders(po.mailbox(owner.address).directory()),
      names(folders.directory()) {
  std::string made;
  for (const char* name : {kOutbox, kSentItems, kDeletedItems}) folders.create("", name, made);
}

std::string MailStore::recordKey() const {
  // FNV-1a over the mailbox directory, spread over 16 bytes.
  std::string key(16, '\0');
  ULONGLONG h = 1469598103934665603ULL;
  for (size_t round = 0; round < 2; ++round)
    for (unsigned char c : folders.directory() + char('0' + round)) {
      // The bytes are rewritten after each character, so the last hash of a round stays. The
      // second round goes on from the first one's hash and fills bytes 8 to 15.
      h = (h ^ c) * 1099511628211ULL;
      for (int i = 0; i < 8; ++i) key[round * 8 + i] = char(h >> (8 * i));
    }
  return key;
}

void MailStore::storeValues(PropBag& bag) const {
  bag.set(Prop::binary(PR_STORE_ENTRYID, entryId()));
  bag.set(Prop::binary(PR_STORE_RECORD_KEY, recordKey()));
  bag.set(Prop::binary(PR_MAPPING_SIGNATURE, recordKey()));
}

PropBag userValues(const po::MailUser& user) {
  std::string id = entryId(EntryKind::User, user.address);
  // The search key is in upper case with a zero byte at the end: "alice" gives "MS:ALICE" and that
  // byte, so spellings that differ in case share one key.
  std::string upper = std::string(kAddressType) + ":" + user.address;
  for (char& c : upper) c = char(toupper(static_cast<unsigned char>(c)));
  return PropBag{Prop::text(PR_DISPLAY_NAME, user.name), Prop::text(PR_ADDRTYPE, kAddressType),
                 Prop::text(PR_EMAIL_ADDRESS, user.address), Prop::binary(PR_ENTRYID, id),
                 Prop::binary(PR_RECORD_KEY, id), Prop::binary(PR_SEARCH_KEY, upper + std::string(1, '\0')),
                 Prop::number(PR_OBJECT_TYPE, MAPI_MAILUSER), Prop::number(PR_DISPLAY_TYPE, DT_MAILUSER)};
}

PropBag oneOffValues(const std::string& name, const std::string& type, const std::string& address) {
  std::string id = oneOffEntryId(name, type, address);
  std::string upper = type + ":" + address;
  for (char& c : upper) c = char(toupper(static_cast<unsigned char>(c)));
  return PropBag{Prop::text(PR_DISPLAY_NAME, name), Prop::text(PR_ADDRTYPE, type),
                 Prop::text(PR_EMAIL_ADDRESS, address), Prop::binary(PR_ENTRYID, id),
                 Prop::binary(PR_RECORD_KEY, id), Prop::binary(PR_SEARCH_KEY, upper + std::string(1, '\0')),
                 Prop::number(PR_OBJECT_TYPE, MAPI_MAILUSER), Prop::number(PR_DISPLAY_TYPE, DT_MAILUSER)};
}

std::optional<po::MailUser> userOfAddress(const po::PostOffice& po, const std::string& address) {
  // The whole text is tried first, so a user whose address has a colon in it is still found.
  if (auto user = po.user(address)) return user;
  // A typed address ("MS:alice", "SMTP:bob@example"): the part after the
  // type names the mailbox.
  size_t colon = address.find(':');
  if (colon != std::string::npos) return po.user(address.substr(colon + 1));
  return std::nullopt;
}

}  // namespace vlm::mapix
