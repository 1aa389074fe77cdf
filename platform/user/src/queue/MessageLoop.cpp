// GetMessage, PeekMessage, DispatchMessage and posting, over the calling
// thread's queue.
#include "link/MessageKinds.h"
#include "link/ProcessInfo.h"
#include "queue/ThreadQueue.h"
#include "kernel/winbase.h"
#include "user/winuser.h"

using namespace vlm::user;

namespace {

thread_local DWORD lastMessageTime = 0;

MessageFilter filterOf(HWND hWnd, UINT min, UINT max) { return MessageFilter{hWnd, min, max}; }

}  // namespace

// The result has three values: -1 for a null `lpMsg`, 0 for WM_QUIT and 1 for other messages, so a
// loop that tests for nonzero goes on after -1.
BOOL WINAPI GetMessageA(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax) {
  if (!lpMsg) return -1;
  ThreadQueue::current().get(lpMsg, filterOf(hWnd, wMsgFilterMin, wMsgFilterMax));
  lastMessageTime = lpMsg->time;
  return lpMsg->message == WM_QUIT ? FALSE : TRUE;
}

BOOL WINAPI PeekMessageA(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax,
                         UINT wRemoveMsg) {
  if (!lpMsg) return FALSE;
  bool found = ThreadQueue::current().peek(lpMsg, filterOf(hWnd, wMsgFilterMin, wMsgFilterMax),
                                           (wRemoveMsg & PM_REMOVE) != 0);
  // The time is noted even when PM_REMOVE is not set and the message stays queued.
  if (found) lastMessageTime = lpMsg->time;
  return found ? TRUE : FALSE;
}

BOOL WINAPI WaitMessage(void) {
  // There is no time limit, yet a due timer, a source or a wake from another thread ends the wait,
  // so a return does not promise a message.
  ThreadQueue::current().wait(-1);
  return TRUE;
}

BOOL WINAPI PostThreadMessageA(DWORD idThread, UINT Msg, WPARAM wParam, LPARAM lParam) {
  // The sender does not wait for a posted message, so memory its parameters point to might be gone
  // by the time it is handled.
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

BOOL WINAPI GetInputState(void) { return ThreadQueue::current().hasInput() ? TRUE : FALSE; }

BOOL WINAPI KillTimer(HWND hWnd, UINT_PTR uIDEvent) {
  return ThreadQueue::current().killTimer(hWnd, uIDEvent) ? TRUE : FALSE;
}
