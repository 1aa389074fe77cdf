/*
 * Holds what waits for one thread and lets that thread take it step by step. Any thread may add
 * posted messages, calls, input and the quit flag under `mu_`, then write to an eventfd that ends
 * the owner's poll; timers and sources belong to the owner. Input goes through stages:
 * nextInputEvent hands out an event, addInputMessages stores the messages made of it,
 * takeInputMessage gives them out, and finishInput passes the batch's callback on to
 * runFinishedInput. The wait covers the eventfd, the sources' descriptors and the nearest timer
 * together.
 */
#include "queue/ThreadQueue.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <map>

#include "kernel/desktop.h"
#include "kernel/winbase.h"

namespace vlm::user {

namespace {

std::mutex registryMu;
// Weak pointers let the registry find a queue without keeping it alive after its thread has ended.
std::map<DWORD, std::weak_ptr<ThreadQueue>>& registry() {
  static auto* r = new std::map<DWORD, std::weak_ptr<ThreadQueue>>;
  return *r;
}

// Signed difference of two tick counts, safe across the 32-bit wrap.
int ticksUntil(DWORD due, DWORD now) { return static_cast<int>(due - now); }

}  // namespace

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

bool ThreadQueue::postTo(DWORD threadId, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto other = threadId == GetCurrentThreadId() ? nullptr : find(threadId);
  ThreadQueue* target = other ? other.get() : threadId == GetCurrentThreadId() ? &current() : nullptr;
  if (!target) return false;
  MSG m{};
  m.hwnd = hwnd;
  m.message = message;
  m.wParam = wParam;
  m.lParam = lParam;
  m.time = GetTickCount();
  target->post(m);
  return true;
}

ThreadQueue::ThreadQueue() : threadId_(GetCurrentThreadId()) {
  wakeFd_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
}

ThreadQueue::~ThreadQueue() {
  {
    std::lock_guard lock(registryMu);
    auto it = registry().find(threadId_);
    // The entry is dropped only if expired; a live one belongs to a newer queue registered under
    // the same thread id.
    if (it != registry().end() && it->second.expired()) registry().erase(it);
  }
  if (wakeFd_ >= 0) ::close(wakeFd_);
}

void ThreadQueue::wake() {
  uint64_t one = 1;
  // Writes add up in the counter, so several wakes before the owner looks are cleared by one read.
  [[maybe_unused]] ssize_t n = ::write(wakeFd_, &one, sizeof one);
}

void ThreadQueue::post(const MSG& m, DWORD sender) {
  {
    std::lock_guard lock(mu_);
    posted_.push_back(Posted{m, sender, {}});
  }
  wake();
}

void ThreadQueue::postQuit(int exitCode) {
  {
    std::lock_guard lock(mu_);
    quit_ = true;
    quitCode_ = exitCode;
  }
  wake();
}

void ThreadQueue::postCall(std::function<void()> call) {
  {
    std::lock_guard lock(mu_);
    posted_.push_back(Posted{MSG{}, 0, std::move(call)});
  }
  wake();
}

void ThreadQueue::postInput(std::vector<InputEvent> events, std::function<void()> done) {
  {
    std::lock_guard lock(mu_);
    input_.push_back(InputBatch{{events.begin(), events.end()}, std::move(done)});
  }
  wake();
}

DWORD ThreadQueue::senderOf(const MSG& m) const {
  std::lock_guard lock(mu_);
  const MSG& t = lastTaken_.msg;
  bool same = t.hwnd == m.hwnd && t.message == m.message && t.wParam == m.wParam &&
              t.lParam == m.lParam && t.time == m.time;
  return same ? lastTaken_.sender : 0;
}

bool ThreadQueue::takePosted(MSG* out, const Accept& accept, bool remove) {
  std::vector<std::function<void()>> calls;
  bool found = false;
  {
    std::lock_guard lock(mu_);
    for (auto it = posted_.begin(); it != posted_.end();) {
      if (it->call) {
        // Reached only once everything posted before it was taken.
        if (remove && it == posted_.begin()) {
          calls.push_back(std::move(it->call));
          it = posted_.erase(it);
        } else {
          ++it;
        }
        continue;
      }
      if (!accept(it->msg)) {
        ++it;
        continue;
      }
      *out = it->msg;
      if (remove) {
        lastTaken_ = *it;
        posted_.erase(it);
      }
      found = true;
      break;
    }
  }
  // Run after the lock is released, since a call may post to this queue and `mu_` is not
  // recursive.
  for (auto& c : calls) c();
  return found;
}

bool ThreadQueue::takeInputMessage(MSG* out, const Accept& accept, bool remove) {
  for (auto it = inputMessages_.begin(); it != inputMessages_.end(); ++it) {
    if (!accept(*it)) continue;
    *out = *it;
    if (remove) {
      inputMessages_.erase(it);
      finishInput();
    }
    return true;
  }
  return false;
}

bool ThreadQueue::nextInputEvent(InputEvent* e) {
  std::lock_guard lock(mu_);
  // Batches made into messages already wait in finishInput for their last
  // message to be taken.
  for (auto& batch : input_) {
    if (batch.events.empty()) continue;
    *e = batch.events.front();
    batch.events.pop_front();
    return true;
  }
  return false;
}

void ThreadQueue::addInputMessages(const std::vector<MSG>& made) {
  inputMessages_.insert(inputMessages_.end(), made.begin(), made.end());
  // Needed even when `made` is empty: an event that gives no message may have been the last of its
  // batch.
  finishInput();
}

void ThreadQueue::finishInput() {
  // Take a press that makes one message: nextInputEvent leaves its batch empty, but the batch
  // waits while the message is untaken. Taking the message moves `done` to `finished_` rather than
  // running it, as the message has yet to be handled.
  if (!inputMessages_.empty()) return;
  std::lock_guard lock(mu_);
  while (!input_.empty() && input_.front().events.empty()) {
    if (input_.front().done) finished_.push_back(std::move(input_.front().done));
    input_.pop_front();
  }
}

bool ThreadQueue::hasInput() const {
  std::lock_guard lock(mu_);
  if (!inputMessages_.empty()) return true;
  for (const auto& b : input_)
    if (!b.events.empty()) return true;
  return false;
}

// WM_QUIT is built from the flag and no filter applies. Removing it clears the flag, so two
// postQuit calls before that give one message with the later code.
bool ThreadQueue::takeQuit(MSG* out, bool remove) {
  std::lock_guard lock(mu_);
  if (!quit_) return false;
  *out = MSG{};
  out->message = WM_QUIT;
  out->wParam = static_cast<WPARAM>(quitCode_);
  out->time = GetTickCount();
  if (remove) quit_ = false;
  return true;
}

// A 100-tick timer due at 1000 and taken at 1350 is next due at 1450. Without `remove` it stays
// due.
bool ThreadQueue::takeTimer(MSG* out, const Accept& accept, bool remove) {
  DWORD now = GetTickCount();
  for (auto& t : timers_) {
    // The signed difference survives the wrap: due 5 with now 0xFFFFFFFB gives 10 ticks to go.
    if (ticksUntil(t.due, now) > 0) continue;
    MSG m{};
    m.hwnd = t.hwnd;
    m.message = WM_TIMER;
    m.wParam = t.id;
    m.lParam = reinterpret_cast<LPARAM>(t.proc);
    m.time = now;
    if (!accept(m)) continue;
    *out = m;
    // Missed intervals are not made up: one WM_TIMER, then a full interval.
    if (remove) t.due = now + t.interval;
    return true;
  }
  return false;
}

int ThreadQueue::msUntilNextTimer() const {
  if (timers_.empty()) return -1;
  DWORD now = GetTickCount();
  int best = -1;
  for (const auto& t : timers_) {
    int left = std::max(0, ticksUntil(t.due, now));
    if (best < 0 || left < best) best = left;
  }
  return best;
}

void ThreadQueue::serveSources() {
  // A source may remove itself (a forked child drops its parent's link).
  auto sources = sources_;
  for (auto& s : sources) s->serve();
}

void ThreadQueue::runFinishedInput() {
  std::vector<std::function<void()>> finished;
  {
    std::lock_guard lock(mu_);
    // Swapped out first so that the callbacks run unlocked and may post to this queue.
    finished.swap(finished_);
  }
  for (auto& done : finished) done();
}

void ThreadQueue::idle() {
  auto sources = sources_;
  for (auto& s : sources) s->idle();
}

void ThreadQueue::wait(int timeoutMs) {
  // -1 means no timer, 0 one already due. At a time scale of 4, 100 ticks become 25 ms, while 1
  // tick stays 1 ms instead of dropping to 0, which would not block at all.
  int timerMs = msUntilNextTimer();
  // Timers count clock ticks, which a test clock scale speeds up.
  if (timerMs > 0) timerMs = std::max(1, static_cast<int>(timerMs / vlm::timeScale()));
  if (timerMs >= 0 && (timeoutMs < 0 || timerMs < timeoutMs)) timeoutMs = timerMs;
  {
    std::lock_guard lock(mu_);
    // Callbacks are waiting for runFinishedInput, so the wait must not block.
    if (!finished_.empty()) timeoutMs = 0;
  }
  for (auto& s : sources_) {
    if (s->pending()) timeoutMs = 0;
    int due = s->timeoutMs();
    if (due >= 0 && (timeoutMs < 0 || due < timeoutMs)) timeoutMs = due;
  }
  std::vector<pollfd> fds{{wakeFd_, POLLIN, 0}};
  std::vector<std::pair<QueueSource*, size_t>> spans;  // each source's first index
  for (auto& s : sources_) {
    spans.emplace_back(s.get(), fds.size());
    s->addFds(fds);
  }
  if (::poll(fds.data(), fds.size(), timeoutMs) <= 0) return;
  if (fds[0].revents & POLLIN) {
    uint64_t count;
    [[maybe_unused]] ssize_t r = ::read(wakeFd_, &count, sizeof count);
  }
  // Each source gets back the slice it added: with the wake descriptor at 0, a source that added
  // two has 1 and 2, and the next starts at 3.
  for (size_t i = 0; i < spans.size(); ++i) {
    size_t from = spans[i].second;
    size_t to = i + 1 < spans.size() ? spans[i + 1].second : fds.size();
    spans[i].first->ready(fds.data() + from, to - from);
  }
}

void ThreadQueue::addSource(std::shared_ptr<QueueSource> s) { sources_.push_back(std::move(s)); }

void ThreadQueue::removeSource(const QueueSource* s) {
  std::erase_if(sources_, [&](const auto& p) { return p.get() == s; });
}

UINT_PTR ThreadQueue::setTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc) {
  if (!hwnd) {
    // A timer without a window: a new id unless the caller names one of its own.
    auto own = std::find_if(timers_.begin(), timers_.end(),
                            [&](const Timer& t) { return !t.hwnd && t.id == id; });
    // The first new id is 0x7FF1. An id that already names a windowless timer is kept, and that
    // timer is reset below.
    if (id == 0 || own == timers_.end()) id = ++nextTimerId_;
  }
  DWORD due = GetTickCount() + std::max<UINT>(elapse, 1);
  // Setting the same window and id again restarts the timer with the new interval and procedure.
  // With a window the result is 1, because the id itself may be 0, which would read as failure.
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

bool ThreadQueue::killTimer(HWND hwnd, UINT_PTR id) {
  auto it = std::find_if(timers_.begin(), timers_.end(),
                         [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
  if (it == timers_.end()) return false;
  timers_.erase(it);
  return true;
}

bool ThreadQueue::hasTimer(HWND hwnd, UINT_PTR id, TIMERPROC proc) const {
  return std::any_of(timers_.begin(), timers_.end(), [&](const Timer& t) {
    return t.hwnd == hwnd && t.id == id && t.proc == proc;
  });
}

void ThreadQueue::forgetWindow(HWND hwnd) {
  std::erase_if(timers_, [&](const Timer& t) { return t.hwnd == hwnd; });
  std::erase_if(inputMessages_, [&](const MSG& m) { return m.hwnd == hwnd; });
  std::lock_guard lock(mu_);
  // Entries from postCall hold an empty MSG with a null window, so they survive when a real window
  // is forgotten.
  std::erase_if(posted_, [&](const Posted& p) { return p.msg.hwnd == hwnd; });
}

}  // namespace vlm::user
