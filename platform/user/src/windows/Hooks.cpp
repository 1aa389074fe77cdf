/*
 * Keeps each thread's hooks in a list and runs those of one kind as a chain. callHooks starts the
 * newest; its procedure goes on through CallNextHookEx, which finds its place in the list by the
 * handle. The list is thread_local and needs no lock, while the handle counter is shared by the
 * threads and so is atomic.
 */
#include "windows/Hooks.h"

#include <algorithm>
#include <atomic>
#include <vector>

#include "link/Errors.h"

namespace vlm::user {

namespace {

struct Hook {
  int id;
  HOOKPROC proc;
  HHOOK handle;
};

// Newest first.
thread_local std::vector<Hook> hooks;
std::atomic<ULONG_PTR> nextHook{0x10};

bool supported(int idHook) { return idHook == WH_CBT || idHook == WH_MSGFILTER; }

// The hook after `after` (null: the first) of the kind.
const Hook* nextOf(int idHook, HHOOK after) {
  // Without `after` the scan counts as already past it, so the first hook of the kind is the
  // answer. An `after` that is not in the list is never passed, and the answer is null.
  bool passed = after == nullptr;
  for (const Hook& h : hooks) {
    if (!passed) {
      passed = h.handle == after;
      continue;
    }
    if (h.id == idHook) return &h;
  }
  return nullptr;
}

LRESULT callFrom(int idHook, HHOOK after, int code, WPARAM wParam, LPARAM lParam) {
  const Hook* h = nextOf(idHook, after);
  if (!h) return 0;
  Hook copy = *h;  // the procedure may unhook itself
  return copy.proc(code, wParam, lParam);
}

}  // namespace

LRESULT callHooks(int idHook, int code, WPARAM wParam, LPARAM lParam) {
  return callFrom(idHook, nullptr, code, wParam, lParam);
}

}  // namespace vlm::user

using namespace vlm::user;

HHOOK WINAPI SetWindowsHookExA(int idHook, HOOKPROC lpfn, HINSTANCE, DWORD dwThreadId) {
  if (!lpfn) return fail<HHOOK>(nullptr, ERROR_INVALID_FILTER_PROC);
  if (!supported(idHook)) return fail<HHOOK>(nullptr, ERROR_INVALID_HOOK_FILTER);
  // Hooks of the calling thread only: another thread's or the desktop's
  // would run code in places that never asked for it.
  if (dwThreadId != 0 && dwThreadId != GetCurrentThreadId())
    return fail<HHOOK>(nullptr, ERROR_ACCESS_DENIED);
  // fetch_add answers the value before the addition, so 4 is added again: the first handle is
  // 0x14, the next 0x18.
  HHOOK handle = reinterpret_cast<HHOOK>(nextHook.fetch_add(4) + 4);
  hooks.insert(hooks.begin(), Hook{idHook, lpfn, handle});
  return handle;
}

BOOL WINAPI UnhookWindowsHookEx(HHOOK hhk) {
  auto it = std::find_if(hooks.begin(), hooks.end(), [&](const Hook& h) { return h.handle == hhk; });
  if (it == hooks.end()) return fail(FALSE, ERROR_INVALID_HOOK_HANDLE);
  hooks.erase(it);
  return TRUE;
}

LRESULT WINAPI CallNextHookEx(HHOOK hhk, int nCode, WPARAM wParam, LPARAM lParam) {
  auto it = std::find_if(hooks.begin(), hooks.end(), [&](const Hook& h) { return h.handle == hhk; });
  // The kind is read from the list, as the caller gives only the handle; a handle no longer there
  // ends the chain with 0.
  if (it == hooks.end()) return 0;
  return callFrom(it->id, hhk, nCode, wParam, lParam);
}

BOOL WINAPI CallMsgFilterA(LPMSG lpMsg, int nCode) {
  // With no filter set callHooks answers 0, so the message counts as not handled.
  return callHooks(WH_MSGFILTER, nCode, 0, reinterpret_cast<LPARAM>(lpMsg)) != 0;
}
