// The desktop server and the window layer against programs of the desktop
// that are buggy or hostile: loops in the window tree, foreign pointers in
// posted messages, forged identities, a stopped server, descriptors run
// out, a client that streams, a request too large, a long desktop path.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "CrossProcessFixture.h"
#include "RawClient.h"
#include "kernel/winbase.h"
#include "user/winuser.h"

namespace {

namespace proto = vlm::user::proto;
using Clock = std::chrono::steady_clock;

uint32_t handle(HWND h) { return static_cast<uint32_t>(VLM_HWND_TO_ULONG(h)); }

class HostileClientTest : public CrossProcessTest {
 protected:
  HWND child(HWND parent, const char* title) {
    return CreateWindowA("CrossTestWindow", title, WS_CHILD, 0, 0, 1, 1, parent, nullptr, nullptr,
                         nullptr);
  }
  // The server's record of a window, as a raw client would change it.
  proto::WindowInfo recordOf(HWND h) {
    proto::WindowInfo w;
    w.hwnd = handle(h);
    char cls[64] = "";
    GetClassNameA(h, cls, sizeof cls);
    w.className = cls;
    w.title = titleOf(h);
    w.style = static_cast<uint32_t>(GetWindowLongA(h, GWL_STYLE));
    return w;
  }
  vlm::test::RunResult ctl(std::vector<std::string> args, std::vector<std::string> env = {}) {
    args.insert(args.begin(), binPath("vlmctl"));
    return vlm::test::runProgram(args, std::chrono::seconds(30), env);
  }
};

// Sends SIGCONT to a stopped server if the test's call has not come back in
// time, so that a call that waits for ever ends the test instead of hanging it.
class Watchdog {
 public:
  Watchdog(pid_t server, std::chrono::seconds within)
      : thread_([this, server, within] {
          std::unique_lock lock(mu_);
          if (!cv_.wait_for(lock, within, [this] { return done_; })) ::kill(server, SIGCONT);
        }) {}
  ~Watchdog() {
    {
      std::lock_guard lock(mu_);
      done_ = true;
    }
    cv_.notify_one();
    thread_.join();
  }

 private:
  std::mutex mu_;
  std::condition_variable cv_;
  bool done_ = false;
  std::thread thread_;
};

// CPU seconds the process has used.
double cpuSeconds(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(stat, line);
  std::istringstream rest(line.substr(line.rfind(')') + 2));
  std::string field;
  unsigned long long user = 0, system = 0;
  for (int i = 3; i <= 15 && rest >> field; ++i) {
    if (i == 14) user = std::stoull(field);
    if (i == 15) system = std::stoull(field);
  }
  return static_cast<double>(user + system) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

// The soft and hard limit of open files of a process.
std::pair<std::string, std::string> fileLimits(pid_t pid) {
  std::ifstream limits("/proc/" + std::to_string(pid) + "/limits");
  std::string line;
  while (std::getline(limits, line)) {
    if (line.rfind("Max open files", 0) != 0) continue;
    std::istringstream fields(line.substr(14));
    std::string soft, hard;
    fields >> soft >> hard;
    return {soft, hard};
  }
  return {};
}

// How many descriptors a process has open.
size_t openDescriptors(pid_t pid) {
  std::error_code error;
  auto listing = std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error);
  return error ? 0 : static_cast<size_t>(std::distance(listing, std::filesystem::directory_iterator()));
}

TEST_F(HostileClientTest, AWindowNeverBecomesItsOwnAncestor) {
  HWND top = myWindow();
  HWND a = child(top, "a");
  HWND b = child(a, "b");
  ASSERT_TRUE(a && b);
  for (HWND parent : {a, b}) {
    SetLastError(0);
    EXPECT_EQ(SetParent(a, parent), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
  }
  EXPECT_EQ(GetParent(a), top);
  EXPECT_EQ(SetParent(b, top), a) << "a parent that makes no loop is taken";
  EXPECT_EQ(SetParent(b, a), top);
  // The server refuses it too, even from the windows' own process.
  RawClient raw;
  ASSERT_TRUE(raw.hello());
  for (HWND parent : {a, b}) {
    proto::UpdateWindow loop;
    loop.window = recordOf(a);
    loop.window.parent = handle(parent);
    auto r = raw.ask<proto::Status>(loop, 2);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, uint32_t(proto::kBadParent));
  }
  // Destroying goes through and the desktop keeps answering.
  EXPECT_TRUE(DestroyWindow(a));
  EXPECT_FALSE(IsWindow(b));
  auto listed = ctl({"list"});
  EXPECT_EQ(listed.exitCode, 0);
  EXPECT_NE(listed.output.find("tester"), std::string::npos) << listed.output;
}

TEST_F(HostileClientTest, InsertingAWindowAfterItselfChangesNothing) {
  HWND lower = myWindow();
  HWND upper = CreateWindowA("CrossTestWindow", "upper", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr,
                             nullptr);
  ASSERT_EQ(GetWindow(upper, GW_HWNDNEXT), lower);
  EXPECT_TRUE(SetWindowPos(lower, lower, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE));
  RawClient raw;
  ASSERT_TRUE(raw.hello());
  proto::ZOrder self{handle(upper), handle(upper)};
  auto r = raw.ask<proto::Status>(self, 2);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, uint32_t(proto::kOk));
  EXPECT_EQ(GetWindow(upper, GW_HWNDNEXT), lower);
  EXPECT_EQ(FindWindowA("CrossTestWindow", nullptr), upper);
  DestroyWindow(upper);
}

