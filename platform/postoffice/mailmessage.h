// A mail message and its MIME file: the one definition of the format that
// every writer and reader of the post office uses.
//
//   From, To, Cc, Subject, Date      as RFC 5322 has them (Bcc never written)
//   X-Velmora-Message-Class          the message class ("IPM.Note", ...)
//   X-Velmora-Task-Due               a task's due date, "YYYY-MM-DD"
//   body                             the first text/plain part that is no
//                                    attachment, its bytes kept exactly
//   attachments                      parts with a file name, in order
#pragma once

#include <ctime>
#include <string>
#include <vector>

#include "postoffice/postoffice.h"

namespace vlm::po {

struct MailAttachment {
  std::string name;
  std::string bytes;
};

struct MailMessage {
  MailUser from;
  std::vector<MailUser> to;
  std::vector<MailUser> cc;
  std::string subject;
  std::string body;
  std::string messageClass;
  std::string taskDue;
  time_t date = 0;
  std::vector<MailAttachment> attachments;
};

std::string writeMime(const MailMessage& message);
// False (with the reason) for bytes that are not a message of this form:
// unparsable, or without a sender.
bool readMime(const std::string& bytes, MailMessage& message, std::string& why);

}  // namespace vlm::po
