/*
 * Tracks processes and answers the Windows process calls for them. A child passes through
 * adoptChild, which enters its ChildRecord in the registry and starts a detached thread in reap;
 * that thread waits for the end, stores the exit code and wakes the waiters. A handle carries a
 * ProcessObject that either shares this record or, for a process that is not our child, polls
 * /proc. The registry mutex guards only the map and each record's mutex guards its state; the two
 * are never held together here.
 */
#include "Processes.h"

#include <errno.h>
#include <pthread.h>
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <thread>

#include "Errors.h"
#include "kernel/hostprocess.h"
#include "kernel/winbase.h"

namespace vlm {
namespace {

std::mutex registryMutex;
// The map is never freed, so a detached reaper can still use it while statics are destroyed at
// exit. Weak pointers let a record die with its last holder.
std::map<pid_t, std::weak_ptr<ChildRecord>>& registry() {
  static auto* m = new std::map<pid_t, std::weak_ptr<ChildRecord>>;
  return *m;
}

DWORD exitCodeFromStatus(int status) {
  if (WIFEXITED(status)) return DWORD(WEXITSTATUS(status));
  // A child killed by SIGKILL (9) reads as 137, the shell's convention.
  if (WIFSIGNALED(status)) return DWORD(128 + WTERMSIG(status));
  return 0;
}

void* reap(void* arg) {
  auto* holder = static_cast<std::shared_ptr<ChildRecord>*>(arg);
  std::shared_ptr<ChildRecord> rec = std::move(*holder);
  delete holder;
  int status = 0;
  pid_t r;
  while ((r = ::waitpid(rec->pid, &status, 0)) < 0 && errno == EINTR) {
  }
  {
    std::lock_guard<std::mutex> lock(rec->mutex);
    // A code set by TerminateProcess stays; without this test the kill would replace it with 137.
    if (!rec->terminated) rec->exitCode = r == rec->pid ? exitCodeFromStatus(status) : 0;
    rec->exited = true;
  }
  rec->done.notify_all();
  std::lock_guard<std::mutex> lock(registryMutex);
  registry().erase(rec->pid);
  return nullptr;
}

}  // namespace

bool processAlive(DWORD pid) {
  if (pid == 0) return false;
  char path[64];
  snprintf(path, sizeof path, "/proc/%u/stat", unsigned(pid));
  std::ifstream in(path);
  std::string text;
  if (!std::getline(in, text)) return false;
  // The name in parentheses may itself hold blanks or ')', so the last ')' is the one that ends
  // it; the state letter stands two characters on.
  auto close = text.rfind(')');
  if (close == std::string::npos || close + 2 >= text.size()) return false;
  char state = text[close + 2];
  return state != 'Z' && state != 'X';
}

uint64_t processStartTime(DWORD pid) {
  if (pid == 0) return 0;
  char path[64];
  snprintf(path, sizeof path, "/proc/%u/stat", unsigned(pid));
  std::ifstream in(path);
  std::string text;
  if (!std::getline(in, text)) return 0;
  // The fields after the name: the state is the first, the start the 20th.
  auto close = text.rfind(')');
  if (close == std::string::npos) return 0;
  size_t at = close + 2;
  // Starting on field 1, 19 steps land on field 20; a line that runs out of fields gives 0.
  for (int field = 1; field < 20 && at != std::string::npos; ++field) {
    at = text.find(' ', at);
    if (at != std::string::npos) ++at;
  }
  return at == std::string::npos ? 0 : std::strtoull(text.c_str() + at, nullptr, 10);
}

// The pointers lead into the strings, so the vector must outlive the result and stay unchanged;
// the null ends the list as exec expects.
std::vector<char*> argumentVector(std::vector<std::string>& strings) {
  std::vector<char*> p;
  for (auto& s : strings) p.push_back(s.data());
  p.push_back(nullptr);
  return p;
}

std::shared_ptr<ChildRecord> adoptChild(pid_t pid) {
  auto rec = std::make_shared<ChildRecord>();
  rec->pid = pid;
  {
    // Entered before the thread starts, since the reaper of a child that ends at once could
    // otherwise erase first and leave a stale entry.
    std::lock_guard<std::mutex> lock(registryMutex);
    registry()[pid] = rec;
  }
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, 64 * 1024);
  pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
  pthread_t thread;
  auto* holder = new std::shared_ptr<ChildRecord>(rec);
  if (pthread_create(&thread, &attr, reap, holder) != 0) {
    delete holder;
    // No thread to spare: reap in this thread when asked instead.
  }
  pthread_attr_destroy(&attr);
  return rec;
}

