/*
 * Holds each thread's message queue: posted messages, a pending quit and timers. Any thread can
 * post through postTo() or post(), which add under a mutex and then signal an eventfd that wakes
 * the owner from poll(). The owner takes messages with peek() or get(), which first let the
 * external source, such as a server link, bring in what has arrived, then look at posted messages,
 * the quit flag and timers in that order. wait() polls the eventfd together with the external
 * descriptors and hands their results on for the next serve.
 */
#include "ThreadQueue.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <map>

#include "LocalWindows.h"
#include "ProcessInfo.h"
#include "kernel/desktop.h"

namespace vlm::user {

namespace {

std::mutex registryMu;
// Never destroyed, so queues that end while the process exits can still reach it. The weak
// pointers keep the registry from holding an ended thread's queue alive.
std::map<DWORD, std::weak_ptr<ThreadQueue>>& registry() {
  static auto* r = new std::map<DWORD, std::weak_ptr<ThreadQueue>>;
  return *r;
}

// Signed difference of two tick counts, safe across the 32-bit wrap.
int ticksUntil(DWORD due, DWORD now) { return static_cast<int>(due - now); }

}  // namespace

// A null hwnd accepts any window, and -1 only messages without one. The range is inclusive, and 0
// to 0 means no limit.
bool MessageFilter::accepts(const MSG& m) const {
  if (hwnd == reinterpret_cast<HWND>(-1)) {
    if (m.hwnd) return false;
  } else if (hwnd && m.hwnd != hwnd &&
             !isSelfOrDescendant(handleOf(hwnd), handleOf(m.hwnd))) {
    return false;  // a window's messages include those of its children
  }
  if (min == 0 && max == 0) return true;
  return m.message >= min && m.message <= max;
}

ThreadQueue& ThreadQueue::current() {
  static thread_local std::shared_ptr<ThreadQueue> mine;
  if (!mine) {
    mine = std::make_shared<ThreadQueue>();
    std::lock_guard lock(registryMu);
    registry()[mine->threadId()] = mine;
  }
  return *mine;
}

std::shared_ptr<ThreadQueue> ThreadQueue::find(DWORD threadId) {
  std::lock_guard lock(registryMu);
  auto it = registry().find(threadId);
  return it == registry().end() ? nullptr : it->second.lock();
}

// Creates the queue when posting to the calling thread, but fails for another thread that has none
// yet. The shared pointer keeps the other queue alive until the post is done.
bool ThreadQueue::postTo(DWORD threadId, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto other = threadId == currentThreadId() ? nullptr : find(threadId);
  ThreadQueue* target = other ? other.get() : threadId == currentThreadId() ? &current() : nullptr;
  if (!target) return false;
  MSG m{};
  m.hwnd = hwnd;
  m.message = message;
  m.wParam = wParam;
  m.lParam = lParam;
  m.time = tickCount();
  target->post(m);
  return true;
}

ThreadQueue::ThreadQueue() : threadId_(currentThreadId()) {
  wakeFd_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
}

ThreadQueue::~ThreadQueue() {
  {
    std::lock_guard lock(registryMu);
    auto it = registry().find(threadId_);
    // The system may have given the thread id to a new thread whose queue is now registered; that
    // live entry must stay.
    if (it != registry().end() && it->second.expired()) registry().erase(it);
  }
  if (wakeFd_ >= 0) ::close(wakeFd_);
}

// The eventfd keeps a count, so a wake that comes before the owner polls isn't lost, and several
// wakes are cleared by one read.
void ThreadQueue::wake() {
  uint64_t one = 1;
  [[maybe_unused]] ssize_t n = ::write(wakeFd_, &one, sizeof one);
}

void ThreadQueue::post(const MSG& m, DWORD sender) {
  {
    std::lock_guard lock(mu_);
    posted_.push_back(Posted{m, sender});
  }
  wake();
}

// Knows only the last posted message that was removed, recognised by its fields; for others it
// returns 0.
DWORD ThreadQueue::senderOf(const MSG& m) const {
  const MSG& t = lastTaken_.msg;
  bool same = t.hwnd == m.hwnd && t.message == m.message && t.wParam == m.wParam &&
              t.lParam == m.lParam && t.time == m.time;
  return same ? lastTaken_.sender : 0;
}

void ThreadQueue::postQuit(int exitCode) {
  {
    std::lock_guard lock(mu_);
    quit_ = true;
    quitCode_ = exitCode;
  }
  wake();
}

bool ThreadQueue::takePosted(MSG* out, const MessageFilter& f, bool remove) {
  std::lock_guard lock(mu_);
  for (auto it = posted_.begin(); it != posted_.end(); ++it) {
    if (!f.accepts(it->msg)) continue;
    *out = it->msg;
    if (remove) {
      lastTaken_ = *it;
      posted_.erase(it);
    }
    return true;
  }
  // The quit is a flag and not a queued message, so it comes after the posted messages the filter
  // accepts. It ignores the filter itself and stays set until taken with remove.
  if (quit_) {
    *out = MSG{};
    out->message = WM_QUIT;
    out->wParam = static_cast<WPARAM>(quitCode_);
    out->time = tickCount();
    if (remove) quit_ = false;
    return true;
  }
  return false;
}

bool ThreadQueue::takeTimer(MSG* out, const MessageFilter& f, bool remove) {
  DWORD now = tickCount();
  for (auto& t : timers_) {
    // The signed difference survives the wrap: due 5 with now 0xFFFFFFFB gives 10, so the timer
    // isn't due yet.
    if (ticksUntil(t.due, now) > 0) continue;
    MSG m{};
    m.hwnd = t.hwnd;
    m.message = WM_TIMER;
    m.wParam = t.id;
    m.lParam = reinterpret_cast<LPARAM>(t.proc);
    m.time = now;
    if (!f.accepts(m)) continue;
    *out = m;
    // Missed intervals are not made up: one WM_TIMER, then a full interval.
    if (remove) t.due = now + t.interval;
    return true;
  }
  return false;
}

// Returns -1 without timers and 0 when one is overdue, values that poll() takes as no limit and no
// wait.
int ThreadQueue::msUntilNextTimer() const {
  if (timers_.empty()) return -1;
  DWORD now = tickCount();
  int best = -1;
  for (const auto& t : timers_) {
    int left = std::max(0, ticksUntil(t.due, now));
    if (best < 0 || left < best) best = left;
  }
  return best;
}

void ThreadQueue::serveExternal() {
  // The call may replace external_ (a forked child drops its parent's link).
  if (auto serve = external_.serve) serve();
}

bool ThreadQueue::peek(MSG* out, const MessageFilter& f, bool remove) {
  serveExternal();
  if (takePosted(out, f, remove)) return true;
  return takeTimer(out, f, remove);
}

// Blocks until a message passes the filter and returns true for WM_QUIT as well, so the caller has
// to look for it.
bool ThreadQueue::get(MSG* out, const MessageFilter& f) {
  for (;;) {
    if (peek(out, f, true)) return true;
    wait(-1);
  }
}

void ThreadQueue::wait(int timeoutMs) {
  int timerMs = msUntilNextTimer();
  // Timers count clock ticks, which a test clock scale speeds up.
  if (timerMs > 0) timerMs = std::max(1, static_cast<int>(timerMs / vlm::timeScale()));
  if (timerMs >= 0 && (timeoutMs < 0 || timerMs < timeoutMs)) timeoutMs = timerMs;
  // The wake descriptor must stay first: the code below reads slot 0 as its own and passes the
  // rest to the external source.
  std::vector<pollfd> fds{{wakeFd_, POLLIN, 0}};
  if (external_.addFds) external_.addFds(fds);
  if (::poll(fds.data(), fds.size(), timeoutMs) <= 0) return;
  if (fds[0].revents & POLLIN) {
    uint64_t count;
    [[maybe_unused]] ssize_t r = ::read(wakeFd_, &count, sizeof count);
  }
  if (fds.size() > 1 && external_.ready) external_.ready(fds.data() + 1, fds.size() - 1);
}

// Setting an existing timer again replaces its interval, due time and procedure. An elapse of 0
// counts as 1, and a window's timer returns 1 instead of its id.
UINT_PTR ThreadQueue::setTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc) {
  if (!hwnd) {
    // A timer without a window: a new id unless the caller names one of its own.
    auto own = std::find_if(timers_.begin(), timers_.end(),
                            [&](const Timer& t) { return !t.hwnd && t.id == id; });
    if (id == 0 || own == timers_.end()) id = ++nextTimerId_;
  }
  DWORD due = tickCount() + std::max<UINT>(elapse, 1);
  for (auto& t : timers_) {
    if (t.hwnd == hwnd && t.id == id) {
      t.interval = std::max<UINT>(elapse, 1);
      t.due = due;
      t.proc = proc;
      return hwnd ? 1 : id;
    }
  }
  timers_.push_back(Timer{hwnd, id, std::max<UINT>(elapse, 1), due, proc});
  return hwnd ? 1 : id;
}

