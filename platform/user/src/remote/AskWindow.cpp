#include "remote/ServeRequests.h"
#include "remote/WindowRequests.h"
#include "windows/Errors.h"
#include "windows/Window.h"

namespace vlm::user {

std::optional<std::string> askWindowBytes(HWND hwnd, uint32_t op, std::string request, int timeoutMs) {
  if (WindowTree::own(hwnd)) {
    // The calling thread's own window: served at once; input is queued and
    // handled when the thread next takes its messages.
    std::string out;
    Deferral later([](LRESULT, std::string) {});
    if (!serveWindowRequest(op, request, &out, later)) return std::nullopt;
    remote::Result queued;
    if (later.taken()) out = wire::encode(queued);
    return out;
  }
  VlmDataParam p;
  p.in = std::move(request);
  DWORD_PTR served = 0;
  if (!SendMessageTimeoutA(hwnd, WM_VLM_WINDOWS, op, reinterpret_cast<LPARAM>(&p), SMTO_NORMAL,
                           timeoutMs < 0 ? 0xFFFFFFFFu : static_cast<UINT>(timeoutMs), &served))
    return std::nullopt;
  if (served != 1) return fail<std::optional<std::string>>(std::nullopt, ERROR_INVALID_WINDOW_HANDLE);
  return std::move(p.out);
}

}  // namespace vlm::user
