// Programs started by tests, without a shell, with pipes to their standard
// streams. Each dies with the test (SIGKILL when the thread that started it
// ends, so when the test's process does, however it ends): no program a
// test started outlives it.
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <string.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <map>
#include <thread>

#include "kernel/hostprocess.h"
#include "testsupport/tempdesktop.h"

extern char** environ;

namespace vlm::test {
namespace {

using Clock = std::chrono::steady_clock;

// An entry in extra replaces the inherited one of the same name but keeps its place: PATH=/a
// inherited and PATH=/b extra leave just PATH=/b.
std::vector<std::string> mergedEnvironment(const std::vector<std::string>& extra) {
  std::map<std::string, std::string> vars;
  std::vector<std::string> order;
  auto add = [&](const std::string& entry) {
    std::string name = entry.substr(0, entry.find('='));
    if (!vars.count(name)) order.push_back(name);
    vars[name] = entry;
  };
  for (char** e = environ; e && *e; ++e) add(*e);
  for (const auto& e : extra) add(e);
  std::vector<std::string> out;
  for (const auto& name : order) out.push_back(vars[name]);
  return out;
}

// Follows the shell's convention: exit status 3 gives 3, death by SIGKILL (9) gives 128 + 9 = 137.
int statusToCode(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

}  // namespace

// On failure the constructor returns with pid_ still -1, so started() is false, and the pipes it
// opened are closed. The argument and environment arrays are built before the fork, because the
// child of a multi-threaded process must not allocate.
ChildProcess::ChildProcess(const std::vector<std::string>& argv, const std::vector<std::string>& env) {
  if (argv.empty()) return;
  std::vector<std::string> args = argv;
  if (args[0].find('/') == std::string::npos) args[0] = binDir() + "/" + args[0];
  std::vector<std::string> envs = mergedEnvironment(env);
  int inPipe[2], outPipe[2];
  if (::pipe2(inPipe, O_CLOEXEC) != 0) return;
  if (::pipe2(outPipe, O_CLOEXEC) != 0) {
    ::close(inPipe[0]);
    ::close(inPipe[1]);
    return;
  }
  auto argp = vlm::argumentVector(args);
  auto envp = vlm::argumentVector(envs);
  // A pipe that closes when the program starts (or says why it did not).
  int started[2];
  // Both ends close on exec, so a successful start reads as end of file, while a whole int is the
  // errno of a failed execve. Without this pipe such a failure shows only as exit code 127.
  if (::pipe2(started, O_CLOEXEC) != 0) started[0] = started[1] = -1;
  pid_t parent = ::getpid();
  pid_t pid = ::fork();
  if (pid == 0) {
    // Only what is safe between fork and exec. The program gets SIGKILL
    // when the test's process ends (the signal stays across exec).
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    // The death signal covers only a parent that ends after the prctl call; if it ended earlier,
    // getppid already names another process and the child must leave by itself.
    if (::getppid() != parent) ::_exit(127);
    ::dup2(inPipe[0], 0);
    ::dup2(outPipe[1], 1);
    ::dup2(outPipe[1], 2);
    ::execve(args[0].c_str(), argp.data(), envp.data());
    int error = errno;
    if (started[1] >= 0) [[maybe_unused]] ssize_t n = ::write(started[1], &error, sizeof error);
    ::_exit(127);
  }
  ::close(inPipe[0]);
  ::close(outPipe[1]);
  int r = pid < 0 ? errno : 0;
  // The parent's copy of the write end has to close first, or the read below would never see end
  // of file.
  if (started[1] >= 0) ::close(started[1]);
  if (pid > 0 && started[0] >= 0) {
    int error = 0;
    ssize_t n;
    while ((n = ::read(started[0], &error, sizeof error)) < 0 && errno == EINTR) {
    }
    if (n == sizeof error) {
      // A child that failed to start is reaped here, since pid_ stays -1 and the destructor will
      // not wait for it.
      r = error;
      int status;
      ::waitpid(pid, &status, 0);
    }
  }
  if (started[0] >= 0) ::close(started[0]);
  if (r != 0) {
    ::close(inPipe[1]);
    ::close(outPipe[0]);
    return;
  }
  pid_ = pid;
  in_ = inPipe[1];
  out_ = outPipe[0];
}

// A set exitCode_ means the child was reaped and its pid may belong to another process, so it is
// not signalled. Waiting after the kill avoids leaving a zombie.
ChildProcess::~ChildProcess() {
  if (pid_ > 0 && !exitCode_) {
    kill();
    wait(std::chrono::seconds(10));
  }
  if (in_ >= 0) ::close(in_);
  if (out_ >= 0) ::close(out_);
}

// Buffered text is served first, since one read may bring several lines. If the output is "a", a
// newline, "b" and then the end, the calls give "a", "b" and false. On a time-out an unfinished
// line stays in buffered_ for the next call.
bool ChildProcess::readLine(std::string& line, std::chrono::milliseconds timeout) {
  auto deadline = Clock::now() + timeout;
  for (;;) {
    auto nl = buffered_.find('\n');
    if (nl != std::string::npos) {
      line = buffered_.substr(0, nl);
      buffered_.erase(0, nl + 1);
      return true;
    }
    if (out_ < 0) return false;
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return false;
    struct pollfd pfd = {out_, POLLIN, 0};
    int r = ::poll(&pfd, 1, int(left));
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return false;
    char buf[4096];
    ssize_t n = ::read(out_, buf, sizeof buf);
    if (n <= 0) {
      ::close(out_);
      out_ = -1;
      if (!buffered_.empty()) {
        line = buffered_;
        buffered_.clear();
        return true;
      }
      return false;
    }
    buffered_.append(buf, size_t(n));
  }
}

bool ChildProcess::writeLine(const std::string& line) {
  if (in_ < 0) return false;
  std::string data = line + "\n";
  return ::write(in_, data.data(), data.size()) == ssize_t(data.size());
}

void ChildProcess::closeInput() {
  if (in_ >= 0) ::close(in_);
  in_ = -1;
}

// Polls with WNOHANG because waitpid has no time-out; a timeout of zero still looks once. The code
// is kept because a child can be reaped only once.
std::optional<int> ChildProcess::wait(std::chrono::milliseconds timeout) {
  if (exitCode_ || pid_ <= 0) return exitCode_;
  auto deadline = Clock::now() + timeout;
  for (;;) {
    int status = 0;
    pid_t r = ::waitpid(pid_, &status, WNOHANG);
    if (r == pid_) {
      exitCode_ = statusToCode(status);
      return exitCode_;
    }
    if (r < 0 && errno != EINTR) return std::nullopt;
    if (Clock::now() >= deadline) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

void ChildProcess::kill() {
  if (pid_ > 0 && !exitCode_) ::kill(pid_, SIGKILL);
}

RunResult runProgram(const std::vector<std::string>& argv, std::chrono::milliseconds timeout,
                     const std::vector<std::string>& env) {
  RunResult result;
  ChildProcess child(argv, env);
  if (!child.started()) {
    result.output = "cannot start " + (argv.empty() ? std::string() : argv[0]);
    return result;
  }
  // A program that reads its standard input gets end of file instead of blocking until the
  // time-out.
  child.closeInput();
  auto deadline = Clock::now() + timeout;
  std::string line;
  while (Clock::now() < deadline) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (!child.readLine(line, left)) break;
    result.output += line + "\n";
  }
  // A program can close its output before it exits, so the rest of the same time-out goes to
  // waiting for its exit code.
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  auto code = child.wait(left.count() > 0 ? left : std::chrono::milliseconds(0));
  if (!code) {
    result.timedOut = true;
    child.kill();
    code = child.wait(std::chrono::seconds(10));
  }
  result.exitCode = code.value_or(-1);
  return result;
}

// The process is checked before the clock, so a time of zero still gives one look at its present
// state.
bool processEnds(pid_t pid, std::chrono::milliseconds within) {
  auto end = Clock::now() + within;
  for (;;) {
    if (!vlm::processAlive(static_cast<DWORD>(pid))) return true;
    if (Clock::now() >= end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}


std::vector<pid_t> programsOnDesktop(const std::string& program, const std::string& desktop) {
  std::vector<pid_t> found;
  // The slash makes the whole file name count: "run" does not match /bin/taskrun.
  const std::string tail = "/" + program;
  // Each entry in a process's environ file ends with a NUL; including it keeps desktop /tmp/a from
  // matching /tmp/ab.
  const std::string mark = "VELMORA_DESKTOP=" + desktop + '\0';
  DIR* proc = ::opendir("/proc");
  while (dirent* entry = proc ? ::readdir(proc) : nullptr) {
    std::string pid = entry->d_name;
    if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
    char exe[4096] = "";
    ssize_t n = ::readlink(("/proc/" + pid + "/exe").c_str(), exe, sizeof exe - 1);
    // When the link cannot be read the path stays empty, and the process is skipped by the size
    // check.
    std::string path(exe, n > 0 ? static_cast<size_t>(n) : 0);
    if (path.size() < tail.size() || path.compare(path.size() - tail.size(), tail.size(), tail) != 0) continue;
    std::ifstream environ("/proc/" + pid + "/environ");
    std::string all((std::istreambuf_iterator<char>(environ)), std::istreambuf_iterator<char>());
    if (all.find(mark) != std::string::npos) found.push_back(std::stoi(pid));
  }
  if (proc) ::closedir(proc);
  return found;
}

}  // namespace vlm::test
