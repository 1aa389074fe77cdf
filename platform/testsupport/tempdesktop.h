// Helpers for tests of every module: throw-away desktops, the built programs
// and running them as real second processes.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace vlm::test {

// A desktop directory in a fresh temporary directory (with drive_c,
// dosdevices and run), set as VELMORA_DESKTOP for this process and the
// processes it starts; the previous value comes back and the directory is
// removed at the end.
class TempDesktop {
 public:
  TempDesktop();
  ~TempDesktop();
  TempDesktop(const TempDesktop&) = delete;
  TempDesktop& operator=(const TempDesktop&) = delete;

  const std::string& path() const { return path_; }
  // Host path of the desktop's C: drive.
  std::string driveC() const { return path_ + "/drive_c"; }

 private:
  std::string path_;
  std::optional<std::string> previous_;
};

// A fresh temporary directory removed with everything in it at the end.
class TempDirectory {
 public:
  TempDirectory();
  ~TempDirectory();
  TempDirectory(const TempDirectory&) = delete;
  TempDirectory& operator=(const TempDirectory&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// build/bin of the build the tests run in (VLM_BIN_DIR).
std::string binDir();
// A file of the build the tests run in, by its path under the build's top
// directory (e.g. "tests/afx_test_plugin.so").
std::string buildPath(const std::string& relative);
// A file of the source tree, by its path under the tree's top directory
// (e.g. "vlmui/tests/data"). Tests name their data this way, not by an
// absolute path compiled in, so that their units compile alike in every
// clone and a clone elsewhere finds them in the compiler cache.
std::string sourcePath(const std::string& relative);

// Removes a host directory tree (the test's own throw-away files).
void removeTree(const std::string& path);

// A whole host file as bytes ("" when it cannot be read), and a whole file
// replaced by `content`.
std::string readFile(const std::string& hostPath);
void writeFile(const std::string& hostPath, const std::string& content);

struct RunResult {
  int exitCode = -1;      // the exit status, or 128 + signal
  bool timedOut = false;  // killed after the time-out
  std::string output;     // standard output and error, interleaved
};

// Runs a program (a name in binDir() or a path) with arguments and extra
// environment entries ("NAME=value"), waiting at most `timeout`.
RunResult runProgram(const std::vector<std::string>& argv,
                     std::chrono::milliseconds timeout = std::chrono::seconds(30),
                     const std::vector<std::string>& env = {});

// A program running beside the test, talked to through its standard input
// and output, for tests that need both sides alive at once. It gets SIGKILL
// when the thread that started it ends (with the test's process, however
// that ends), so that nothing a test starts outlives it: start it from the
// thread that waits for it.
class ChildProcess {
 public:
  ChildProcess(const std::vector<std::string>& argv, const std::vector<std::string>& env = {});
  ~ChildProcess();  // kills and reaps a child still running
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool started() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }
  // One line of its output (without the newline); false at end or time-out.
  bool readLine(std::string& line, std::chrono::milliseconds timeout = std::chrono::seconds(10));
  bool writeLine(const std::string& line);
  void closeInput();
  // Its exit code (128 + signal when killed by one), or nothing on time-out.
  std::optional<int> wait(std::chrono::milliseconds timeout = std::chrono::seconds(10));
  void kill();

 private:
  pid_t pid_ = -1;
  int in_ = -1;
  int out_ = -1;
  std::string buffered_;
  std::optional<int> exitCode_;
};

// Whether the process ends (or has ended and waits to be reaped) within
// the time.
bool processEnds(pid_t pid, std::chrono::milliseconds within = std::chrono::seconds(5));

// The running processes of the build's program `program` (its file name,
// e.g. "taskrun") that were started on the desktop `desktop` (their
// VELMORA_DESKTOP), whoever started them.
std::vector<pid_t> programsOnDesktop(const std::string& program, const std::string& desktop);

}  // namespace vlm::test
