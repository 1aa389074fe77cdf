// A 1 MB payload put on the clipboard by this process and read whole by
// another (the clipboard test helper, told over its standard input), against
// 1 MB written by this process into a Unix socket pair and read whole by a
// child, which answers one byte. The two are measured in turn, each round
// one of each; the counters are their medians and the ratio of the
// medians ("x_socket").
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "testsupport/tempdesktop.h"
#include "user/winuser.h"

namespace {

constexpr size_t kPayload = 1u << 20;

std::string binDir() {
  if (const char* d = std::getenv("VLM_BIN_DIR")) return d;
  char self[4096];
  ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
  std::string path(self, n > 0 ? static_cast<size_t>(n) : 0);
  return path.substr(0, path.rfind('/')) + "/../bin";
}

// A child that reads kPayload bytes from a socket pair and answers a byte.
class SinkPeer {
 public:
  SinkPeer() {
    ::socketpair(AF_UNIX, SOCK_STREAM, 0, sv_);
    child_ = ::fork();
    if (child_ == 0) {
      ::close(sv_[0]);
      std::vector<char> buf(kPayload);
      for (;;) {
        size_t got = 0;
        while (got < kPayload) {
          ssize_t n = ::read(sv_[1], buf.data() + got, kPayload - got);
          if (n <= 0) ::_exit(0);
          got += static_cast<size_t>(n);
        }
        if (::write(sv_[1], "k", 1) != 1) ::_exit(0);
      }
    }
    ::close(sv_[1]);
  }
  ~SinkPeer() {
    ::close(sv_[0]);
    ::waitpid(child_, nullptr, 0);
  }
  bool send(const std::string& bytes) {
    size_t put = 0;
    while (put < bytes.size()) {
      ssize_t n = ::write(sv_[0], bytes.data() + put, bytes.size() - put);
      if (n <= 0) return false;
      put += static_cast<size_t>(n);
    }
    char k;
    return ::read(sv_[0], &k, 1) == 1;
  }

 private:
  int sv_[2];
  pid_t child_;
};

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

double msSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void BM_ClipboardPayloadBetweenProcesses(benchmark::State& state) {
  ::setenv("VELMORA_DESKTOP_IDLE_MS", "5000", 1);
  vlm::test::TempDesktop desktop;
  HWND window = CreateWindowA("Static", "bench", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  UINT format = RegisterClipboardFormatA("Velmora1.0");
  vlm::test::ChildProcess reader({binDir() + "/clipboard_test_helper"});
  std::string line;
  if (!reader.readLine(line)) {
    state.SkipWithError("no reader");
    return;
  }
  SinkPeer sink;
  std::string payload(kPayload, '\0');
  for (size_t i = 0; i < payload.size(); ++i) payload[i] = static_cast<char>(i * 31);
  const std::string expected = "SIZE " + std::to_string(kPayload);
  std::vector<double> clipboardMs, socketMs;
  for (auto _ : state) {
    // A new setting each round, so the reader carries the bytes every time.
    payload[0] = static_cast<char>(payload[0] + 1);
    auto start = std::chrono::steady_clock::now();
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, payload.size());
    std::memcpy(GlobalLock(h), payload.data(), payload.size());
    GlobalUnlock(h);
    bool ok = OpenClipboard(window) && EmptyClipboard() && SetClipboardData(format, h);
    CloseClipboard();
    ok = ok && reader.writeLine("size Velmora1.0") && reader.readLine(line) && line == expected;
    double clipboard = msSince(start);
    start = std::chrono::steady_clock::now();
    ok = ok && sink.send(payload);
    double socket = msSince(start);
    if (!ok) {
      state.SkipWithError("a transfer failed");
      break;
    }
    clipboardMs.push_back(clipboard);
    socketMs.push_back(socket);
    state.SetIterationTime(clipboard / 1000.0);
  }
  reader.writeLine("exit");
  reader.wait();
  DestroyWindow(window);
  double c = median(clipboardMs), s = median(socketMs);
  state.counters["clipboard_ms"] = c;
  state.counters["socket_ms"] = s;
  state.counters["x_socket"] = s > 0 ? c / s : 0;
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kPayload));
}
BENCHMARK(BM_ClipboardPayloadBetweenProcesses)->UseManualTime()->Iterations(200)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
