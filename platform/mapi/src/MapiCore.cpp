/*
 * Translates post office results, dates and message ids into Simple MAPI's terms and keeps open
 * sessions behind numeric handles. A CallSession looks its handle up in a SessionTable, or logs on
 * by itself when the handle is zero, and its code tells the call whether it may go on. One mutex
 * guards the table's map and its handle counter. Ids go out through messageIdForCaller, plain or
 * as entry id text as the registry says, and come back through plainMessageId, which takes both
 * forms.
 */
#include <cstdio>
#include <cstdlib>

#include "mapi/mapi.h"
#include "mapi/mapicore.h"
#include "registry/winreg.h"

namespace vlm::mapi {

ULONG mapiCode(po::Status status) {
  using po::Status;
  switch (status) {
    case Status::Ok: return SUCCESS_SUCCESS;
    case Status::NotConfigured:
    case Status::NoPostOffice:
    case Status::UnknownUser: return MAPI_E_LOGIN_FAILURE;
    case Status::UnknownRecipient: return MAPI_E_UNKNOWN_RECIPIENT;
    case Status::AmbiguousRecipient: return MAPI_E_AMBIGUOUS_RECIPIENT;
    case Status::BadRecipientType: return MAPI_E_BAD_RECIPTYPE;
    case Status::NoRecipients: return MAPI_E_INVALID_RECIPS;
    case Status::NoMessages: return MAPI_E_NO_MESSAGES;
    case Status::InvalidMessage: return MAPI_E_INVALID_MESSAGE;
    case Status::AttachmentNotFound: return MAPI_E_ATTACHMENT_NOT_FOUND;
    case Status::AttachmentOpenFailure: return MAPI_E_ATTACHMENT_OPEN_FAILURE;
    case Status::AttachmentWriteFailure: return MAPI_E_ATTACHMENT_WRITE_FAILURE;
    case Status::TooLarge: return MAPI_E_TEXT_TOO_LARGE;
    case Status::DiskFull: return MAPI_E_DISK_FULL;
    case Status::InvalidArgument:
    case Status::Failure: return MAPI_E_FAILURE;
  }
  // Reached only by a value outside the enumerators above.
  return MAPI_E_FAILURE;
}

ULONG_PTR SessionTable::add(std::unique_ptr<po::MailSession> session) {
  std::lock_guard<std::mutex> lock(mutex_);
  ULONG_PTR handle = next_++;
  sessions_[handle] = std::move(session);
  return handle;
}

// The shared pointer keeps the session alive for a running call even if another thread removes the
// handle meanwhile.
std::shared_ptr<po::MailSession> SessionTable::find(ULONG_PTR handle) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = sessions_.find(handle);
  return it == sessions_.end() ? nullptr : it->second;
}

bool SessionTable::remove(ULONG_PTR handle) {
  std::lock_guard<std::mutex> lock(mutex_);
  return sessions_.erase(handle) != 0;
}

CallSession::CallSession(SessionTable& table, ULONG_PTR handle) {
  if (handle) {
    session_ = table.find(handle);
    if (!session_) code_ = MAPI_E_INVALID_SESSION;
    return;
  }
  // This session never enters the table, so there is no handle to log off.
  std::unique_ptr<po::MailSession> own;
  po::Status status = po::MailSession::logon("", own);
  if (status != po::Status::Ok) {
    code_ = MAPI_E_LOGIN_FAILURE;
    return;
  }
  session_ = std::move(own);
}

std::string receivedDateText(time_t t) {
  struct tm local;
  localtime_r(&t, &local);
  char text[64];
  // tm_year counts from 1900 and tm_mon from 0, so 5 March 2024, 14:07 local time, gives
  // "2024/03/05 14:07".
  snprintf(text, sizeof text, "%04d/%02d/%02d %02d:%02d", local.tm_year + 1900, local.tm_mon + 1,
           local.tm_mday, local.tm_hour, local.tm_min);
  return text;
}

std::string entryIdText(const std::string& id) {
  std::string text;
  // The entry id's four flag bytes, then the name.
  for (unsigned char c : std::string(4, '\0') + id) {
    // Each half byte becomes one character from '0' to '?', high half first: 0x41 gives "41" and
    // 0x4F gives "4?".
    text += char((c >> 4) + 0x30);
    text += char((c & 0x0F) + 0x30);
  }
  return text;
}

std::string plainMessageId(const std::string& text) {
  // The plain form wins: text that is already a valid id is not decoded.
  if (po::Mailbox::validId(text)) return text;
  if (text.empty() || text.size() % 2) return "";
  std::string id;
  for (size_t i = 0; i < text.size(); i += 2) {
    unsigned char hi = static_cast<unsigned char>(text[i]), lo = static_cast<unsigned char>(text[i + 1]);
    if (hi < 0x30 || hi > 0x3F || lo < 0x30 || lo > 0x3F) return "";
    id += char(((hi - 0x30) << 4) | (lo - 0x30));
  }
  // The flag bytes go only when a name follows them: "0000000041" decodes to four zero bytes and
  // 'A', which leaves "A".
  if (id.size() > 4 && id.compare(0, 4, std::string(4, '\0')) == 0) id.erase(0, 4);
  return po::Mailbox::validId(id) ? id : "";
}

bool entryIdFormInUse() {
  // The installation's mail type, in the key's default value.
  char text[16] = "";
  LONG size = sizeof text;
  if (RegQueryValueA(HKEY_CLASSES_ROOT, "Velmora1.0\\Messaging\\Type", text, &size) != ERROR_SUCCESS) return false;
  return std::atoi(text) == 3;
}

std::string messageIdForCaller(const std::string& id) { return entryIdFormInUse() ? entryIdText(id) : id; }

}  // namespace vlm::mapi
