// Windows and messages between real processes of one desktop.
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <thread>

#include "Codec.h"
#include "UserTestDesktop.h"
#include "kernel/tlhelp32.h"
#include "user/winuser.h"

namespace {


LRESULT CALLBACK testProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_USER + 1) return static_cast<LRESULT>(wParam * 10);
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

class CrossProcessTest : public UserTestDesktop {
 protected:
  void SetUp() override {
    UserTestDesktop::SetUp();
    WNDCLASSA wc{};
    wc.lpfnWndProc = testProc;
    wc.lpszClassName = "CrossTestWindow";
    RegisterClassA(&wc);
  }
  void TearDown() override {
    if (mine_) DestroyWindow(mine_);
    helpers_.clear();
    UnregisterClassA("CrossTestWindow", nullptr);
    UserTestDesktop::TearDown();
  }
  // Starts a helper window process; answers its window's handle.
  HWND startHelper(const std::string& cls, const std::string& title) {
    helpers_.push_back(std::make_unique<vlm::test::ChildProcess>(
        std::vector<std::string>{binPath("user_test_helper"), "window", cls, title}));
    std::string line;
    if (!helpers_.back()->readLine(line) || line.rfind("HWND ", 0) != 0) return nullptr;
    return VLM_ULONG_TO_HWND(std::stoul(line.substr(5)));
  }
  HWND myWindow() {
    if (!mine_)
      mine_ = CreateWindowA("CrossTestWindow", "tester", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr,
                            nullptr);
    return mine_;
  }
  std::string titleOf(HWND h) {
    char t[256] = "";
    GetWindowTextA(h, t, sizeof t);
    return t;
  }
  // Pumps this thread's messages until the window's title is `want`.
  bool waitTitle(HWND h, const std::string& want, int ms = 5000) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
      if (titleOf(h) == want) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
  }
  std::vector<std::unique_ptr<vlm::test::ChildProcess>> helpers_;
  HWND mine_ = nullptr;
};

TEST_F(CrossProcessTest, FindByClassAndTitleAcrossProcesses) {
  HWND one = startHelper("KVVLM_DELIVERY_APP", "Delivery");
  HWND two = startHelper("KVVLM_STARTUP_APP", "Startup");
  ASSERT_TRUE(one && two);
  EXPECT_EQ(FindWindowA("kvvlm_delivery_app", nullptr), one);
  EXPECT_EQ(FindWindowA(nullptr, "Startup"), two);
  EXPECT_EQ(FindWindowA("KVVLM_STARTUP_APP", "Delivery"), nullptr);
  DWORD pid = 0;
  GetWindowThreadProcessId(one, &pid);
  EXPECT_EQ(pid, static_cast<DWORD>(helpers_[0]->pid()));
  EXPECT_EQ(titleOf(two), "Startup");
  char cls[64];
  GetClassNameA(one, cls, sizeof cls);
  EXPECT_STREQ(cls, "KVVLM_DELIVERY_APP");
}

TEST_F(CrossProcessTest, PostAndSendWithReply) {
  HWND h = startHelper("Helper", "helper");
  ASSERT_TRUE(h);
  EXPECT_EQ(SendMessageA(h, WM_USER + 1, 21, 0), 42);
  EXPECT_TRUE(PostMessageA(h, WM_USER + 9, 5, 0));
  EXPECT_TRUE(waitTitle(h, "posted:5"));
  // The text of another process's window is set through it.
  EXPECT_TRUE(SetWindowTextA(h, "renamed"));
  EXPECT_EQ(titleOf(h), "renamed");
  char buf[32] = "";
  EXPECT_EQ(SendMessageA(h, WM_GETTEXT, sizeof buf, reinterpret_cast<LPARAM>(buf)), 7);
  EXPECT_STREQ(buf, "renamed");
}

TEST_F(CrossProcessTest, ShowAndEnableAnotherProcesssWindow) {
  HWND h = startHelper("Helper", "helper");
  ASSERT_TRUE(h);
  // Each call answers the window's state before it, as for a window of one's own.
  EXPECT_FALSE(IsWindowVisible(h));
  EXPECT_FALSE(ShowWindow(h, SW_SHOW));
  EXPECT_TRUE(IsWindowVisible(h));
  EXPECT_TRUE(ShowWindow(h, SW_MINIMIZE));
  EXPECT_TRUE(IsIconic(h));
  ShowWindow(h, SW_RESTORE);
  EXPECT_FALSE(IsIconic(h));
  EXPECT_FALSE(EnableWindow(h, FALSE));
  EXPECT_FALSE(IsWindowEnabled(h));
  EXPECT_TRUE(EnableWindow(h, TRUE));
  EXPECT_TRUE(IsWindowEnabled(h));
}

