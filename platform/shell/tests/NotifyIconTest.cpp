// The notification area: icons added, changed and removed through the
// shell's 88-byte record, kept by the desktop so that another process lists
// them (vlmctl tray) and clicks them as the shell would, and gone with
// their owner window or its process.
#include <gtest/gtest.h>
#include <signal.h>

#include <cstring>
#include <memory>
#include <string>

#include "shell/shellapi.h"
#include "testsupport/tempdesktop.h"
#include "user/vlmtray.h"

namespace {

using vlm::test::ChildProcess;

std::string bin(const std::string& program) { return vlm::test::binDir() + "/" + program; }

class NotifyIconTest : public ::testing::Test {
 protected:
  void SetUp() override { ::setenv("VELMORA_DESKTOP_IDLE_MS", "1000", 1); }

  // The helper with its icon, and its window.
  std::unique_ptr<ChildProcess> helper(const std::string& tip, HWND* hwnd) {
    auto h = std::make_unique<ChildProcess>(std::vector<std::string>{bin("shell_tray_helper"), tip});
    std::string line;
    EXPECT_TRUE(h->readLine(line));
    EXPECT_EQ(line.rfind("HWND ", 0), 0u) << line;
    *hwnd = line.rfind("HWND ", 0) == 0 ? VLM_ULONG_TO_HWND(std::stoul(line.substr(5))) : nullptr;
    return h;
  }
  static vlm::test::RunResult ctl(std::vector<std::string> args) {
    args.insert(args.begin(), bin("vlmctl"));
    return vlm::test::runProgram(args);
  }
  static std::string line(HWND owner, pid_t pid, const std::string& tip) {
    return std::to_string(VLM_HWND_TO_ULONG(owner)) + "\t7\t" + std::to_string(pid) + "\t1026\t\"" + tip + "\"\n";
  }
  // Sends the helper's window a command (WM_COPYDATA) and reads its answer.
  static bool command(ChildProcess& h, HWND hwnd, ULONG_PTR what, const std::string& data = "") {
    COPYDATASTRUCT cds{what, static_cast<DWORD>(data.size()), const_cast<char*>(data.data())};
    SendMessageA(hwnd, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&cds));
    std::string answer;
    return h.readLine(answer) && answer == "DONE 1";
  }

  vlm::test::TempDesktop desktop_;
};

TEST_F(NotifyIconTest, AddChangeAndRemoveThroughTheRecord) {
  HWND hwnd = CreateWindowExA(0, "STATIC", "owner", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(hwnd, nullptr);
  HICON icon = LoadIconA(nullptr, IDI_APPLICATION);
  NOTIFYICONDATA nid{};
  nid.hWnd = hwnd;
  nid.uID = 1;
  nid.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
  nid.uCallbackMessage = WM_USER + 2;
  nid.hIcon = icon;
  std::strcpy(nid.szTip, "New work");
  // The record is the original's 88 bytes; any other size is refused.
  for (DWORD size : {0u, 87u, 104u}) {
    nid.cbSize = size;
    EXPECT_FALSE(Shell_NotifyIcon(NIM_ADD, &nid)) << size;
  }
  nid.cbSize = sizeof nid;
  EXPECT_EQ(nid.cbSize, 88u);
  EXPECT_FALSE(Shell_NotifyIcon(3, &nid)) << "no such request";

  auto only = [&] {
    auto icons = vlm::user::trayIcons();
    EXPECT_TRUE(icons && icons->size() == 1);
    return icons && !icons->empty() ? icons->front() : vlm::user::TrayIcon{};
  };
  ASSERT_TRUE(Shell_NotifyIcon(NIM_ADD, &nid));
  vlm::user::TrayIcon shown = only();
  EXPECT_EQ(shown.owner, hwnd);
  EXPECT_EQ(shown.id, 1u);
  EXPECT_EQ(shown.flags, static_cast<UINT>(NIF_MESSAGE | NIF_ICON | NIF_TIP));
  EXPECT_EQ(shown.callbackMessage, WM_USER + 2u);
  EXPECT_EQ(shown.tip, "New work");
  EXPECT_EQ(shown.pid, GetCurrentProcessId());

  SetLastError(0);
  EXPECT_FALSE(Shell_NotifyIcon(NIM_ADD, &nid)) << "added twice";
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));

  // A change changes what its flags name: a new tip keeps the callback and
  // the icon; taking the icon away keeps the tip.
  NOTIFYICONDATA change{};
  change.cbSize = sizeof change;
  change.hWnd = hwnd;
  change.uID = 1;
  change.uFlags = NIF_TIP;
  std::strcpy(change.szTip, "Changed");
  ASSERT_TRUE(Shell_NotifyIcon(NIM_MODIFY, &change));
  shown = only();
  EXPECT_EQ(shown.tip, "Changed");
  EXPECT_EQ(shown.flags, static_cast<UINT>(NIF_MESSAGE | NIF_ICON | NIF_TIP));
  EXPECT_EQ(shown.callbackMessage, WM_USER + 2u);
  change.uFlags = NIF_ICON;
  change.hIcon = nullptr;
  ASSERT_TRUE(Shell_NotifyIcon(NIM_MODIFY, &change));
  EXPECT_EQ(only().flags, static_cast<UINT>(NIF_MESSAGE | NIF_TIP));
  EXPECT_EQ(only().tip, "Changed");
  // A handle that is no icon is refused and changes nothing.
  change.hIcon = reinterpret_cast<HICON>(hwnd);
  EXPECT_FALSE(Shell_NotifyIcon(NIM_MODIFY, &change));
  EXPECT_EQ(only().flags, static_cast<UINT>(NIF_MESSAGE | NIF_TIP));

  // A tip that fills its field without a terminating zero is read within
  // the field: 63 characters.
  change.uFlags = NIF_TIP;
  std::memset(change.szTip, 'x', sizeof change.szTip);
  ASSERT_TRUE(Shell_NotifyIcon(NIM_MODIFY, &change));
  EXPECT_EQ(only().tip, std::string(63, 'x'));

  change.uID = 2;
  SetLastError(0);
  EXPECT_FALSE(Shell_NotifyIcon(NIM_MODIFY, &change)) << "no icon of that id";
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_FOUND));

  ASSERT_TRUE(Shell_NotifyIcon(NIM_DELETE, &nid));
  EXPECT_TRUE(vlm::user::trayIcons()->empty());
  EXPECT_FALSE(Shell_NotifyIcon(NIM_DELETE, &nid)) << "removed twice";

  // Only the window's own process shows icons for it.
  HWND other = nullptr;
  auto h = helper("Other", &other);
  nid.hWnd = other;
  SetLastError(0);
  EXPECT_FALSE(Shell_NotifyIcon(NIM_ADD, &nid));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_FALSE(Shell_NotifyIcon(NIM_DELETE, &nid));
  DestroyWindow(hwnd);
}

