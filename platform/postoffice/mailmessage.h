// A mail message and its MIME file: the one definition of the format that
// every writer and reader of the post office uses.
//
//   From, To, Cc, Subject, Date      as RFC 5322 has them (Bcc never written);
//                                    a post-office address gets the post
//                                    office's domain ("alice@localhost"),
//                                    which a reader takes off again
//   Message-ID                       one per message, kept by a rewrite
//   X-Velmora-Message-Class          the message class ("IPM.Note", ...)
//   X-Velmora-Task-Due               a task's due date, "YYYY-MM-DD"
//   X-Velmora-Property               one per property of the mail
//                                    interfaces that MIME has no place
//                                    for, on the message or on an
//                                    attachment's part (the text is the
//                                    interfaces' own, see mapi)
//   body                             the first text/plain part that is no
//                                    attachment, its bytes kept exactly
//   attachments                      parts with a file name, in order
//
// Attachments are streamed between files and the message file, so a large
// one is never held in memory whole.
#pragma once

#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "kernel/windef.h"
#include "postoffice/postoffice.h"

namespace vlm::po {

struct MailAttachment {
  std::string name;
  std::string bytes;       // the content, unless it comes from a file
  std::string sourcePath = "";  // a Windows path whose content is sent
  std::vector<std::string> properties = {};  // X-Velmora-Property texts
};

struct MailMessage {
  std::string messageId;  // without its angle brackets; made when written without one
  MailUser from;
  std::vector<MailUser> to;
  std::vector<MailUser> cc;
  std::string subject;
  std::string body;
  std::string messageClass;
  std::string taskDue;
  time_t date = 0;
  std::vector<MailAttachment> attachments;
  std::vector<std::string> properties;  // X-Velmora-Property texts, in order
};

// `domain` is the post office's (PostOffice::domain): a writer adds it to
// every address that has none, a reader takes it off every address that
// has it, so the post office's users keep their plain addresses.

// A new Message-ID of the domain, unique to one message.
std::string newMessageId(const std::string& domain = kDefaultMailDomain);

// Writes the message into an open file: Ok, AttachmentNotFound or
// AttachmentOpenFailure for a source file, TooLarge, DiskFull or Failure.
Status writeMime(const MailMessage& message, HANDLE file, const std::string& domain = kDefaultMailDomain);
// The file's bytes in memory.
std::string writeMime(const MailMessage& message, const std::string& domain = kDefaultMailDomain);

// False (with the reason) for bytes that are not a message of this form:
// unparsable, or without a sender. Attachments come back with their bytes.
bool readMime(const std::string& bytes, MailMessage& message, std::string& why,
              const std::string& domain = kDefaultMailDomain);

// A message file as read: its fields, and its attachments written out one
// by one on request.
class MimeFile {
 public:
  MimeFile();
  ~MimeFile();
  MimeFile(const MimeFile&) = delete;
  MimeFile& operator=(const MimeFile&) = delete;

  // Reads the message file at a host path (at most kMaxMessageBytes); false
  // with the reason when it is no mail of this form.
  bool open(const std::string& hostPath, std::string& why, const std::string& domain = kDefaultMailDomain);
  // The fields; the attachments with their names only.
  const MailMessage& message() const { return message_; }
  // Writes attachment `index` decoded into an open file; false when it
  // cannot be written.
  bool writeAttachment(size_t index, HANDLE file) const;
  // Attachment `index` decoded into memory; false when there is none.
  bool attachmentBytes(size_t index, std::string& bytes) const;

 private:
  struct Parts;
  MailMessage message_;
  std::unique_ptr<Parts> parts_;
};

}  // namespace vlm::po