TEST_F(HostileClientTest, MessagesCarryingPointersAreNeverPosted) {
  HWND h = startHelper("Helper", "helper");
  ASSERT_TRUE(h);
  for (UINT msg : {UINT(WM_SETTEXT), UINT(WM_GETTEXT), UINT(WM_COPYDATA)}) {
    for (HWND target : {h, myWindow()}) {
      SetLastError(0);
      EXPECT_FALSE(PostMessageA(target, msg, 0, 12345)) << msg;
      EXPECT_EQ(GetLastError(), DWORD(ERROR_MESSAGE_SYNC_ONLY)) << msg;
    }
    EXPECT_FALSE(PostThreadMessageA(GetCurrentThreadId(), msg, 0, 12345)) << msg;
  }
  // Nor by a program that bypasses the window layer.
  RawClient raw;
  proto::Post text;
  text.hwnd = handle(h);
  text.message = WM_SETTEXT;
  text.lParam = 12345;
  auto r = raw.ask<proto::Status>(text, 2);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, uint32_t(proto::kSyncOnly));
  EXPECT_EQ(SendMessageA(h, WM_USER + 1, 21, 0), 42) << "the helper is alive";
}

TEST_F(HostileClientTest, APostedTimerCallsNoProcedureOfAnotherProgram) {
  HWND h = startHelper("Helper", "helper");
  ASSERT_TRUE(h);
  auto posted = ctl({"post", std::to_string(handle(h)), "WM_TIMER", "1", "12345"});
  EXPECT_EQ(posted.exitCode, 0) << posted.output;
  EXPECT_TRUE(PostMessageA(h, WM_USER + 9, 1, 0));
  EXPECT_TRUE(waitTitle(h, "posted:1")) << "the helper went on after the timer";
  EXPECT_EQ(SendMessageA(h, WM_USER + 1, 21, 0), 42);
}

