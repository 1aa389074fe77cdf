/*
 * Translates results in two directions: a post-office status into a MAPI result, and a MAPI result
 * into a text for the caller. resultOf() is used where the post office is called, and
 * errorRecord() packs the text of errorText() into a block that the caller owns. A new status
 * needs a case in resultOf(), and a result that it newly gives needs a text in errorText().
 */
#include "MapiErrors.h"

#include <cstring>

#include "../MapiBlock.h"

namespace vlm::mapix {
namespace {

constexpr const char* kComponent = "Velmora post office";

}  // namespace

// The texts are constants: callers must not free or change them, and errorRecord() makes copies
// for that reason.
const char* errorText(HRESULT hr) {
  switch (hr) {
    case S_OK: return "The operation succeeded.";
    case MAPI_W_ERRORS_RETURNED: return "Some properties could not be returned.";
    case MAPI_W_PARTIAL_COMPLETION: return "Some of the objects could not be handled.";
    case MAPI_E_CALL_FAILED: return "The operation failed.";
    case MAPI_E_NOT_ENOUGH_MEMORY: return "Not enough memory.";
    case MAPI_E_INVALID_PARAMETER: return "A parameter is not valid.";
    case MAPI_E_INTERFACE_NOT_SUPPORTED: return "The object does not have that interface.";
    case MAPI_E_NO_ACCESS: return "The object may not be changed.";
    case MAPI_E_NO_SUPPORT: return "The post office does not support this operation.";
    case MAPI_E_BAD_CHARWIDTH: return "Wide-character texts are not supported.";
    case MAPI_E_UNKNOWN_FLAGS: return "A flag is not known.";
    case MAPI_E_INVALID_ENTRYID: return "The entry id is not valid.";
    case MAPI_E_OBJECT_DELETED: return "The object was deleted.";
    case MAPI_E_NOT_ENOUGH_DISK: return "The disk is full.";
    case MAPI_E_NOT_FOUND: return "The object or value was not found.";
    case MAPI_E_LOGON_FAILED: return "The profile or its mail user is not known.";
    case MAPI_E_USER_CANCEL: return "The user cancelled.";
    case MAPI_E_TOO_COMPLEX: return "The restriction is not supported.";
    case MAPI_E_CORRUPT_DATA: return "The message file is not readable mail.";
    case MAPI_E_TOO_BIG: return "The message is too large.";
    case MAPI_E_TABLE_TOO_BIG: return "The table has more rows than asked for.";
    case MAPI_E_INVALID_BOOKMARK: return "The bookmark is not valid.";
    case MAPI_E_COLLISION: return "A folder of that name exists.";
    case MAPI_E_NOT_INITIALIZED: return "MAPI was not initialized.";
    case MAPI_E_NO_RECIPIENTS: return "The message has no recipients.";
    case MAPI_E_SUBMITTED: return "The message was submitted already.";
    case MAPI_E_HAS_FOLDERS: return "The folder has folders.";
    case MAPI_E_HAS_MESSAGES: return "The folder has messages.";
    case MAPI_E_AMBIGUOUS_RECIP: return "A name fits several entries of the address book.";
  }
  // A code without a text of its own reads like MAPI_E_CALL_FAILED, so the answer is never null.
  return "The operation failed.";
}

HRESULT errorRecord(HRESULT hr, LPMAPIERROR* out) {
  if (!out) return MAPI_E_INVALID_PARAMETER;
  auto* record = static_cast<LPMAPIERROR>(mapi::allocateBlock(sizeof(MAPIERROR)));
  if (!record) return MAPI_E_NOT_ENOUGH_MEMORY;
  // The copies are allocated onto the record, so freeing the record frees its texts too. The added
  // byte is for the closing zero. When there is no memory for a text, its field is null and the
  // record is still handed out.
  auto copy = [&](const char* text) {
    auto* p = static_cast<char*>(mapi::allocateMore(std::strlen(text) + 1, record));
    if (p) std::strcpy(p, text);
    return p;
  };
  record->lpszError = copy(errorText(hr));
  record->lpszComponent = copy(kComponent);
  *out = record;
  return S_OK;
}

// Several statuses share one result, so the status cannot be told from it again: NoMessages and
// AttachmentNotFound both become MAPI_E_NOT_FOUND.
HRESULT resultOf(po::Status status) {
  using po::Status;
  switch (status) {
    case Status::Ok: return S_OK;
    // A missing setup, a missing post office and an unknown user all read as a failed logon to the
    // caller.
    case Status::NotConfigured:
    case Status::NoPostOffice:
    case Status::UnknownUser: return MAPI_E_LOGON_FAILED;
    case Status::UnknownRecipient: return MAPI_E_NOT_FOUND;
    case Status::AmbiguousRecipient: return MAPI_E_AMBIGUOUS_RECIP;
    case Status::NoRecipients: return MAPI_E_NO_RECIPIENTS;
    case Status::NoMessages:
    case Status::InvalidMessage:
    case Status::AttachmentNotFound: return MAPI_E_NOT_FOUND;
    case Status::TooLarge: return MAPI_E_TOO_BIG;
    case Status::DiskFull: return MAPI_E_NOT_ENOUGH_DISK;
    case Status::InvalidArgument:
    case Status::BadRecipientType: return MAPI_E_INVALID_PARAMETER;
    case Status::AttachmentOpenFailure:
    case Status::AttachmentWriteFailure:
    case Status::Failure: return MAPI_E_CALL_FAILED;
  }
  // Reached by a value outside the enum. The switch has no default case, so a compiler that checks
  // enum switches can point out a status without one.
  return MAPI_E_CALL_FAILED;
}

}  // namespace vlm::mapix