TEST_F(NotifyIconTest, AnotherProcessListsTheIconsAndItsMouseReachesTheOwner) {
  HWND first = nullptr, second = nullptr;
  auto one = helper("You have new workflow.", &first);
  ASSERT_NE(first, nullptr);
  auto listed = ctl({"tray"});
  EXPECT_EQ(listed.exitCode, 0);
  EXPECT_EQ(listed.output, line(first, one->pid(), "You have new workflow."));

  // A double click, as the shell reports it: down, up, double click, up.
  EXPECT_EQ(ctl({"tray", "dblclick"}).exitCode, 0);
  for (int mouse : {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP}) {
    std::string got;
    ASSERT_TRUE(one->readLine(got));
    EXPECT_EQ(got, "CALLBACK 7 " + std::to_string(mouse));
  }

  // The owner changes its tip; a second program adds its own icon.
  ASSERT_TRUE(command(*one, first, 1, "Three new items"));
  auto two = helper("Second", &second);
  listed = ctl({"tray"});
  EXPECT_EQ(listed.output, line(first, one->pid(), "Three new items") + line(second, two->pid(), "Second"));
  EXPECT_EQ(ctl({"tray", std::to_string(VLM_HWND_TO_ULONG(second))}).output, line(second, two->pid(), "Second"));
  // With two icons the click names its window (and id).
  EXPECT_EQ(ctl({"tray", "click"}).exitCode, 1);
  EXPECT_EQ(ctl({"tray", "rclick", std::to_string(VLM_HWND_TO_ULONG(second)), "7"}).exitCode, 0);
  for (int mouse : {WM_RBUTTONDOWN, WM_RBUTTONUP}) {
    std::string got;
    ASSERT_TRUE(two->readLine(got));
    EXPECT_EQ(got, "CALLBACK 7 " + std::to_string(mouse));
  }
  EXPECT_EQ(ctl({"tray", "click", std::to_string(VLM_HWND_TO_ULONG(second)), "8"}).exitCode, 1) << "no such id";

  // Removed by its owner, the icon leaves the list; added again, it comes
  // last.
  ASSERT_TRUE(command(*one, first, 2));
  EXPECT_EQ(ctl({"tray"}).output, line(second, two->pid(), "Second"));
  ASSERT_TRUE(command(*one, first, 3));
  EXPECT_EQ(ctl({"tray"}).output, line(second, two->pid(), "Second") + line(first, one->pid(), "You have new workflow."));

  // The owner window destroyed (its program runs on), and the other
  // program killed: their icons go with them.
  EXPECT_EQ(ctl({"post", std::to_string(VLM_HWND_TO_ULONG(first)), "WM_CLOSE"}).exitCode, 0);
  for (int i = 0; i < 250 && ctl({"tray"}).output != line(second, two->pid(), "Second"); ++i) Sleep(20);
  EXPECT_EQ(ctl({"tray"}).output, line(second, two->pid(), "Second"));
  EXPECT_EQ(one->wait(std::chrono::milliseconds(200)), std::nullopt) << "the first program still runs";
  ::kill(two->pid(), SIGKILL);
  EXPECT_TRUE(two->wait().has_value());
  EXPECT_EQ(ctl({"tray"}).output, "");
  EXPECT_EQ(ctl({"tray", "dblclick"}).exitCode, 1) << "no icon to click";
}

}  // namespace