TEST_F(HostileClientTest, ACopyDataWithoutItsDataNeverReachesTheWindow) {
  HWND h = startHelper("Helper", "helper");
  ASSERT_TRUE(h);
  RawClient raw;
  for (std::string payload : {std::string(), std::string("1234567")}) {
    proto::Send empty;
    empty.hwnd = handle(h);
    empty.message = WM_COPYDATA;
    empty.lParam = 12345;
    empty.payload = payload;
    auto r = raw.ask<proto::SendReply>(empty, 2);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->result, 0);
  }
  EXPECT_EQ(titleOf(h), "helper");
  EXPECT_EQ(SendMessageA(h, WM_USER + 1, 21, 0), 42) << "the helper is alive";
  EXPECT_FALSE(SendMessageA(h, WM_COPYDATA, 0, 0));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
}

// A greeting that names another process, as a forger would write it.
struct ClaimedHello {
  static constexpr uint16_t op = proto::Hello::op;
  uint32_t version = proto::kVersion, pid = 0, tid = 0;
  std::string program, peerAddress;
  template <class V> void fields(V& v) { v(version, pid, tid, program, peerAddress); }
};

TEST_F(HostileClientTest, OnlyAWindowsOwnProcessChangesOrDestroysIt) {
  HWND h = startHelper("Helper", "helper");
  ASSERT_TRUE(h);
  DWORD helperPid = 0;
  DWORD helperTid = GetWindowThreadProcessId(h, &helperPid);
  RawClient forger;
  ClaimedHello claim;
  claim.pid = helperPid;
  claim.tid = helperTid;
  ASSERT_TRUE(forger.send(claim, 1));
  forger.answer(1);
  proto::UpdateWindow rename;
  rename.window = recordOf(h);
  rename.window.title = "forged";
  proto::DestroyWindow destroy{handle(h)};
  proto::ZOrder move{handle(h), 1};
  for (RawClient* client : {&forger}) {
    auto renamed = client->ask<proto::Status>(rename, 2);
    auto destroyed = client->ask<proto::Status>(destroy, 3);
    auto moved = client->ask<proto::Status>(move, 4);
    ASSERT_TRUE(renamed && destroyed && moved);
    EXPECT_EQ(renamed->status, uint32_t(proto::kNotOwner));
    EXPECT_EQ(destroyed->status, uint32_t(proto::kNotOwner));
    EXPECT_EQ(moved->status, uint32_t(proto::kNotOwner));
  }
  // A true greeting does not make another process's window its own either.
  RawClient honest;
  ASSERT_TRUE(honest.hello());
  auto renamed = honest.ask<proto::Status>(rename, 2);
  ASSERT_TRUE(renamed);
  EXPECT_EQ(renamed->status, uint32_t(proto::kNotOwner));
  EXPECT_TRUE(IsWindow(h));
  EXPECT_EQ(titleOf(h), "helper");
  // Through a message, the window's own process does it.
  EXPECT_TRUE(SetWindowTextA(h, "renamed"));
  EXPECT_EQ(titleOf(h), "renamed");
}

TEST_F(HostileClientTest, CallsToAStoppedServerFailInBoundedTime) {
  ::setenv("VELMORA_SERVER_TIMEOUT_MS", "300", 1);
  ASSERT_TRUE(myWindow());
  pid_t server = serverPid();
  ASSERT_GT(server, 0);
  ::kill(server, SIGSTOP);
  HWND found = nullptr;
  DWORD error = 0;
  auto start = Clock::now();
  {
    Watchdog watchdog(server, std::chrono::seconds(10));
    found = FindWindowA("CrossTestWindow", nullptr);
    error = GetLastError();
  }
  auto took = Clock::now() - start;
  // The tools say so and end, the same.
  auto listed = ctl({"list"}, {"VELMORA_SERVER_TIMEOUT_MS=300"});
  ::kill(server, SIGCONT);
  ::unsetenv("VELMORA_SERVER_TIMEOUT_MS");
  EXPECT_EQ(found, nullptr);
  EXPECT_EQ(error, DWORD(ERROR_TIMEOUT));
  EXPECT_LT(took, std::chrono::seconds(5));
  EXPECT_FALSE(listed.timedOut);
  EXPECT_EQ(listed.exitCode, 1);
  EXPECT_NE(listed.output.find("desktop server"), std::string::npos) << listed.output;
  EXPECT_EQ(FindWindowA("CrossTestWindow", nullptr), mine_) << "answers again";
}