TEST_F(CrossProcessTest, CopyDataIsCopiedAndCutByTheReceiver) {
  HWND h = startHelper("Helper", "helper");
  ASSERT_TRUE(h);
  std::string key = "ALICE\\1a\\0\\BOB\\0\\0 with a long tail that the receiver cuts";
  COPYDATASTRUCT cds{2027, static_cast<DWORD>(key.size()), key.data()};
  EXPECT_EQ(SendMessageA(h, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&cds)),
            static_cast<LRESULT>(key.size()));
  EXPECT_EQ(titleOf(h), "copy:2027:" + key.substr(0, 16));
  COPYDATASTRUCT empty{2028, 0, nullptr};
  EXPECT_EQ(SendMessageA(h, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&empty)), 0);
  EXPECT_EQ(titleOf(h), "copy:2028:");
}

TEST_F(CrossProcessTest, SenderServesSendsWhileWaiting) {
  HWND h = startHelper("Helper", "helper");
  ASSERT_TRUE(h);
  // The helper, while handling our send, sends back to our window.
  EXPECT_EQ(SendMessageA(h, WM_USER + 2, reinterpret_cast<WPARAM>(myWindow()), 4), 41);
}

TEST_F(CrossProcessTest, ModalLoopServesForeignSends) {
  HWND h = startHelper("Helper", "helper");
  ASSERT_TRUE(h);
  EXPECT_TRUE(PostMessageA(h, WM_USER + 3, 0, 0));
  ASSERT_TRUE(waitTitle(h, "modal"));
  EXPECT_EQ(SendMessageA(h, WM_USER + 1, 1, 0), 1002);
  EXPECT_TRUE(PostMessageA(h, WM_USER + 4, 0, 0));
  EXPECT_TRUE(waitTitle(h, "modal done"));
  EXPECT_EQ(SendMessageA(h, WM_USER + 1, 1, 0), 2);
}

TEST_F(CrossProcessTest, TimersTickInAnotherProcess) {
  HWND h = startHelper("Helper", "helper");
  ASSERT_TRUE(h);
  EXPECT_EQ(SendMessageA(h, WM_USER + 5, reinterpret_cast<WPARAM>(myWindow()), 15), 1);
  MSG m;
  auto start = std::chrono::steady_clock::now();
  bool got = false;
  while (!got && std::chrono::steady_clock::now() - start < std::chrono::seconds(5)) {
    if (!PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
      WaitMessage();
      continue;
    }
    if (m.message == WM_USER + 6) {
      got = true;
      EXPECT_EQ(m.hwnd, myWindow());
      EXPECT_EQ(m.wParam, 3u);
    }
  }
  EXPECT_TRUE(got);
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(40));
}

TEST_F(CrossProcessTest, CrashedProcessLosesItsWindowsAndPendingSendsFail) {
  HWND h = startHelper("Doomed", "doomed");
  ASSERT_TRUE(h);
  // The send that kills it comes back as a failure, not a hang.
  DWORD_PTR r = 0;
  EXPECT_FALSE(SendMessageTimeoutA(h, WM_USER + 7, 0, 0, SMTO_NORMAL, 10000, &r));
  EXPECT_EQ(helpers_[0]->wait().value_or(-1), 128 + SIGABRT);
  EXPECT_EQ(FindWindowA("Doomed", nullptr), nullptr);
  EXPECT_FALSE(IsWindow(h));
  EXPECT_FALSE(PostMessageA(h, WM_USER, 0, 0));
  EXPECT_EQ(SendMessageA(h, WM_USER + 1, 1, 0), 0);
}

TEST_F(CrossProcessTest, KilledProcessIsNeverFound) {
  HWND h = startHelper("Killed", "killed");
  ASSERT_TRUE(h);
  ::kill(helpers_[0]->pid(), SIGKILL);
  helpers_[0]->wait();
  EXPECT_EQ(FindWindowA("Killed", nullptr), nullptr);
}

TEST_F(CrossProcessTest, SendTimesOutOnABusyReceiver) {
  HWND h = startHelper("Helper", "helper");
  ASSERT_TRUE(h);
  EXPECT_TRUE(PostMessageA(h, WM_USER + 3, 0, 0));  // busy in its modal loop: still answers
  ASSERT_TRUE(waitTitle(h, "modal"));
  ::kill(helpers_[0]->pid(), SIGSTOP);  // now it cannot answer at all
  DWORD_PTR r = 0;
  auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(SendMessageTimeoutA(h, WM_USER + 1, 1, 0, SMTO_NORMAL, 200, &r));
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(190));
  ::kill(helpers_[0]->pid(), SIGCONT);
  // The late answer to the abandoned send does not confuse the next one.
  EXPECT_EQ(SendMessageA(h, WM_USER + 1, 3, 0), 1006);
}

