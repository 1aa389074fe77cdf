// Sending, posting and dispatching messages to windows, here and in other
// threads and processes.
#include "LinkHooks.h"
#include "LocalWindows.h"
#include "Marshal.h"
#include "ProcessInfo.h"
#include "ServerLink.h"
#include "ThreadQueue.h"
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

LRESULT serveDeliveredSend(const proto::Deliver& d, std::string& payloadOut) {
  auto w = LocalWindows::get(d.hwnd);
  if (!w || w->threadId != currentThreadId()) return 0;
  ReceivedParams p(d.message, static_cast<WPARAM>(d.wParam), static_cast<LPARAM>(d.lParam),
                   d.payload);
  ++servingForeignSend;
  DWORD outerSender = currentSender;
  currentSender = d.senderPid;
  LRESULT r = 0;
  if (!serveWindowRequest(w->hwnd(), d.message, p.wParam(), &r))
    r = callProc(*w, d.message, p.wParam(), p.lParam());
  currentSender = outerSender;
  --servingForeignSend;
  payloadOut = p.answer(r);
  return r;
}

bool windowServedHere(uint32_t hwnd) {
  auto w = LocalWindows::get(hwnd);
  return w && w->threadId == currentThreadId();
}

void queueDeliveredPost(const proto::Deliver& d) {
  MSG m{};
  m.hwnd = hwndOf(d.hwnd);
  m.message = d.message;
  m.wParam = static_cast<WPARAM>(d.wParam);
  m.lParam = static_cast<LPARAM>(d.lParam);
  m.time = tickCount();
  ThreadQueue::current().post(m);
}

DWORD sendingProcess() { return currentSender; }

std::vector<proto::WindowInfo> windowsOfThisThread() {
  std::vector<proto::WindowInfo> out;
  for (auto& w : LocalWindows::ofThread(currentThreadId())) out.push_back(w->info());
  return out;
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
  auto r = link->call<proto::Post, proto::Status>(p);
  return r && r->status == proto::kOk;
}

LRESULT WINAPI DispatchMessageA(const MSG* lpMsg) {
  if (!lpMsg) return 0;
  if (lpMsg->message == WM_TIMER && lpMsg->lParam) {
    reinterpret_cast<TIMERPROC>(lpMsg->lParam)(lpMsg->hwnd, WM_TIMER, lpMsg->wParam, tickCount());
    return 0;
  }
  auto w = LocalWindows::get(lpMsg->hwnd);
  if (!w || w->threadId != currentThreadId()) return 0;
  return callProc(*w, lpMsg->message, lpMsg->wParam, lpMsg->lParam);
}
