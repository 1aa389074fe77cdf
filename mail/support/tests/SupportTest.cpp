// The common support module: debug log, registry helpers, product path, wait
// step and mail time text.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>

#include "kernel/desktop.h"
#include "kernel/winbase.h"
#include "registry/winreg.h"
#include "support/xecommon.h"
#include "testsupport/tempdesktop.h"
#include "user/winuser.h"

using vlm::test::readFile;

namespace {

// Tests run inside a scratch directory because the default debug file name is relative
// (".\vlm.dbg") and would otherwise land wherever the test program was started. The old directory
// is put back in TearDown, which runs before the members are destroyed, so the process has left
// the scratch directory by then.
class SupportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char cwd[4096];
    m_previousCwd = getcwd(cwd, sizeof(cwd)) ? cwd : "/";
    ASSERT_EQ(chdir(m_work.path().c_str()), 0);
  }
  void TearDown() override {
    if (chdir(m_previousCwd.c_str()) != 0) ADD_FAILURE();
  }
  std::string debugFile() const { return m_work.path() + "/vlm.dbg"; }
  std::string debugFileWin() const { return vlm::windowsPath(debugFile()); }
  // The settings must be stored before loadDebugSettings, which copies them into this process.
  // Writing the keys alone would not change the mask in use.
  void enable(const char* mask) {
    setRegistryString(XE_KEY_MAILDEBUG, mask);
    setRegistryString(XE_KEY_DEBUGFILE, debugFileWin().c_str());
    loadDebugSettings();
  }
  // The head that starts a log line: the process id in hexadecimal, so process 4660 writes
  // "<0x1234> ".
  std::string pidHead() const {
    char head[32];
    std::snprintf(head, sizeof(head), "<0x%lx> ", static_cast<unsigned long>(getpid()));
    return head;
  }

  vlm::test::TempDesktop m_desktop;
  vlm::test::TempDirectory m_work;
  std::string m_previousCwd;
};

}  // namespace

TEST_F(SupportTest, NoMaskWritesNothing) {
  loadDebugSettings();
  // The category comes back even though nothing is written, so the result does not tell whether a
  // line reached the log.
  EXPECT_EQ(writeDebugLog(DBG_ALL, "never\r\n"), DBG_ALL);
  EXPECT_EQ(writeDebugLog(1, "never\r\n"), 1u);
  EXPECT_NE(access((m_work.path() + "/vlm.dbg").c_str(), F_OK), 0);
  char name[128] = "untouched";
  LONG rc = getRegistryString(XE_KEY_DEBUGFILE, name, sizeof(name), "missing");
  EXPECT_NE(rc, ERROR_SUCCESS);  // the name is never looked up with mask 0
}

// A category is written when it shares a bit with the mask. With mask 64, category 64 passes and
// category 1 does not (1 & 64 is 0), while DBG_ALL is written whenever the mask is not 0.
TEST_F(SupportTest, CategoriesAgainstTheMask) {
  enable("64");
  writeDebugLog(64, "trace line\r\n");
  writeDebugLog(1, "error line\r\n");
  writeDebugLog(DBG_ALL, "always line\r\n");
  std::string log = readFile(debugFile());
  EXPECT_NE(log.find("trace line\r\n"), std::string::npos);
  EXPECT_EQ(log.find("error line"), std::string::npos);
  EXPECT_NE(log.find("always line\r\n"), std::string::npos);
  // "always line" and its line end are 13 characters, so head and text must fill the log exactly
  // to its end, with no marker between them.
  EXPECT_EQ(log.rfind(pidHead() + "always line\r\n"), log.size() - pidHead().size() - 13);
}

TEST_F(SupportTest, ProcessSwitchesAreMarked) {
  enable("-1");
  writeDebugLog(DBG_ALL, "first\r\n");
  writeDebugLog(DBG_ALL, "second\r\n");
  // The helper logs two lines of its own to the same file. runProgram delivers its exit code, so
  // it has ended before "third" is written and the order of the lines is fixed.
  auto run = vlm::test::runProgram({vlm::test::binDir() + "/../tests/support_debughelper", "other1",
                                    "other2"});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  writeDebugLog(DBG_ALL, "third\r\n");
  std::string log = readFile(debugFile());
  std::istringstream lines(log);
  std::string line;
  std::vector<std::string> all;
  while (std::getline(lines, line)) all.push_back(line);
  // Two lines from this process, two from the helper and one more from this process. The indexes
  // below rely on that count, hence an assertion that stops the test.
  ASSERT_EQ(all.size(), 5u) << log;
  // A line after another process's line carries the marker; consecutive
  // lines of one process do not.
  EXPECT_EQ(all[1], pidHead() + "second\r");
  EXPECT_NE(all[2].find(" _SWITCHED_] other1"), std::string::npos) << all[2];
  EXPECT_EQ(all[3].find("_SWITCHED_"), std::string::npos) << all[3];
  EXPECT_NE(all[4].find(" _SWITCHED_] third"), std::string::npos) << all[4];
  // The marker stands in brackets directly after the process head, before the text.
  EXPECT_EQ(all[4].find(pidHead() + "["), 0u);
}