// Whether the process ends (or has ended and waits to be reaped) within 5 s.
bool processGone(pid_t pid) {
  for (int i = 0; i < 250; ++i) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string skip, state;
    if (!(stat >> skip >> skip >> state) || state == "Z") return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

// The desktop's servers, from its process list.
int serversRunning() {
  int n = 0;
  HANDLE snap = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  PROCESSENTRY32 e{};
  e.dwSize = sizeof e;
  for (BOOL more = Process32First(snap, &e); more; more = Process32Next(snap, &e))
    n += std::string(e.szExeFile) == "vlmdesktop";
  CloseHandle(snap);
  return n;
}

TEST_F(CrossProcessTest, ProcessesStartingTogetherShareOneServerThatLeavesWhenIdle) {
  // No server runs yet; four processes want one at the same moment.
  const int count = 4;
  for (int i = 0; i < count; ++i)
    helpers_.push_back(std::make_unique<vlm::test::ChildProcess>(std::vector<std::string>{
        binPath("user_test_helper"), "window", "Racer" + std::to_string(i), "racer"}));
  std::vector<HWND> windows;
  for (auto& h : helpers_) {
    std::string line;
    ASSERT_TRUE(h->readLine(line));
    windows.push_back(VLM_ULONG_TO_HWND(std::stoul(line.substr(5))));
  }
  for (int i = 0; i < count; ++i)
    EXPECT_EQ(FindWindowA(("Racer" + std::to_string(i)).c_str(), nullptr), windows[i]);
  // Servers that lost the start leave at once; one remains.
  int servers = serversRunning();
  for (int i = 0; i < 250 && servers != 1; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    servers = serversRunning();
  }
  EXPECT_EQ(servers, 1);
  pid_t server = 0;
  std::ifstream(dir_ + "/run/user.lock") >> server;
  ASSERT_GT(server, 0);

  // Every client leaves; the server stays a while (the test desktop's idle
  // time is a second), then goes.
  for (int i = 0; i < count; ++i) {
    EXPECT_TRUE(PostMessageA(windows[i], WM_CLOSE, 0, 0));
    EXPECT_EQ(helpers_[i]->wait().value_or(-1), 0);
  }
  {
    vlm::test::TempDesktop elsewhere;  // this process's link goes with the switch
    EXPECT_EQ(FindWindowA("nothing", nullptr), nullptr);
  }
  auto left = std::chrono::steady_clock::now();
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(::kill(server, 0), 0) << "not gone at once";
  EXPECT_TRUE(processGone(server));
  EXPECT_GE(std::chrono::steady_clock::now() - left, std::chrono::milliseconds(900));
}

TEST_F(CrossProcessTest, ServerOfAnOlderProtocolMakesWayForANewerClient) {
  ASSERT_NE(myWindow(), nullptr);  // a server runs
  std::ifstream lock(dir_ + "/run/user.lock");
  pid_t server = 0;
  lock >> server;
  DestroyWindow(mine_);
  mine_ = nullptr;
  // This process leaves the server (its link goes with a desktop switch).
  {
    vlm::test::TempDesktop elsewhere;
    EXPECT_EQ(FindWindowA("nothing", nullptr), nullptr);
  }
  // A client of a newer protocol says hello.
  int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", (dir_ + "/run/user.sock").c_str());
  ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  vlm::user::proto::Hello h;
  h.version = vlm::user::proto::kVersion + 1;
  std::string frame = vlm::user::proto::encodeFrame(h, 1);
  ASSERT_TRUE(vlm::user::proto::writeAll(fd, frame));
  char buf[64];
  EXPECT_GT(::read(fd, buf, sizeof buf), 0);
  ::close(fd);
  EXPECT_TRUE(processGone(server));
}

TEST_F(CrossProcessTest, ServerRestartKeepsLiveWindows) {
  HWND h = startHelper("Survivor", "survivor");
  ASSERT_TRUE(h);
  HWND mine = myWindow();
  std::ifstream lock(dir_ + "/run/user.lock");
  pid_t server = 0;
  lock >> server;
  ASSERT_GT(server, 0);
  ::kill(server, SIGKILL);
  // The helper notices at once (it waits in its loop) and registers again;
  // this process notices on its next call.
  HWND found = nullptr;
  for (int i = 0; i < 500 && !found; ++i) {
    found = FindWindowA("Survivor", nullptr);
    if (!found) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(found, h);
  EXPECT_EQ(SendMessageA(h, WM_USER + 2, reinterpret_cast<WPARAM>(mine), 2), 21);
}

}  // namespace
