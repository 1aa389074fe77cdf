// The message queue of one thread: posted messages, the quit flag, timers,
// and the wake-up descriptor that a blocked GetMessage waits on. Other
// threads of the process post into it; messages of other processes arrive
// through the thread's link to the desktop server, which the queue asks to
// serve while it looks for work and waits.
#pragma once

#include <poll.h>

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "user/winuser.h"

namespace vlm::user {

struct MessageFilter {
  HWND hwnd = nullptr;  // null: any; (HWND)-1: thread messages only; else the
                        // window's and its descendants'
  UINT min = 0, max = 0;
  bool accepts(const MSG& m) const;
};

struct Timer {
  HWND hwnd;
  UINT_PTR id;
  UINT interval;
  DWORD due;
  TIMERPROC proc;
};

class ThreadQueue {
 public:
  // The calling thread's queue, made on first use.
  static ThreadQueue& current();
  // The queue of another thread of this process, if it has one.
  static std::shared_ptr<ThreadQueue> find(DWORD threadId);
  // Posts a message, stamped with the time, into the queue of a thread of this
  // process (the calling thread's made on first use); false when that other
  // thread has no queue.
  static bool postTo(DWORD threadId, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

  ThreadQueue();
  ~ThreadQueue();
  DWORD threadId() const { return threadId_; }

  // Thread-safe: any thread may post. `sender`: the posting process when it
  // is another (from the server's delivery), else 0 for this one.
  void post(const MSG& m, DWORD sender = 0);
  // The process that posted the message last taken from the queue, if it is
  // `m` (0 for this process, or another message).
  DWORD senderOf(const MSG& m) const;
  void postQuit(int exitCode);
  void wake();

  // Owner thread only. Finds the next message for the filter: incoming sent
  // messages are served first (never returned), then posted messages, then
  // WM_QUIT, then due timers. Answers false when none is there now.
  bool peek(MSG* out, const MessageFilter& f, bool remove);
  // Blocks until a message for the filter is there (served sends return too).
  bool get(MSG* out, const MessageFilter& f);
  // Blocks until something arrives or timeoutMs passes (-1: no limit).
  void wait(int timeoutMs);

  UINT_PTR setTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc);
  bool killTimer(HWND hwnd, UINT_PTR id);
  // Whether this thread has the timer `id` of the window (or of the thread,
  // hwnd null) with that procedure.
  bool hasTimer(HWND hwnd, UINT_PTR id, TIMERPROC proc) const;
  // Drops the timers and posted messages of a window that is destroyed.
  void forgetWindow(HWND hwnd);

  // Work that arrives from outside the thread (the server link and its
  // direct channels): the descriptors to wait on, the news of which of them
  // became readable, and a call that serves what has arrived. Set by the link.
  struct External {
    std::function<void(std::vector<pollfd>&)> addFds;
    std::function<void(const pollfd* fds, size_t n)> ready;
    std::function<void()> serve;
  };
  void setExternal(External e) { external_ = std::move(e); }

 private:
  bool takePosted(MSG* out, const MessageFilter& f, bool remove);
  bool takeTimer(MSG* out, const MessageFilter& f, bool remove);
  int msUntilNextTimer() const;
  void serveExternal();

  DWORD threadId_;
  int wakeFd_ = -1;
  std::mutex mu_;
  struct Posted {
    MSG msg;
    DWORD sender;
  };
  std::deque<Posted> posted_;
  Posted lastTaken_{};
  bool quit_ = false;
  int quitCode_ = 0;
  std::vector<Timer> timers_;
  UINT_PTR nextTimerId_ = 0x7FF0;  // ids for timers without a window
  External external_;
};

}  // namespace vlm::user
