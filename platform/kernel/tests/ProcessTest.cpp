// Processes: WinExec and CreateProcessA without a shell, handles, waits,
// exit codes and the desktop's process list.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "kernel/desktop.h"
#include "kernel/winbase.h"
#include "testsupport/tempdesktop.h"

using vlm::test::ChildProcess;
using vlm::test::TempDesktop;
using namespace std::chrono_literals;

namespace {

// Most tests start the helper program on a temporary desktop and judge it by its exit code or by a
// report file on drive C. The helper is named in upper case with .EXE although the host file is
// ktesthelper, so those launches also exercise the name rule. TearDown resets PATH and the time
// scale, which would otherwise carry over into later tests.
class ProcessTest : public ::testing::Test {
 protected:
  TempDesktop desktop;
  std::string bin = vlm::test::binDir();
  std::string helper = vlm::windowsPath(bin) + "\\KTESTHELPER.EXE";
  std::string savedPath = getenv("PATH") ? getenv("PATH") : "";
  void TearDown() override {
    setenv("PATH", savedPath.c_str(), 1);
    vlm::setTimeScale(1);
  }

  // The text a helper wrote to C:\<name>, waiting for it to appear.
  std::string waitForReport(const std::string& name) {
    std::string host = desktop.driveC() + "/" + name;
    // WinExec returns no process handle, so the file's appearance is the only sign that the helper
    // is done. The helper writes a .part file and renames it, so a file that opens here is
    // complete. After 10 s the placeholder text makes the caller's comparison fail instead of
    // hanging.
    for (auto until = std::chrono::steady_clock::now() + 10s; std::chrono::steady_clock::now() < until;) {
      std::ifstream in(host);
      if (in) {
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
      }
      std::this_thread::sleep_for(5ms);
    }
    return "<no report>";
  }

  // The caller owns both handles in the result and must close them.
  PROCESS_INFORMATION create(const std::string& line, const char* dir = nullptr, void* env = nullptr) {
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    // CreateProcessA takes a writable command line, so it gets a copy and not the caller's
    // constant string.
    std::string buf = line;
    EXPECT_TRUE(CreateProcessA(nullptr, buf.data(), nullptr, nullptr, FALSE, 0, env, dir, &si, &pi))
        << line << " error " << GetLastError();
    return pi;
  }
  // Once this returns the helper has ended, so a report it wrote is already in place.
  DWORD runToEnd(const std::string& line) {
    PROCESS_INFORMATION pi = create(line);
    EXPECT_EQ(WaitForSingleObject(pi.hProcess, INFINITE), DWORD(WAIT_OBJECT_0));
    DWORD code = 0;
    EXPECT_TRUE(GetExitCodeProcess(pi.hProcess, &code));
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
    return code;
  }
};

TEST_F(ProcessTest, WinExecSplitsArgumentsWithoutAShell) {
  // Quotes join two words into one argument and \" gives a plain quote. $(echo x) is merely split
  // at its blank, and ; and | arrive as arguments; a shell would have acted on all three.
  std::string line = helper + R"( report C:\args.txt args "two words" a\"b $(echo x) ; |)";
  // WinExec answers a value above 31 on success; lower values are error codes.
  EXPECT_GT(WinExec(line.c_str(), SW_HIDE), 31u);
  EXPECT_EQ(waitForReport("args.txt"), "[two words]\n[a\"b]\n[$(echo]\n[x)]\n[;]\n[|]\n");
}

TEST_F(ProcessTest, WinExecFindsProgramsOnPathAndUnquotedPathsWithBlanks) {
  setenv("PATH", ("/nonexistent:" + bin).c_str(), 1);
  EXPECT_GT(WinExec(R"(ktesthelper report C:\path.txt args one)", SW_SHOW), 31u);
  EXPECT_EQ(waitForReport("path.txt"), "[one]\n");

  ASSERT_TRUE(CreateDirectoryA("C:\\Program Files", nullptr));
  ASSERT_TRUE(CreateDirectoryA("C:\\Program Files\\Tools", nullptr));
  ASSERT_EQ(symlink((bin + "/ktesthelper").c_str(), (desktop.driveC() + "/Program Files/Tools/ktesthelper").c_str()), 0);
  // Without quotes the program name could end at "C:\Program"; the blank has to be taken as part
  // of the path, while the later ones separate arguments.
  EXPECT_GT(WinExec(R"(C:\Program Files\Tools\KTESTHELPER.EXE report C:\blanks.txt args x)", SW_SHOW), 31u);
  EXPECT_EQ(waitForReport("blanks.txt"), "[x]\n");
}

TEST_F(ProcessTest, WinExecFailureCodes) {
  std::ofstream(desktop.driveC() + "/data.exe") << "just text";
  // The execute bit is set, so the 11 expected below comes from the file's content and not from
  // its permissions.
  chmod((desktop.driveC() + "/data.exe").c_str(), 0755);
  struct Case {
    const char* line;
    UINT code;
  } cases[] = {
      {"C:\\nowhere\\tool.exe", 3},
      {"no_such_program_anywhere", 2},
      {"C:\\missing.exe", 2},
      {"C:\\data.exe", 11},
  };
  // 3 means a missing directory, 2 a missing file, and 11 a file that is no program.
  for (const auto& k : cases) EXPECT_EQ(WinExec(k.line, SW_SHOW), k.code) << k.line;
}

TEST_F(ProcessTest, ExitCodesWaitsAndTermination) {
  EXPECT_EQ(runToEnd(helper + " exit 7"), 7u);
  EXPECT_EQ(runToEnd(helper + " exit 0"), 0u);

  PROCESS_INFORMATION pi = create(helper + " sleep 60000");
  EXPECT_EQ(WaitForSingleObject(pi.hProcess, 30), DWORD(WAIT_TIMEOUT));
  DWORD code = 0;
  EXPECT_TRUE(GetExitCodeProcess(pi.hProcess, &code));
  EXPECT_EQ(code, DWORD(STILL_ACTIVE));
  EXPECT_EQ(GetProcessId(pi.hProcess), pi.dwProcessId);
  EXPECT_TRUE(TerminateProcess(pi.hProcess, 99));
  // Termination may still be under way when TerminateProcess returns, so the exit code is read
  // only after this wait.
  EXPECT_EQ(WaitForSingleObject(pi.hProcess, 10000), DWORD(WAIT_OBJECT_0));
  EXPECT_TRUE(GetExitCodeProcess(pi.hProcess, &code));
  EXPECT_EQ(code, 99u);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);

