/*
 * Sends request bytes to a window in a WM_VLM_WINDOWS message and returns the bytes its procedure
 * left in the same parameter block.
 */
#include "link/WindowRequests.h"
#include "link/Errors.h"

namespace vlm::user {

std::optional<std::string> askWindowBytes(HWND hwnd, uint32_t op, std::string request, int timeoutMs) {
  VlmDataParam p;
  p.in = std::move(request);
  DWORD_PTR served = 0;
  if (!SendMessageTimeoutA(hwnd, WM_VLM_WINDOWS, op, reinterpret_cast<LPARAM>(&p), SMTO_NORMAL,
                           timeoutMs < 0 ? 0xFFFFFFFFu : static_cast<UINT>(timeoutMs), &served))
    return std::nullopt;
  // Only a result of 1 means the request was served.
  if (served != 1) return fail<std::optional<std::string>>(std::nullopt, ERROR_INVALID_WINDOW_HANDLE);
  return std::move(p.out);
}

}  // namespace vlm::user