TEST_F(HostileClientTest, ASendToABusyThreadStillWaitsForItsAnswer) {
  ::setenv("VELMORA_SERVER_TIMEOUT_MS", "200", 1);
  HWND h = startHelper("Helper", "helper");
  ASSERT_TRUE(h);
  auto start = Clock::now();
  EXPECT_EQ(SendMessageA(h, WM_USER + 8, 0, 1000), 8);
  EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(900));
  ::unsetenv("VELMORA_SERVER_TIMEOUT_MS");
}

TEST_F(HostileClientTest, AServerOutOfDescriptorsKeepsServingWithoutSpinning) {
  // Started by a program with few descriptors, a server takes what its hard
  // limit allows.
  HWND h = startHelperLimited("ulimit -Sn 40", "Soft");
  ASSERT_TRUE(h);
  auto [soft, hard] = fileLimits(serverPid());
  EXPECT_EQ(soft, hard);
  EXPECT_NE(soft, "40");
  // A server whose hard limit is small runs out.
  vlm::test::TempDesktop small;
  std::string smallRun = small.path() + "/run";
  helpers_.clear();
  h = startHelperLimited("ulimit -n 40", "Limited");
  ASSERT_TRUE(h);
  pid_t server = 0;
  std::ifstream(smallRun + "/user.lock") >> server;
  ASSERT_GT(server, 0);
  ASSERT_EQ(FindWindowA("Limited", nullptr), h);  // this process is a client already
  size_t descriptors = openDescriptors(server);
  std::vector<std::unique_ptr<RawClient>> crowd;
  for (int i = 0; i < 60; ++i) crowd.push_back(std::make_unique<RawClient>());
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  double before = cpuSeconds(server);
  std::this_thread::sleep_for(std::chrono::seconds(1));
  EXPECT_LT(cpuSeconds(server) - before, 0.3) << "the server spins";
  EXPECT_EQ(FindWindowA("Limited", nullptr), h) << "a client it has is served";
  // A new client it cannot take is told so at once, not left waiting for
  // an answer: the tool, told to wait a minute for one, ends within the
  // half minute it is given (a start of it alone takes seconds on a loaded
  // machine).
  auto refused = ctl({"find", "-c", "Limited"}, {"VELMORA_SERVER_TIMEOUT_MS=60000"});
  EXPECT_FALSE(refused.timedOut) << "left waiting";
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_NE(refused.output.find("has no room for another client"), std::string::npos) << refused.output;
  crowd.clear();
  // The server closes its ends of the crowd's connections as it sees them
  // go; a client that came before that would still find no room.
  for (auto until = Clock::now() + std::chrono::seconds(30); openDescriptors(server) > descriptors && Clock::now() < until;)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  auto found = ctl({"find", "-c", "Limited"});
  EXPECT_EQ(found.exitCode, 0) << "a new client is served once descriptors are free";
  EXPECT_EQ(found.output, std::to_string(handle(h)) + "\n");
  helpers_.clear();
}