  // Reaped: no zombie stays behind.
  std::string proc = "/proc/" + std::to_string(pi.dwProcessId);
  struct stat st;
  // A zombie keeps its /proc entry until its parent collects it. The loop allows about 1 s (200
  // times 5 ms) for that.
  for (int i = 0; i < 200 && stat(proc.c_str(), &st) == 0; ++i) std::this_thread::sleep_for(5ms);
  EXPECT_NE(stat(proc.c_str(), &st), 0);
}

TEST_F(ProcessTest, ChildrenInheritTheDesktopAndTakeDirectoryAndEnvironment) {
  SetEnvironmentVariableA("VLM_TEST_VALUE", "inherited");
  runToEnd(helper + R"( report C:\env.txt env VLM_TEST_VALUE)");
  EXPECT_EQ(waitForReport("env.txt"), "inherited\n");
  SetEnvironmentVariableA("VLM_TEST_VALUE", nullptr);

  ASSERT_TRUE(CreateDirectoryA("C:\\Work", nullptr));
  // The directory is given as C:\work, but the helper reports C:\Work, the case it has on disk.
  PROCESS_INFORMATION pi = create(helper + R"( report C:\cwd.txt cwd)", "C:\\work");
  WaitForSingleObject(pi.hProcess, INFINITE);
  CloseHandle(pi.hProcess);
  CloseHandle(pi.hThread);
  EXPECT_EQ(waitForReport("cwd.txt"), "C:\\Work\n");

  // Each entry ends in a NUL and one more ends the block. The block replaces the inherited
  // environment, so it must name the desktop itself, or C:\block.txt would not land on this test's
  // drive.
  std::string block = "VELMORA_DESKTOP=" + desktop.path() + '\0' + "ONLY=this" + '\0' + '\0';
  pi = create(helper + R"( report C:\block.txt env ONLY)", nullptr, block.data());
  WaitForSingleObject(pi.hProcess, INFINITE);
  CloseHandle(pi.hProcess);
  CloseHandle(pi.hThread);
  EXPECT_EQ(waitForReport("block.txt"), "this\n");

  runToEnd(helper + R"( report C:\module.txt module)");
  EXPECT_EQ(waitForReport("module.txt"), vlm::windowsPath(bin) + "\\ktesthelper\n");
}