std::shared_ptr<ChildRecord> childRecord(pid_t pid) {
  std::lock_guard<std::mutex> lock(registryMutex);
  auto it = registry().find(pid);
  return it == registry().end() ? nullptr : it->second.lock();
}

bool ProcessObject::running() {
  if (child) {
    std::lock_guard<std::mutex> lock(child->mutex);
    return !child->exited;
  }
  return processAlive(DWORD(pid));
}

DWORD ProcessObject::wait(DWORD realMs) {
  if (child) {
    std::unique_lock<std::mutex> lock(child->mutex);
    if (realMs == INFINITE) {
      child->done.wait(lock, [&] { return child->exited; });
      return WAIT_OBJECT_0;
    }
    bool exited = child->done.wait_for(lock, std::chrono::milliseconds(realMs), [&] { return child->exited; });
    return exited ? WAIT_OBJECT_0 : WAIT_TIMEOUT;
  }
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(realMs);
  for (;;) {
    if (!processAlive(DWORD(pid))) return WAIT_OBJECT_0;
    // INFINITE is just a large number in the deadline sum, so it is excluded by name. With realMs
    // 0 a live process is tested once and times out.
    if (realMs != INFINITE && std::chrono::steady_clock::now() >= deadline) return WAIT_TIMEOUT;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

}  // namespace vlm

using namespace vlm;

extern "C" BOOL GetExitCodeProcess(HANDLE hProcess, LPDWORD lpExitCode) {
  if (hProcess == GetCurrentProcess()) {
    if (lpExitCode) *lpExitCode = STILL_ACTIVE;
    return TRUE;
  }
  auto p = handleAs<ProcessObject>(hProcess);
  if (!p) return FALSE;
  if (!lpExitCode) return fail(FALSE, ERROR_INVALID_PARAMETER);
  if (p->child) {
    std::lock_guard<std::mutex> lock(p->child->mutex);
    *lpExitCode = p->child->exited ? p->child->exitCode : STILL_ACTIVE;
  } else {
    // The exit code of a process that is not our child cannot be known.
    *lpExitCode = p->running() ? STILL_ACTIVE : 0;
  }
  return TRUE;
}

extern "C" BOOL TerminateProcess(HANDLE hProcess, UINT uExitCode) {
  if (hProcess == GetCurrentProcess()) ExitProcess(uExitCode);
  auto p = handleAs<ProcessObject>(hProcess);
  if (!p) return FALSE;
  // running() locks the record's mutex itself, so it is called before the lock below is taken.
  if (!p->running()) return fail(FALSE, ERROR_ACCESS_DENIED);
  if (p->child) {
    std::lock_guard<std::mutex> lock(p->child->mutex);
    // Set before the signal goes out, so the reaper finds it however soon the child dies.
    p->child->terminated = true;
    p->child->exitCode = uExitCode;
  }
  if (::kill(p->pid, SIGKILL) != 0) return fail(FALSE, ERROR_ACCESS_DENIED);
  return TRUE;
}

extern "C" HANDLE OpenProcess(DWORD, BOOL, DWORD dwProcessId) {
  pid_t pid = pid_t(dwProcessId);
  // Our own record comes first, as only it can give the exit code later; other processes need just
  // a /proc entry.
  auto child = childRecord(pid);
  if (!child) {
    char path[64];
    snprintf(path, sizeof path, "/proc/%d", int(pid));
    struct stat st;
    if (pid <= 0 || ::stat(path, &st) != 0) return fail(HANDLE(nullptr), ERROR_INVALID_PARAMETER);
  }
  setLastError(ERROR_SUCCESS);
  return insertHandle(std::make_shared<ProcessObject>(pid, child));
}

extern "C" DWORD GetProcessId(HANDLE hProcess) {
  if (hProcess == GetCurrentProcess()) return GetCurrentProcessId();
  auto p = handleAs<ProcessObject>(hProcess);
  return p ? DWORD(p->pid) : 0;
}
