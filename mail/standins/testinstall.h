// For tests of the mail-side programs: a throw-away desktop with a mail
// user, and an installation directory in which the built MAILWATCH stands
// beside the neighbour stand-ins (vlm_standin copied as TASKRUN, TRACKER,
// GRAPHDROP, DRAFTER, FLOWHUB, TASKDROP, FLOWBROKER and MEMHOLD), so the
// programs start one another by name as installed programs do. The
// stand-ins note what they get in C:\standins.log. Header-only.
#pragma once

#include <signal.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "kernel/desktop.h"
#include "kernel/tlhelp32.h"
#include "kernel/winbase.h"
#include "postoffice/testpostoffice.h"
#include "registry/winreg.h"
#include "testsupport/tempdesktop.h"

namespace vlm::test {

class TestInstallation {
 public:
  static constexpr const char* kStandIns[] = {"taskrun", "tracker", "graphdrop", "drafter",
                                              "flowhub", "taskdrop", "flowbroker", "memhold"};

  TestInstallation() {
    namespace fs = std::filesystem;
    fs::create_directories(files_.path() + "/Velmora");
    dir_ = fs::canonical(files_.path() + "/Velmora").string();
    for (const char* name : kStandIns) addStandIn(name);
    // Copies, not links: a process is known by its executable's own name.
    fs::copy_file(binDir() + "/mailwatch", dir_ + "/mailwatch");
    fs::create_symlink(binDir() + "/usfc32.so", dir_ + "/usfc32.so");
    // The copies find the libraries of the build.
    const char* libraries = ::getenv("LD_LIBRARY_PATH");
    if (libraries) libraryPath_ = libraries;
    ::setenv("LD_LIBRARY_PATH", (binDir() + (libraries ? ":" + *libraryPath_ : "")).c_str(), 1);
    postOffice_.useAs("alice");
    mail_.install();
    MailInstallation::setting("Velmora1.0\\Path", windowsPath(dir_));
    // The database directory (the command queue, the debug log) is the
    // installation's too.
    fs::create_directories(dir_ + "/db");
    MailInstallation::setting("Velmora1.0\\Path\\DB", windowsPath(dir_ + "/db"));
  }
  ~TestInstallation() {
    stopAll();
    if (libraryPath_) ::setenv("LD_LIBRARY_PATH", libraryPath_->c_str(), 1);
    else ::unsetenv("LD_LIBRARY_PATH");
  }
  TestInstallation(const TestInstallation&) = delete;
  TestInstallation& operator=(const TestInstallation&) = delete;

  const std::string& dir() const { return dir_; }
  std::string dbDir() const { return dir_ + "/db"; }
  // The built program in place of its stand-in.
  void useBuilt(const std::string& name) const {
    std::filesystem::remove(dir_ + "/" + name);
    std::filesystem::copy_file(binDir() + "/" + name, dir_ + "/" + name);
  }
  // One more stand-in, of a program that is not the system's.
  void addStandIn(const std::string& name) const {
    std::filesystem::copy_file(binDir() + "/../tests/vlm_standin", dir_ + "/" + name);
  }
  const TempPostOffice& postOffice() const { return postOffice_; }
  // The installed program's Windows path, as the mail client is configured.
  std::string program(const std::string& fileName) const { return windowsPath(dir_) + "\\" + fileName; }

  // The stand-ins' log lines.
  std::vector<std::string> log() const {
    std::vector<std::string> lines;
    std::istringstream in(readFile(hostPath("C:\\standins.log")));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  // The log lines of one stand-in without name and pid ("start -c 1 X").
  std::vector<std::string> logOf(const std::string& name) const {
    std::vector<std::string> out;
    for (const auto& line : log()) {
      if (line.rfind(name + " ", 0) != 0) continue;
      size_t at = line.find(' ', name.size() + 1);
      out.push_back(at == std::string::npos ? "" : line.substr(at + 1));
    }
    return out;
  }
  bool logHas(const std::string& name, const std::string& what) const {
    for (const auto& l : logOf(name))
      if (l == what) return true;
    return false;
  }

  // Waits (real time, generously) until the condition holds.
  static bool waitFor(const std::function<bool()>& condition,
                      std::chrono::milliseconds within = std::chrono::seconds(20)) {
    auto end = std::chrono::steady_clock::now() + within;
    while (!condition()) {
      if (std::chrono::steady_clock::now() > end) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
  }

  // Processes of this desktop whose executable lives in the installation,
  // with their file names ("flowbroker", ...).
  std::vector<std::pair<DWORD, std::string>> running() const {
    std::vector<std::pair<DWORD, std::string>> found;
    HANDLE snap = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    PROCESSENTRY32 e{};
    e.dwSize = sizeof e;
    for (BOOL more = Process32First(snap, &e); more; more = Process32Next(snap, &e)) {
      std::error_code ec;
      auto exe = std::filesystem::read_symlink("/proc/" + std::to_string(e.th32ProcessID) + "/exe", ec);
      if (!ec && exe.parent_path() == std::filesystem::path(dir_))
        found.push_back({e.th32ProcessID, exe.filename().string()});
    }
    CloseHandle(snap);
    return found;
  }
  std::vector<std::string> runningNames() const {
    std::vector<std::string> names;
    for (const auto& p : running()) names.push_back(p.second);
    return names;
  }
  // Ends what this test's programs left running (by their ids), round after
  // round until none is left: a program killed while it started another
  // (MAILWATCH its broker) leaves that one to the next round, and a
  // leftover would keep the test's output open after the test.
  void stopAll() const {
    for (int round = 0; round < 50; ++round) {
      auto left = running();
      if (left.empty()) return;
      for (const auto& p : left) ::kill(static_cast<pid_t>(p.first), SIGKILL);
      for (const auto& p : left) processEnds(static_cast<pid_t>(p.first));
    }
  }

 private:
  TempDesktop desktop_;
  TempDirectory files_;
  MailInstallation mail_;
  TempPostOffice postOffice_;
  std::string dir_;
  std::optional<std::string> libraryPath_;
};

}  // namespace vlm::test
