// Windows and messages between real processes of one desktop.
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <thread>

#include "CrossProcessFixture.h"
#include "link/LinkSupport.h"
#include "RawClient.h"
#include "StandInServer.h"
#include "link/ServerLink.h"
#include "kernel/tlhelp32.h"
#include "user/winuser.h"

namespace {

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

TEST_F(CrossProcessTest, DataFromAnotherProcessIsNeverReadPastWhatCame) {
  HWND h = startHelper("Helper", "helper");
  ASSERT_TRUE(h);
  // Data without a terminating zero ends where it ends for a receiver that
  // reads it as a text.
  std::string unterminated(300, 'k');
  COPYDATASTRUCT cds{1, static_cast<DWORD>(unterminated.size()), unterminated.data()};
  EXPECT_EQ(SendMessageA(h, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&cds)), 300);
  EXPECT_EQ(titleOf(h), "copylen:300");
  // A window that answers more than it copied into the buffer counts what
  // came: the caller may index its buffer with the answer.
  ASSERT_TRUE(SetWindowTextA(h, "liar's title"));
  char text[8] = "";
  EXPECT_EQ(SendMessageA(h, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text)), 7);
  EXPECT_STREQ(text, "liar's ");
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

// A message sent to a thread is served before the messages posted to it,
// whether it comes over a channel the sender has used before or over a new
// one that the thread has not yet taken.
TEST_F(CrossProcessTest, SentMessagesAreServedBeforePostedOnes) {
  namespace proto = vlm::user::proto;
  HWND mine = myWindow();
  proto::FindPeer where;
  where.hwnd = static_cast<uint32_t>(VLM_HWND_TO_ULONG(mine));
  auto peer = vlm::user::ServerLink::current()->call(where);
  ASSERT_TRUE(peer && !peer->address.empty());
  int used = vlm::user::connectTo(peer->address);
  ASSERT_GE(used, 0);
  uint32_t seq = 0;
  // Writes a send to our window on `fd` and answers whether its reply is
  // there at once after the thread has looked at its queue once.
  auto sendThenPeek = [&](int fd, bool* postFirst) {
    PostMessageA(mine, WM_USER + 20, 0, 0);
    proto::Send s;
    s.hwnd = where.hwnd;
    s.message = WM_USER + 1;
    s.wParam = 4;
    EXPECT_TRUE(proto::writeAll(fd, proto::encodeFrame(s, ++seq)));
    MSG m;
    EXPECT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
    *postFirst = m.message == WM_USER + 20;
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, 0) == 1;
  };
  bool postFirst = false;
  // The first send on `used` takes the channel: its reply may come later.
  sendThenPeek(used, &postFirst);
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  MSG m;
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
  }
  char drain[256];
  EXPECT_GT(::recv(used, drain, sizeof drain, MSG_DONTWAIT), 0);
  EXPECT_TRUE(sendThenPeek(used, &postFirst)) << "over a channel in use";
  EXPECT_TRUE(postFirst);
  int fresh = vlm::user::connectTo(peer->address);
  ASSERT_GE(fresh, 0);
  EXPECT_TRUE(sendThenPeek(fresh, &postFirst)) << "over a new channel";
  EXPECT_TRUE(postFirst);
  ::close(used);
  ::close(fresh);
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
  SetLastError(0);
  EXPECT_FALSE(SendMessageTimeoutA(h, WM_USER + 1, 1, 0, SMTO_NORMAL, 200, &r));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_TIMEOUT));
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(190));
  ::kill(helpers_[0]->pid(), SIGCONT);
  // The late answer to the abandoned send does not confuse the next one.
  EXPECT_EQ(SendMessageA(h, WM_USER + 1, 3, 0), 1006);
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
  // The idle time runs from the moment the last client leaves, which is this
  // process's switch below: take the time before it, so a slow switch under
  // load cannot eat into the measured stay.
  auto left = std::chrono::steady_clock::now();
  {
    vlm::test::TempDesktop elsewhere;  // this process's link goes with the switch
    EXPECT_EQ(FindWindowA("nothing", nullptr), nullptr);
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(::kill(server, 0), 0) << "not gone at once";
  EXPECT_TRUE(vlm::test::processEnds(server));
  EXPECT_GE(std::chrono::steady_clock::now() - left, std::chrono::milliseconds(1000));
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
  {
    RawClient newer;
    ASSERT_TRUE(newer.connected());
    vlm::user::proto::Hello h;
    h.version = vlm::user::proto::kVersion + 1;
    ASSERT_TRUE(newer.send(h, 1));
    EXPECT_TRUE(newer.answer(1));
  }
  EXPECT_TRUE(vlm::test::processEnds(server));
}

