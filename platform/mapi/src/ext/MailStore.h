// One mail user's mailbox as a message store: what every object of the
// store shares (post office, owner, folders, named properties) and the
// values that name it.
#pragma once

#include <memory>
#include <string>

#include "EntryIds.h"
#include "NamedProps.h"
#include "PropBag.h"
#include "postoffice/mailfolders.h"
#include "postoffice/postoffice.h"

namespace vlm::mapix {

// The address type of the post office's users.
constexpr const char* kAddressType = "MS";

struct MailStore {
  MailStore(po::PostOffice postOffice, po::MailUser user);

  // The folders a store always has at its top, made when missing.
  static constexpr const char* kOutbox = "Outbox";
  static constexpr const char* kSentItems = "Sent Items";
  static constexpr const char* kDeletedItems = "Deleted Items";

  po::PostOffice po;
  std::string domain;  // the post office's mail domain
  po::MailUser owner;
  po::MailFolders folders;
  NamedProps names;

  std::string entryId() const { return mapix::entryId(EntryKind::Store, owner.address); }
  std::string displayName() const { return "Mailbox - " + owner.name; }
  // 16 bytes that stand for this store (record key and mapping signature).
  std::string recordKey() const;
  std::string folderEntryId(const std::string& path) const { return mapix::entryId(EntryKind::Folder, path); }
  // The values every object of the store carries.
  void storeValues(PropBag& bag) const;
};

// An address-book entry's values: a user of the post office, or a one-off
// address.
PropBag userValues(const po::MailUser& user);
PropBag oneOffValues(const std::string& name, const std::string& type, const std::string& address);
// The post office's user an entry id or a typed address stands for.
std::optional<po::MailUser> userOfAddress(const po::PostOffice& po, const std::string& address);

}  // namespace vlm::mapix