TEST_F(SupportTest, DebugFileDefaultsToTheDatabaseDirectory) {
  setRegistryString(XE_KEY_MAILDEBUG, "1");
  loadDebugSettings();
  writeDebugLog(1, "here\r\n");
  EXPECT_NE(readFile(m_work.path() + "/vlm.dbg").find("here"), std::string::npos);
  char name[128] = "";
  getRegistryString(XE_KEY_DEBUGFILE, name, sizeof(name), "");
  // The name chosen by default is also stored in the registry, where other programs can read it.
  EXPECT_STREQ(name, ".\\vlm.dbg");

  // A lone "=" counts as no setting, so the name is built again, this time from the database
  // directory: 13 characters of path and 8 of "\vlm.dbg" give a length of 21.
  setRegistryString(XE_KEY_DEBUGFILE, "=");
  setRegistryString(XE_KEY_PATHDB, "C:\\VELMORA\\DB");
  DWORD size = sizeof(name);
  getDebugFileName(name, &size);
  EXPECT_STREQ(name, "C:\\VELMORA\\DB\\vlm.dbg");
  EXPECT_EQ(size, std::strlen(name));
}

// XE_DEBUG_LINE counts the terminator, so 4095 characters of the text remain. Finding a run of
// 4095 but none of 4096 proves the exact cut.
TEST_F(SupportTest, LongLinesAreCutNotOverrun) {
  enable("-1");
  std::string huge(10000, 'z');
  writeDebugLog(DBG_ALL, "%s", huge.c_str());
  std::string log = readFile(debugFile());
  EXPECT_NE(log.find(std::string(XE_DEBUG_LINE - 1, 'z')), std::string::npos);
  EXPECT_EQ(log.find(std::string(XE_DEBUG_LINE, 'z')), std::string::npos);
  std::string note = "\r\n[DEBUG] line of 10000 characters cut to 4095.\r\n";
  // Without this check a shorter log would make the unsigned subtraction below wrap around.
  ASSERT_GE(log.size(), note.size());
  EXPECT_EQ(log.substr(log.size() - note.size()), note) << "the note ends its line, as every line does";
}

TEST_F(SupportTest, RegistryReadersKeepDefaultsAndValuesApart) {
  char text[16] = "caller";
  // Missing key: the default.
  EXPECT_NE(getRegistryString("Velmora1.0\\Nope", text, sizeof(text), "default"), ERROR_SUCCESS);
  EXPECT_STREQ(text, "default");
  // Key without a value: the caller's value stays.
  HKEY h = nullptr;
  // The key is created without a value, the case between a missing key and a readable one. Here
  // the caller's text or number must survive, and the default is not used.
  ASSERT_EQ(RegCreateKeyA(HKEY_CLASSES_ROOT, "Velmora1.0\\Empty", &h), ERROR_SUCCESS);
  RegCloseKey(h);
  // The previous call left "default" in the buffer, so it is filled afresh to make an unwanted
  // default visible.
  std::strcpy(text, "caller");
  getRegistryString("Velmora1.0\\Empty", text, sizeof(text), "default");
  EXPECT_STREQ(text, "caller");
  LONG number = 77;
  getRegistryNumber("Velmora1.0\\Empty", &number, 5);
  EXPECT_EQ(number, 77);
  getRegistryNumber("Velmora1.0\\Nope", &number, 5);
  EXPECT_EQ(number, 5);
  // A value longer than the buffer is cut, terminated.
  ASSERT_EQ(setRegistryString("Velmora1.0\\Long", "0123456789abcdefghij"), ERROR_SUCCESS);
  // The buffer of 16 bytes holds 15 of the 20 characters and the terminator.
  getRegistryString("Velmora1.0\\Long", text, sizeof(text), "");
  EXPECT_STREQ(text, "0123456789abcde");
  setRegistryString("Velmora1.0\\Number", "-12");
  getRegistryNumber("Velmora1.0\\Number", &number, 0);
  EXPECT_EQ(number, -12);
}

