// Sending, posting and dispatching messages to windows, here and in other
// threads and processes.
#include "LinkHooks.h"
#include "LocalWindows.h"
#include "Marshal.h"
#include "MessageKinds.h"
#include "ProcessInfo.h"
#include "ServerLink.h"
#include "ThreadQueue.h"
#include "kernel/winbase.h"
#include "user/vlmdata.h"

using namespace vlm::user;

namespace {

thread_local int servingForeignSend = 0;
thread_local DWORD currentSender = 0;

LRESULT callProc(const LocalWindow& w, UINT msg, WPARAM wParam, LPARAM lParam) {
  return w.proc ? w.proc(w.hwnd(), msg, wParam, lParam) : 0;
}

// A send to a window of another thread or process, through the server.
// Answers false when the window is gone or the time ran out.
bool sendAcross(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam, int timeoutMs,
                LRESULT* result) {
  *result = 0;
  // What another thread may be given: the data of the messages the layer
  // copies, never an address of this process.
  if (carriesPointer(msg) && (!copiedAcross(msg) || (msg == WM_COPYDATA && !lParam))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  ServerLink* link = ServerLink::current();
  if (!link) return false;
  proto::Send s;
  s.hwnd = handleOf(hWnd);
  s.message = msg;
  s.wParam = wParam;
  s.lParam = lParam;
  s.payload = packParams(msg, wParam, lParam);
  bool timedOut = false;
  auto r = link->send(s, timeoutMs, &timedOut);
  if (!r || r->status != proto::kOk) return false;
  unpackAnswer(msg, wParam, lParam, r->payload);
  *result = static_cast<LRESULT>(r->result);
  return true;
}

}  // namespace

namespace vlm::user {

bool serveDeliveredSend(const proto::Deliver& d, LRESULT& result, std::string& payloadOut) {
  result = 0;
  auto w = LocalWindows::get(d.hwnd);
  if (!w || w->threadId != currentThreadId()) return true;
  ReceivedParams p(d.message, static_cast<WPARAM>(d.wParam), static_cast<LPARAM>(d.lParam),
                   d.payload);
  if (!p.deliverable()) return false;
  ++servingForeignSend;
  DWORD outerSender = currentSender;
  currentSender = d.senderPid;
  LRESULT r = 0;
  if (!serveWindowRequest(w->hwnd(), d.message, p.wParam(), &r))
    r = callProc(*w, d.message, p.wParam(), p.lParam());
  currentSender = outerSender;
  --servingForeignSend;
  payloadOut = p.answer(r);
  result = r;
  return true;
}

bool windowServedHere(uint32_t hwnd) {
  auto w = LocalWindows::get(hwnd);
  return w && w->threadId == currentThreadId();
}

void queueDeliveredPost(const proto::Deliver& d) {
  if (carriesPointer(d.message)) return;
  MSG m{};
  m.hwnd = hwndOf(d.hwnd);
  m.message = d.message;
  m.wParam = static_cast<WPARAM>(d.wParam);
  m.lParam = static_cast<LPARAM>(d.lParam);
  m.time = tickCount();
  ThreadQueue::current().post(m, d.senderPid);
}

DWORD sendingProcess() { return currentSender; }

void processLeft(uint32_t) {}

std::vector<proto::WindowInfo> windowsOfThisThread() {
  std::vector<proto::WindowInfo> out;
  for (auto& w : LocalWindows::ofThread(currentThreadId())) out.push_back(w->info());
  return out;
}

void forgetWindowsOfThisThread() {
  for (auto& w : LocalWindows::ofThread(currentThreadId())) {
    noteDestroyed(w->hwnd());
    ThreadQueue::current().forgetWindow(w->hwnd());
    LocalWindows::remove(w->handle);
  }
}

}  // namespace vlm::user

LRESULT WINAPI SendMessageA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  auto w = LocalWindows::get(hWnd);
  if (w && w->threadId == currentThreadId()) return callProc(*w, Msg, wParam, lParam);
  LRESULT r;
  sendAcross(hWnd, Msg, wParam, lParam, -1, &r);
  return r;
}

LRESULT WINAPI SendMessageTimeoutA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam, UINT,
                                   UINT uTimeout, DWORD_PTR* lpdwResult) {
  auto w = LocalWindows::get(hWnd);
  LRESULT r = 0;
  bool ok = true;
  if (w && w->threadId == currentThreadId())
    r = callProc(*w, Msg, wParam, lParam);
  else
    ok = sendAcross(hWnd, Msg, wParam, lParam,
                    uTimeout >= 0x7fffffffu ? -1 : static_cast<int>(uTimeout), &r);
  if (lpdwResult) *lpdwResult = static_cast<DWORD_PTR>(r);
  return ok ? 1 : 0;
}

BOOL WINAPI InSendMessage(void) { return servingForeignSend > 0; }

BOOL WINAPI PostMessageA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  if (!hWnd) return PostThreadMessageA(currentThreadId(), Msg, wParam, lParam);
  if (carriesPointer(Msg)) {
    SetLastError(ERROR_MESSAGE_SYNC_ONLY);
    return FALSE;
  }
  // A window of this process: straight into its thread's queue.
  if (auto w = LocalWindows::get(hWnd))
    if (ThreadQueue::postTo(w->threadId, hWnd, Msg, wParam, lParam)) return TRUE;
  ServerLink* link = ServerLink::current();
  if (!link) return FALSE;
  proto::Post p;
  p.hwnd = handleOf(hWnd);
  p.message = Msg;
  p.wParam = wParam;
  p.lParam = lParam;
  auto r = link->call(p);
  if (r && r->status == proto::kSyncOnly) SetLastError(ERROR_MESSAGE_SYNC_ONLY);
  if (r && r->status == proto::kNoWindow) SetLastError(ERROR_INVALID_WINDOW_HANDLE);
  if (r && r->status == proto::kTooLarge) SetLastError(ERROR_NOT_ENOUGH_MEMORY);
  return r && r->status == proto::kOk;
}

LRESULT WINAPI DispatchMessageA(const MSG* lpMsg) {
  if (!lpMsg) return 0;
  if (lpMsg->message == WM_TIMER && lpMsg->lParam) {
    // Only a procedure SetTimer gave this thread for that window (or the
    // thread) is called; any other lParam is a number someone posted.
    auto proc = reinterpret_cast<TIMERPROC>(lpMsg->lParam);
    if (ThreadQueue::current().hasTimer(lpMsg->hwnd, lpMsg->wParam, proc))
      proc(lpMsg->hwnd, WM_TIMER, lpMsg->wParam, tickCount());
    return 0;
  }
  auto w = LocalWindows::get(lpMsg->hwnd);
  if (!w || w->threadId != currentThreadId()) return 0;
  // A message another process posted is served as its: sendingProcess()
  // names the poster, as the server's delivery said.
  DWORD poster = ThreadQueue::current().senderOf(*lpMsg);
  DWORD outer = currentSender;
  currentSender = poster ? poster : currentProcessId();
  LRESULT r = callProc(*w, lpMsg->message, lpMsg->wParam, lpMsg->lParam);
  currentSender = outer;
  return r;
}
