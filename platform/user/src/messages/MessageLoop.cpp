// GetMessage, PeekMessage and posting, over the calling thread's queue, in
// the order messages come: messages sent to the thread are served (never
// returned), then posted messages, input (made into messages as it is
// taken), WM_QUIT, WM_PAINT for windows with an update region, timers.
#include "input/Input.h"
#include "kernel/winbase.h"
#include "link/MessageKinds.h"
#include "link/ProcessInfo.h"
#include "messages/MessageFilter.h"
#include "paint/Paint.h"
#include "queue/ThreadQueue.h"
#include "user/winuser.h"
#include "windows/Window.h"

namespace vlm::user {

bool MessageFilter::acceptsMessage(UINT message) const {
  if (min == 0 && max == 0) return true;
  return message >= min && message <= max;
}

bool MessageFilter::accepts(const MSG& m) const {
  if (hwnd == reinterpret_cast<HWND>(-1)) {
    if (m.hwnd) return false;
  } else if (hwnd && m.hwnd != hwnd && !isSelfOrDescendant(handleOf(hwnd), handleOf(m.hwnd))) {
    return false;  // a window's messages include those of its children
  }
  return acceptsMessage(m.message);
}

namespace {

thread_local DWORD lastMessageTime = 0;

bool takeInput(ThreadQueue& q, MSG* out, const ThreadQueue::Accept& accept, bool remove) {
  for (;;) {
    if (q.takeInputMessage(out, accept, remove)) {
      if (remove) noteInputTaken(*out);
      return true;
    }
    // The next event becomes messages now: hit testing and what goes with
    // a press (activation, the cursor, the parent's notice) happen as it
    // is taken, against the windows as they are.
    InputEvent e;
    if (!q.nextInputEvent(&e)) return false;
    std::vector<MSG> made;
    messagesOfInput(e, made);
    q.addInputMessages(made);
  }
}

bool peek(MSG* out, const MessageFilter& f, bool remove) {
  ThreadQueue& q = ThreadQueue::current();
  q.serveSources();
  // Input the thread has fully handled is answered now (the test driver
  // waits for it).
  q.runFinishedInput();
  auto accept = [&f](const MSG& m) { return f.accepts(m); };
  if (q.takePosted(out, accept, remove)) return true;
  if (takeInput(q, out, accept, remove)) return true;
  if (q.takeQuit(out, remove)) return true;
  if (f.acceptsMessage(WM_PAINT) && takePaint(out, accept)) return true;
  if (q.takeTimer(out, accept, remove)) return true;
  // Nothing to do now: the display shows what was painted.
  q.idle();
  return false;
}

}  // namespace

}  // namespace vlm::user

using namespace vlm::user;

BOOL WINAPI GetMessageA(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax) {
  if (!lpMsg) return -1;
  MessageFilter f{hWnd, wMsgFilterMin, wMsgFilterMax};
  while (!peek(lpMsg, f, true)) ThreadQueue::current().wait(-1);
  lastMessageTime = lpMsg->time;
  return lpMsg->message == WM_QUIT ? FALSE : TRUE;
}

BOOL WINAPI PeekMessageA(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax,
                         UINT wRemoveMsg) {
  if (!lpMsg) return FALSE;
  bool found = peek(lpMsg, MessageFilter{hWnd, wMsgFilterMin, wMsgFilterMax}, (wRemoveMsg & PM_REMOVE) != 0);
  if (found) lastMessageTime = lpMsg->time;
  return found ? TRUE : FALSE;
}

BOOL WINAPI WaitMessage(void) {
  ThreadQueue::current().wait(-1);
  return TRUE;
}

BOOL WINAPI GetInputState(void) { return ThreadQueue::current().hasInput() ? TRUE : FALSE; }

BOOL WINAPI PostThreadMessageA(DWORD idThread, UINT Msg, WPARAM wParam, LPARAM lParam) {
  if (carriesPointer(Msg)) {
    SetLastError(ERROR_MESSAGE_SYNC_ONLY);
    return FALSE;
  }
  return ThreadQueue::postTo(idThread, nullptr, Msg, wParam, lParam) ? TRUE : FALSE;
}

void WINAPI PostQuitMessage(int nExitCode) { ThreadQueue::current().postQuit(nExitCode); }

DWORD WINAPI GetMessageTime(void) { return lastMessageTime; }

UINT_PTR WINAPI SetTimer(HWND hWnd, UINT_PTR nIDEvent, UINT uElapse, TIMERPROC lpTimerFunc) {
  return ThreadQueue::current().setTimer(hWnd, nIDEvent, uElapse, lpTimerFunc);
}

BOOL WINAPI KillTimer(HWND hWnd, UINT_PTR uIDEvent) {
  return ThreadQueue::current().killTimer(hWnd, uIDEvent) ? TRUE : FALSE;
}