TEST_F(ProcessTest, ScaledClockShortensSleepsAndWaits) {
  // At 100, Sleep(3000) lasts 30 ms and the helper's 20000 lasts 200 ms, within the wait's 600 ms.
  // A child that missed the scale would sleep 20 s, and the wait would time out.
  vlm::setTimeScale(100);
  auto started = std::chrono::steady_clock::now();
  Sleep(3000);
  PROCESS_INFORMATION pi = create(helper + " sleep 20000");
  EXPECT_EQ(WaitForSingleObject(pi.hProcess, 60000), DWORD(WAIT_OBJECT_0));
  EXPECT_LT(std::chrono::steady_clock::now() - started, 5s);
  CloseHandle(pi.hProcess);
  CloseHandle(pi.hThread);

  DWORD t0 = GetTickCount();
  std::this_thread::sleep_for(20ms);
  EXPECT_GE(GetTickCount() - t0, 1000u);  // 20 ms real are 2 s of the scaled clock
}

TEST_F(ProcessTest, OpenProcessWatchesAProcessThatIsNotOurChild) {
  ChildProcess other({"ktesthelper", "wait-line"});
  std::string line;
  // The helper's "ready" line shows that it is running and waiting for input before its process is
  // opened.
  ASSERT_TRUE(other.readLine(line));
  HANDLE h = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_INFORMATION, FALSE, DWORD(other.pid()));
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(WaitForSingleObject(h, 20), DWORD(WAIT_TIMEOUT));
  DWORD code = 0;
  GetExitCodeProcess(h, &code);
  EXPECT_EQ(code, DWORD(STILL_ACTIVE));
  other.writeLine("go");
  EXPECT_EQ(WaitForSingleObject(h, 10000), DWORD(WAIT_OBJECT_0));
  CloseHandle(h);
  // The exit code can still be collected here after the handle has seen the process end.
  EXPECT_EQ(other.wait(), 0);

  // This id is far above any that Linux gives out, so no process can have it.
  EXPECT_EQ(OpenProcess(SYNCHRONIZE, FALSE, 0x7FFFFFF0), nullptr);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
}

TEST_F(ProcessTest, ProcessListShowsThisDesktopByExecutableName) {
  PROCESS_INFORMATION pi = create(helper + " sleep 60000");
  // Another desktop's process and one whose command line only mentions the name.
  ChildProcess foreign({"ktesthelper", "wait-line"}, {"VELMORA_DESKTOP=/tmp/some-other-desktop"});
  // The shell gets "ktesthelper" only as its $0, and read keeps it alive during the snapshot.
  ChildProcess impostor({"/bin/sh", "-c", "read line", "ktesthelper"});
  std::string line;
  ASSERT_TRUE(foreign.readLine(line));

  HANDLE snap = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  ASSERT_NE(snap, INVALID_HANDLE_VALUE);
  PROCESSENTRY32 e = {};
  // Process32First requires the structure's size to be set beforehand.
  e.dwSize = sizeof e;
  bool sawChild = false, sawSelf = false, sawForeign = false;
  std::string impostorName;
  for (BOOL ok = Process32First(snap, &e); ok; ok = Process32Next(snap, &e)) {
    if (e.th32ProcessID == pi.dwProcessId) {
      sawChild = true;
      EXPECT_STREQ(e.szExeFile, "ktesthelper");
      EXPECT_EQ(e.th32ParentProcessID, GetCurrentProcessId());
    }
    if (e.th32ProcessID == GetCurrentProcessId()) sawSelf = true;
    if (e.th32ProcessID == DWORD(foreign.pid())) sawForeign = true;
    if (e.th32ProcessID == DWORD(impostor.pid())) impostorName = e.szExeFile;
  }
  // This tells the end of the list from a failed walk, and is read before CloseHandle can change
  // the last error.
  EXPECT_EQ(GetLastError(), DWORD(ERROR_NO_MORE_FILES));
  CloseHandle(snap);
  EXPECT_TRUE(sawChild);
  EXPECT_TRUE(sawSelf);
  EXPECT_FALSE(sawForeign);
  // An impostor absent from the list leaves the name empty, which passes as well.
  EXPECT_NE(impostorName, "ktesthelper");

  TerminateProcess(pi.hProcess, 1);
  CloseHandle(pi.hProcess);
  CloseHandle(pi.hThread);
}

}  // namespace