TEST_F(CrossProcessTest, ServerRestartKeepsLiveWindows) {
  HWND h = startHelper("Survivor", "survivor");
  ASSERT_TRUE(h);
  HWND mine = myWindow();
  pid_t server = serverPid();
  ASSERT_GT(server, 0);
  ::kill(server, SIGKILL);
  // The helper notices at once (it waits in its loop) and registers again;
  // this process notices on its next call.
  HWND found = nullptr;
  for (auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
       !found && std::chrono::steady_clock::now() < end;
       std::this_thread::sleep_for(std::chrono::milliseconds(10)))
    found = FindWindowA("Survivor", nullptr);
  ASSERT_EQ(found, h) << "the helper's window did not come back";
  // The helper sends back to this process's window, registered again too.
  DWORD_PTR r = 0;
  EXPECT_TRUE(SendMessageTimeoutA(h, WM_USER + 2, reinterpret_cast<WPARAM>(mine), 2, SMTO_NORMAL, 10000, &r))
      << "the helper does not answer";
  EXPECT_EQ(r, 21u);
}

// A window program whose server was killed comes back to the desktop
// although the next server fails it in the middle of the registration
// (goes away, or stops answering until it is killed): it lets that one go
// and registers its windows with the one after. A message sent to it
// meanwhile is served.
TEST_F(CrossProcessTest, WindowsComeBackThoughTheNextServerFailsTheirRegistration) {
  ::setenv("VELMORA_SERVER_TIMEOUT_MS", "300", 1);  // for the helpers too
  for (bool hangs : {false, true}) {
    SCOPED_TRACE(hangs ? "the next server stops answering" : "the next server goes away");
    helpers_.clear();
    HWND h = startHelper("Survivor", "survivor");
    ASSERT_TRUE(h);
    // The test's channel to the helper's thread, which needs no server.
    ASSERT_EQ(SendMessageA(h, WM_USER + 1, 1, 0), 2);
    // The helper waits (stopped) while the server dies and the stand-in
    // takes the desktop, so that no real server comes between.
    pid_t helper = helpers_.back()->pid(), server = serverPid();
    ::kill(helper, SIGSTOP);
    ::kill(server, SIGKILL);
    ASSERT_TRUE(vlm::test::processEnds(server));
    auto stand = std::make_unique<StandInServer>();
    ::kill(helper, SIGCONT);
    ASSERT_TRUE(stand->holdsTheDesktop());
    ASSERT_TRUE(stand->awaitRegistration(std::chrono::seconds(10))) << "the helper did not come back";
    if (!hangs) stand->leave();
    DWORD_PTR r = 0;
    EXPECT_TRUE(SendMessageTimeoutA(h, WM_USER + 1, 21, 0, SMTO_NORMAL, 5000, &r)) << "a message sent meanwhile waits";
    EXPECT_EQ(r, 42u);
    if (hangs) {
      EXPECT_TRUE(stand->registeringClientLetsGo(std::chrono::seconds(5))) << "it waits on a server that does not answer";
    }
    stand.reset();
    HWND found = nullptr;
    for (auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
         !found && std::chrono::steady_clock::now() < end;
         std::this_thread::sleep_for(std::chrono::milliseconds(20)))
      found = FindWindowA("Survivor", nullptr);
    ASSERT_EQ(found, h) << "its window is gone from the desktop";
    EXPECT_TRUE(SendMessageTimeoutA(h, WM_USER + 1, 21, 0, SMTO_NORMAL, 5000, &r));
    EXPECT_EQ(r, 42u);
  }
  ::unsetenv("VELMORA_SERVER_TIMEOUT_MS");
}

// With no server taking its windows for the time it keeps trying, a
// program says so instead of living on as if they were there.
TEST_F(CrossProcessTest, WindowsNoServerTakesAreReportedLost) {
  ::setenv("VELMORA_SERVER_TIMEOUT_MS", "200", 1);  // it tries for 2.4 s
  HWND h = startHelper("Stranded", "stranded");
  ASSERT_TRUE(h);
  pid_t helper = helpers_.back()->pid(), server = serverPid();
  ::kill(helper, SIGSTOP);
  ::kill(server, SIGKILL);
  ASSERT_TRUE(vlm::test::processEnds(server));
  StandInServer stand;
  ::kill(helper, SIGCONT);
  ASSERT_TRUE(stand.holdsTheDesktop());
  stand.ignoreEveryone(std::chrono::seconds(4));
  std::string said, line;
  while (said.find("lost") == std::string::npos && helpers_.back()->readLine(line, std::chrono::seconds(5)))
    said += line + "\n";
  EXPECT_NE(said.find("the windows of thread " + std::to_string(helper) + " are lost to the desktop"),
            std::string::npos)
      << said;
  ::unsetenv("VELMORA_SERVER_TIMEOUT_MS");
}

}  // namespace