// Timer messages are made only when taken, so no WM_TIMER from takeTimer() is left behind in
// posted_.
bool ThreadQueue::killTimer(HWND hwnd, UINT_PTR id) {
  auto it = std::find_if(timers_.begin(), timers_.end(),
                         [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
  if (it == timers_.end()) return false;
  timers_.erase(it);
  return true;
}

// The procedure must match too, so one that setTimer() has since replaced no longer passes.
bool ThreadQueue::hasTimer(HWND hwnd, UINT_PTR id, TIMERPROC proc) const {
  return std::any_of(timers_.begin(), timers_.end(), [&](const Timer& t) {
    return t.hwnd == hwnd && t.id == id && t.proc == proc;
  });
}

// Timers are used without mu_ throughout, so this must run on the queue's own thread; the lock is
// for posted_, which other threads add to.
void ThreadQueue::forgetWindow(HWND hwnd) {
  timers_.erase(std::remove_if(timers_.begin(), timers_.end(),
                               [&](const Timer& t) { return t.hwnd == hwnd; }),
                timers_.end());
  std::lock_guard lock(mu_);
  posted_.erase(std::remove_if(posted_.begin(), posted_.end(),
                               [&](const Posted& p) { return p.msg.hwnd == hwnd; }),
                posted_.end());
}

}  // namespace vlm::user
