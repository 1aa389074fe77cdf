// A message's values and its MIME file (postoffice/mailmessage.h), both
// ways. The mail message's own fields carry subject, body, class, sender,
// recipients (To and Cc), dates and attachments; every other value of the
// message or of an attachment goes into an X-Velmora-Property header
// (PropertyHeaders.h). The read flag and the unsent state are the file's
// Maildir flags.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "MailStore.h"
#include "postoffice/mailmessage.h"

namespace vlm::mapix {

struct MessageContent {
  PropBag props;                     // the message's own values
  std::vector<PropBag> recipients;
  std::vector<PropBag> attachments;  // without their data
  std::string messageId;             // the file's Message-ID; none before the first write
};

// Reads a message file. `file` keeps the parsed file for the attachments'
// data. False when it is no mail of this form.
bool readMessageFile(const MailStore& store, const std::string& path, MessageContent& content,
                     std::shared_ptr<po::MimeFile>* file = nullptr);

// The values a message in a folder has beside its own: entry ids, flags,
// times, sizes, the store's. `entry` is none for a message not saved yet.
void storedMessageValues(const MailStore& store, const std::string& folder, const po::MessageEntry* entry,
                         const PropBag& props, const std::vector<PropBag>& recipients, size_t attachments,
                         PropBag& out);
// Whether a value is one of those (never set by a caller).
bool computedMessageValue(ULONG tag);

// The mail message of a message's values. Attachments carry their data in
// PR_ATTACH_DATA_BIN. Sent (`forDelivery`), the values that only concern
// the sender's copy stay behind.
po::MailMessage mailMessageOf(const MailStore& store, const MessageContent& content, bool forDelivery);

// The Maildir flags of message flags and back.
ULONG messageFlagsOf(const std::string& maildirFlags);

}  // namespace vlm::mapix