TEST_F(HostileClientTest, AClientStreamingRequestsDoesNotHoldUpTheOthers) {
  ASSERT_TRUE(myWindow());
  pid_t server = serverPid();
  RawClient streamer;  // connected first: the server looks at it first
  RawClient other;
  ASSERT_TRUE(streamer.connected() && other.connected());
  // While the server is stopped, the streamer's socket fills with requests
  // and the other client's one request waits behind them.
  ::kill(server, SIGSTOP);
  ::fcntl(streamer.fd(), F_SETFL, ::fcntl(streamer.fd(), F_GETFL) | O_NONBLOCK);
  int queued = 0;
  for (bool room = true; room && queued < 100000;) {
    std::string batch;
    for (int i = 0; i < 100; ++i) {
      proto::TableSet set{"count", std::to_string(queued + i + 1)};
      batch += proto::encodeFrame(set, 0);
    }
    room = ::send(streamer.fd(), batch.data(), batch.size(), MSG_NOSIGNAL) ==
           static_cast<ssize_t>(batch.size());
    if (room) queued += 100;
  }
  proto::TableGet get{"count"};
  bool asked = other.send(get, 7);
  ::kill(server, SIGCONT);
  ASSERT_TRUE(asked);
  ASSERT_GE(queued, 1000);
  auto f = other.answer(7);
  ASSERT_TRUE(f);
  auto r = proto::decode<proto::TableGetReply>(*f);
  ASSERT_TRUE(r);
  // The other client was served after a turn of the streamer, not after all
  // it had sent.
  int servedBefore = r->status == proto::kOk ? std::stoi(r->value) : 0;
  EXPECT_LT(servedBefore, 200) << "of " << queued;
}

TEST_F(HostileClientTest, ARequestTooLargeForAFrameIsRefusedAndTheConnectionKept) {
  HWND mine = myWindow();
  pid_t server = serverPid();
  std::string huge(70u << 20, 't');
  SetLastError(0);
  EXPECT_FALSE(SetWindowTextA(mine, huge.c_str()));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_NOT_ENOUGH_MEMORY));
  huge.clear();
  huge.shrink_to_fit();
  EXPECT_EQ(titleOf(mine), "tester");
  auto found = ctl({"find", "-t", "tester"});
  EXPECT_EQ(found.output, std::to_string(handle(mine)) + "\n") << "still on the desktop";
  // A raw client's frame over the limit is answered, and the next one too.
  RawClient raw;
  uint32_t len = proto::kMaxFrame + 1;
  std::string header(10, '\0');
  for (int i = 0; i < 4; ++i) header[i] = static_cast<char>((len >> (8 * i)) & 0xff);
  header[4] = static_cast<char>(proto::TableSet::op);
  header[6] = 5;
  ASSERT_TRUE(raw.sendBytes(header));
  std::string chunk(1 << 20, 'x');
  for (uint32_t sent = 0; sent < len; sent += static_cast<uint32_t>(chunk.size()))
    ASSERT_TRUE(raw.sendBytes(chunk.substr(0, std::min<size_t>(chunk.size(), len - sent))));
  auto refused = raw.answer(5);
  ASSERT_TRUE(refused);
  auto status = proto::decode<proto::Status>(*refused);
  ASSERT_TRUE(status);
  EXPECT_EQ(status->status, uint32_t(proto::kTooLarge));
  proto::FindWindow query;
  query.byTitle = 1;
  query.title = "tester";
  auto next = raw.ask<proto::FindWindowReply>(query, 6);
  ASSERT_TRUE(next);
  EXPECT_EQ(next->hwnd, handle(mine));
  EXPECT_EQ(serverPid(), server);
}

TEST_F(HostileClientTest, ADesktopWithALongPathReachesItsServer) {
  vlm::test::TempDesktop base;
  std::string deep = base.path() + "/" + std::string(100, 'd') + "/" + std::string(60, 'e');
  ASSERT_EQ(::mkdir((base.path() + "/" + std::string(100, 'd')).c_str(), 0700), 0);
  ASSERT_EQ(::mkdir(deep.c_str(), 0700), 0);
  ::setenv("VELMORA_DESKTOP", deep.c_str(), 1);  // base puts the old one back
  HWND w = CreateWindowA("CrossTestWindow", "deep", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr,
                         nullptr);
  ASSERT_NE(w, nullptr);
  auto found = ctl({"find", "-t", "deep"});
  EXPECT_EQ(found.exitCode, 0) << found.output;
  EXPECT_EQ(found.output, std::to_string(handle(w)) + "\n");
  DestroyWindow(w);
}

}  // namespace
