/*
 * Maps desktop-server statuses to Win32 error codes; several statuses share one code, so the
 * mapping cannot be reversed.
 */
#include "link/Errors.h"

#include "link/Protocol.h"

namespace vlm::user {

DWORD errorOfStatus(uint32_t status) {
  switch (status) {
    case proto::kOk: return ERROR_SUCCESS;
    case proto::kNoWindow:
    case proto::kTargetGone:
    case proto::kHandleTaken: return ERROR_INVALID_WINDOW_HANDLE;
    case proto::kNotOwner: return ERROR_ACCESS_DENIED;
    case proto::kNotFound: return ERROR_NOT_FOUND;
    case proto::kTooLarge: return ERROR_NOT_ENOUGH_MEMORY;
    case proto::kSyncOnly: return ERROR_MESSAGE_SYNC_ONLY;
    case proto::kExists: return ERROR_ALREADY_EXISTS;
    case proto::kNotOpen: return ERROR_CLIPBOARD_NOT_OPEN;
    case proto::kBusy: return ERROR_ACCESS_DENIED;
    case proto::kBadParent:
    case proto::kBadRequest:
    // A status without a case of its own also ends here.
    default: return ERROR_INVALID_PARAMETER;
  }
}

bool noteStatus(uint32_t status) {
  // Success leaves the thread's last error as it was, so callers must go by the returned bool.
  if (status == proto::kOk) return true;
  SetLastError(errorOfStatus(status));
  return false;
}

}  // namespace vlm::user