TEST_F(SupportTest, ProductPathFromSettingOrProgram) {
  char path[MAX_PATH];
  DWORD size = sizeof(path);
  getProductPath(path, &size);  // no setting: the program's directory
  char module[XE_MODULE_PATH + 1];
  getModulePath(module);
  std::string dir(module);
  dir = dir.substr(0, dir.rfind('\\'));
  EXPECT_EQ(std::string(path), dir);
  EXPECT_EQ(size, dir.size());
  setRegistryString(XE_KEY_PATH, "=");
  // The previous call replaced the buffer size with the length of its answer, so the size is set
  // again before the next call.
  size = sizeof(path);
  getProductPath(path, &size);
  EXPECT_EQ(std::string(path), dir);
  // The trailing backslash is dropped, so callers can append a backslash and a file name.
  setRegistryString(XE_KEY_PATH, "C:\\VELMORA\\");
  size = sizeof(path);
  getProductPath(path, &size);
  EXPECT_STREQ(path, "C:\\VELMORA");
}

namespace {
int dispatched = 0;
LRESULT CALLBACK countingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // Creating and destroying the window sends messages through here too, so only the test's own
  // message is counted.
  if (msg == WM_USER + 5) ++dispatched;
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}
}  // namespace

TEST_F(SupportTest, WaitStepPumpsMessagesWithMailTypeOne) {
  WNDCLASSA wc = {};
  wc.lpfnWndProc = countingProc;
  wc.lpszClassName = "SupportTestWindow";
  RegisterClassA(&wc);
  HWND hwnd = CreateWindowExA(0, "SupportTestWindow", "", 0, 0, 0, 0, 0, nullptr, nullptr,
                              nullptr, nullptr);
  ASSERT_NE(hwnd, nullptr);
  // Posted messages stay in the queue until something dispatches them, so the count shows whether
  // the wait step pumped.
  PostMessageA(hwnd, WM_USER + 5, 0, 0);
  PostMessageA(hwnd, WM_USER + 5, 0, 0);
  setRegistryString(XE_KEY_MAILTYPE, "1");
  dispatched = 0;
  DWORD start = GetTickCount();
  waitStep();
  EXPECT_EQ(dispatched, 2);
  // The limit lies below the 50 ms sleep of the other branch, so a step that pumped and then slept
  // as well would fail.
  EXPECT_LT(GetTickCount() - start, 40u);  // no sleep
  setRegistryString(XE_KEY_MAILTYPE, "0");
  PostMessageA(hwnd, WM_USER + 5, 0, 0);
  start = GetTickCount();
  waitStep();
  EXPECT_EQ(dispatched, 2);  // left in the queue
  // Five milliseconds less than the sleep leave room for the rounding of the tick count.
  EXPECT_GE(GetTickCount() - start, 45u);
  DestroyWindow(hwnd);
}

// The fields of tm count years from 1900 and months from 0, so 2026/12 reads as 126 and 11. The
// text names no seconds, and the value lies one second past the minute.
TEST(MailTime, TextToTimeValue) {
  char text[] = "2026/12/15 12:30";
  time_t value = xemapiStrToTimet(text);
  struct tm local;
  localtime_r(&value, &local);
  EXPECT_EQ(local.tm_year, 126);
  EXPECT_EQ(local.tm_mon, 11);
  EXPECT_EQ(local.tm_mday, 15);
  EXPECT_EQ(local.tm_hour, 12);
  EXPECT_EQ(local.tm_min, 30);
  EXPECT_EQ(local.tm_sec, 1);
  // The first separator has become a terminator. The argument must therefore be a writable array
  // and not a literal.
  EXPECT_STREQ(text, "2026");  // cut in place
  EXPECT_EQ(xemapiStrToTimet(nullptr), 0);
  char bad[] = "yesterday";
  EXPECT_EQ(xemapiStrToTimet(bad), 0);
}

// In July Berlin is two hours ahead of UTC, so 09:15 there is 07:15 UTC. A conversion that assumed
// winter time would come back from localtime_r as 10:15.
TEST(MailTime, SummerTimeIsWallClock) {
  setenv("TZ", "Europe/Berlin", 1);
  // The C library takes up a changed TZ through tzset. It is called again after the variable is
  // removed, so that later tests do not run in the Berlin zone.
  tzset();
  char text[] = "2026/07/01 09:15";
  time_t value = xemapiStrToTimet(text);
  struct tm local;
  localtime_r(&value, &local);
  EXPECT_EQ(local.tm_hour, 9);
  EXPECT_EQ(local.tm_min, 15);
  unsetenv("TZ");
  tzset();
}
