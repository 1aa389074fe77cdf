// Sending, posting and dispatching messages to windows, here and in other
// threads and processes.
#include "link/LinkHooks.h"
#include "link/Marshal.h"
#include "link/MessageKinds.h"
#include "link/ProcessInfo.h"
#include "link/ServerLink.h"
#include "queue/ThreadQueue.h"
#include "remote/ServeRequests.h"
#include "link/WindowRequests.h"
#include "user/vlmdata.h"
#include "link/Errors.h"
#include "windows/Window.h"
#include "windows/WindowClasses.h"

using namespace vlm::user;

namespace {

thread_local int servingForeignSend = 0;
thread_local DWORD currentSender = 0;

// Serving a message of process `pid`: sendingProcess() names it meanwhile.
class ServingFor {
 public:
  explicit ServingFor(DWORD pid) : outer_(currentSender) { currentSender = pid; }
  ~ServingFor() { currentSender = outer_; }

 private:
  DWORD outer_;
};

// A send to a window of another thread or process, through the server.
// Answers false when the window is gone or the time ran out.
bool sendAcross(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam, int timeoutMs,
                LRESULT* result, bool serveWhileWaiting = true) {
  *result = 0;
  // What another thread may be given: the data of the messages the layer
  // copies, never an address of this process.
  if (carriesPointer(msg) && (!copiedAcross(msg) || (msg == WM_COPYDATA && !lParam)))
    return fail(false, ERROR_INVALID_PARAMETER);
  ServerLink* link = ServerLink::current();
  if (!link) return false;
  proto::Send s;
  s.hwnd = handleOf(hWnd);
  s.message = msg;
  s.wParam = wParam;
  s.lParam = lParam;
  s.payload = packParams(msg, wParam, lParam);
  bool timedOut = false;
  auto r = link->send(s, timeoutMs, &timedOut, serveWhileWaiting);
  if (!r) return false;
  if (!noteStatus(r->status)) return false;
  size_t copied = unpackAnswer(msg, wParam, lParam, r->payload);
  *result = static_cast<LRESULT>(r->result);
  // The text's length is what came into the caller's buffer, whatever the
  // other program answered: callers index their buffer with it.
  if (msg == WM_GETTEXT && (*result < 0 || static_cast<size_t>(*result) > copied))
    *result = static_cast<LRESULT>(copied);
  return true;
}

}  // namespace

namespace vlm::user {

bool serveDeliveredSend(const proto::Deliver& d, LRESULT& result, std::string& payloadOut,
                        Deferral& later) {
  result = 0;
  WindowPtr w = WindowTree::get(d.hwnd);
  if (!w || w->threadId != currentThreadId()) return true;
  ReceivedParams p(d.message, static_cast<WPARAM>(d.wParam), static_cast<LPARAM>(d.lParam),
                   d.payload);
  if (!p.deliverable()) return false;
  ++servingForeignSend;
  {
    ServingFor sender(d.senderPid);
    // The layer's own requests are served here; no window procedure sees them.
    if (d.message == WM_VLM_WINDOWS) {
      auto* data = reinterpret_cast<VlmDataParam*>(p.lParam());
      result = serveWindowRequest(static_cast<uint32_t>(p.wParam()), data->in, &data->out, later);
    } else {
      result = callWindowProc(w, d.message, p.wParam(), p.lParam());
    }
  }
  --servingForeignSend;
  payloadOut = p.answer(result);
  return true;
}

bool windowServedHere(uint32_t hwnd) {
  WindowPtr w = WindowTree::get(hwnd);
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

OwnMessages::OwnMessages() : outer_(currentSender) { currentSender = currentProcessId(); }
OwnMessages::~OwnMessages() { currentSender = outer_; }

std::vector<proto::WindowInfo> windowsOfThisThread() {
  // Parents before their children.
  std::vector<proto::WindowInfo> out;
  std::vector<WindowPtr> mine = WindowTree::ofThread(currentThreadId());
  auto depth = [](const WindowPtr& w) {
    int d = 0;
    for (WindowPtr p = WindowTree::parentOf(*w); p && d < 4096; p = WindowTree::parentOf(*p)) ++d;
    return d;
  };
  std::stable_sort(mine.begin(), mine.end(), [&](const WindowPtr& a, const WindowPtr& b) { return depth(a) < depth(b); });
  for (auto& w : mine) out.push_back(w->info());
  return out;
}

void forgetWindowsOfThisThread() {
  for (auto& w : WindowTree::ofThread(currentThreadId())) {
    ThreadQueue::current().forgetWindow(w->hwnd());
    WindowTree::remove(w);
    --w->cls->windows;
  }
}

}  // namespace vlm::user

namespace {

// A message to a window of the calling thread: its procedure, or the
// layer's own request served here. It is this process's message, even
// inside one another process sent.
LRESULT callHere(const WindowPtr& w, UINT msg, WPARAM wParam, LPARAM lParam) {
  ServingFor sender(currentProcessId());
  if (msg != WM_VLM_WINDOWS) return callWindowProc(w, msg, wParam, lParam);
  auto* data = reinterpret_cast<VlmDataParam*>(lParam);
  return data ? serveOwnWindowRequest(static_cast<uint32_t>(wParam), data->in, &data->out) : 0;
}

}  // namespace

LRESULT WINAPI SendMessageA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  if (WindowPtr w = WindowTree::own(hWnd)) return callHere(w, Msg, wParam, lParam);
  LRESULT r;
  sendAcross(hWnd, Msg, wParam, lParam, -1, &r);
  return r;
}

LRESULT WINAPI SendMessageTimeoutA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam, UINT fuFlags,
                                   UINT uTimeout, DWORD_PTR* lpdwResult) {
  LRESULT r = 0;
  bool ok = true;
  if (WindowPtr w = WindowTree::own(hWnd))
    r = callHere(w, Msg, wParam, lParam);
  else
    ok = sendAcross(hWnd, Msg, wParam, lParam,
                    uTimeout >= 0x7fffffffu ? -1 : static_cast<int>(uTimeout), &r, !(fuFlags & SMTO_BLOCK));
  if (lpdwResult) *lpdwResult = static_cast<DWORD_PTR>(r);
  return ok ? 1 : 0;
}

BOOL WINAPI InSendMessage(void) { return servingForeignSend > 0; }

BOOL WINAPI PostMessageA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  if (!hWnd) return PostThreadMessageA(currentThreadId(), Msg, wParam, lParam);
  if (carriesPointer(Msg)) return fail(FALSE, ERROR_MESSAGE_SYNC_ONLY);
  // A window of this process: straight into its thread's queue.
  if (WindowPtr w = WindowTree::get(hWnd))
    if (ThreadQueue::postTo(w->threadId, hWnd, Msg, wParam, lParam)) return TRUE;
  ServerLink* link = ServerLink::current();
  if (!link) return FALSE;
  proto::Post p;
  p.hwnd = handleOf(hWnd);
  p.message = Msg;
  p.wParam = wParam;
  p.lParam = lParam;
  auto r = link->call(p);
  return r && noteStatus(r->status);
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
  WindowPtr w = WindowTree::own(lpMsg->hwnd);
  if (!w) return 0;
  // A message another process posted is served as its: sendingProcess()
  // names the poster, as the server's delivery said.
  DWORD poster = ThreadQueue::current().senderOf(*lpMsg);
  ServingFor sender(poster ? poster : currentProcessId());
  return callWindowProc(w, lpMsg->message, lpMsg->wParam, lpMsg->lParam);
}
