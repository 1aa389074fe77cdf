// The message queue of one thread: what waits for it, and the wait on its
// sources. Posted messages, the quit flag, input (mouse and keys from the
// display or injected by the test driver), timers, and the sources of work
// from outside the thread (its link to the desktop server and direct
// channels, the display's connection), waited on at once with the wake-up
// other threads post through. The message loop (messages/) takes from it in
// the order messages come.
#pragma once

#include <poll.h>

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "queue/InputEvent.h"
#include "user/winuser.h"

namespace vlm::user {

struct Timer {
  HWND hwnd;
  UINT_PTR id;
  UINT interval;
  DWORD due;
  TIMERPROC proc;
};

// Work that comes from outside the thread: the server link and its direct
// channels, the display's connection.
class QueueSource {
 public:
  virtual ~QueueSource() = default;
  // The descriptors to wait on.
  virtual void addFds(std::vector<pollfd>& fds) = 0;
  // What the wait found on the descriptors it added.
  virtual void ready(const pollfd* fds, size_t n) = 0;
  // Serves what has arrived, without blocking.
  virtual void serve() = 0;
  // Whether it holds work already read (the wait must not block then).
  virtual bool pending() const { return false; }
  // How long the wait may last before serve() has work to do by itself
  // (a retry that falls due); -1 when none will.
  virtual int timeoutMs() const { return -1; }
  // Called when the thread finds nothing to do (the display shows what was
  // painted).
  virtual void idle() {}
};

class ThreadQueue {
 public:
  using Accept = std::function<bool(const MSG&)>;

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
  void postQuit(int exitCode);
  // Runs `call` in the owner thread once it takes from its posted messages
  // past this point: after what was posted before has been taken and
  // handled (the test driver's answer after a command it caused).
  void postCall(std::function<void()> call);
  void wake();
  // Thread-safe: input for the thread's windows. `done` runs once the
  // thread has taken it and handled the messages it made (when the thread
  // next looks for a message).
  void postInput(std::vector<InputEvent> events, std::function<void()> done = {});
  // The process that posted the message last taken from the queue, if it is
  // `m` (0 for this process, or another message).
  DWORD senderOf(const MSG& m) const;

  // The owner thread's taking, step by step (the message loop keeps the
  // order). Serves what the sources have brought; runs what waits for input
  // the thread has handled.
  void serveSources();
  void runFinishedInput();
  bool takePosted(MSG* out, const Accept& accept, bool remove);
  // Messages made of input, in order; and the next event to make some of.
  bool takeInputMessage(MSG* out, const Accept& accept, bool remove);
  bool nextInputEvent(InputEvent* e);
  void addInputMessages(const std::vector<MSG>& made);
  bool takeQuit(MSG* out, bool remove);
  bool takeTimer(MSG* out, const Accept& accept, bool remove);
  // Nothing to take: the sources' idle work.
  void idle();
  // Blocks until something arrives or timeoutMs passes (-1: no limit).
  void wait(int timeoutMs);
  // Whether input is waiting (GetInputState).
  bool hasInput() const;

  void addSource(std::shared_ptr<QueueSource> s);
  void removeSource(const QueueSource* s);

  UINT_PTR setTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc);
  bool killTimer(HWND hwnd, UINT_PTR id);
  // Whether this thread has the timer `id` of the window (or of the thread,
  // hwnd null) with that procedure.
  bool hasTimer(HWND hwnd, UINT_PTR id, TIMERPROC proc) const;
  // Drops the timers, posted messages and input messages of a window that
  // is destroyed.
  void forgetWindow(HWND hwnd);

 private:
  struct Posted {
    MSG msg;
    DWORD sender;
    std::function<void()> call;  // postCall's, instead of a message
  };
  struct InputBatch {
    std::deque<InputEvent> events;
    std::function<void()> done;
  };
  int msUntilNextTimer() const;
  // A batch whose events are all made into messages, all taken, is done.
  void finishInput();

  DWORD threadId_;
  int wakeFd_ = -1;
  mutable std::mutex mu_;
  std::deque<Posted> posted_;
  Posted lastTaken_{};
  bool quit_ = false;
  int quitCode_ = 0;
  std::deque<InputBatch> input_;    // events not yet made into messages
  std::deque<MSG> inputMessages_;   // messages made of input, not yet taken
  std::vector<std::function<void()>> finished_;  // batches fully taken
  std::vector<Timer> timers_;
  UINT_PTR nextTimerId_ = 0x7FF0;  // ids for timers without a window
  std::vector<std::shared_ptr<QueueSource>> sources_;
};

}  // namespace vlm::user
