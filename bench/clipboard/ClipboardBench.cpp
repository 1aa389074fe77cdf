// A 1 MB payload put on the clipboard by this process and read whole by
// another, against 1 MB written by this process into a Unix socket pair and
// read whole by another. The two peers do the same around the transfer:
// each is a child of this program that waits in a blocking read on its main
// thread, takes the bytes into a new block of its own, and answers one line
// or byte. The clipboard's side also puts the bytes into a global block
// first, as every program that sets a format must. The two are measured in
// turn, each round one of each (which goes first alternates); the counters
// are their medians and the ratio of the medians ("x_socket").
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "testsupport/tempdesktop.h"
#include "user/winuser.h"

namespace {

constexpr size_t kPayload = 1u << 20;

constexpr char kFormatName[] = "Velmora1.0";
constexpr char kReader[] = "--clipboard-reader";

std::string selfPath() {
  char self[4096];
  ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
  return std::string(self, n > 0 ? static_cast<size_t>(n) : 0);
}

// The reading peer: for each line on its standard input, reads the format
// whole (as a program's paste does: registers its name, opens, reads, closes)
// and answers "SIZE <bytes>" or "NONE".
int readClipboard() {
  std::string line;
  while (std::getline(std::cin, line) && line == "read") {
    UINT format = RegisterClipboardFormatA(kFormatName);
    SIZE_T size = 0;
    bool read = false;
    if (OpenClipboard(nullptr)) {
      HANDLE h = GetClipboardData(format);
      read = h != nullptr;
      size = read ? GlobalSize(h) : 0;
      CloseClipboard();
    }
    std::printf(read ? "SIZE %zu\n" : "NONE\n", static_cast<size_t>(size));
    std::fflush(stdout);
  }
  return 0;
}

// A child that reads kPayload bytes from a socket pair into a new block
// and answers a byte.
class SinkPeer {
 public:
  SinkPeer() {
    ::socketpair(AF_UNIX, SOCK_STREAM, 0, sv_);
    child_ = ::fork();
    if (child_ == 0) {
      ::close(sv_[0]);
      for (;;) {
        std::unique_ptr<char[]> block(new char[kPayload]);
        size_t got = 0;
        while (got < kPayload) {
          ssize_t n = ::read(sv_[1], block.get() + got, kPayload - got);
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
  UINT format = RegisterClipboardFormatA(kFormatName);
  vlm::test::ChildProcess reader({selfPath(), kReader});
  SinkPeer sink;
  std::string payload(kPayload, '\0');
  for (size_t i = 0; i < payload.size(); ++i) payload[i] = static_cast<char>(i * 31);
  const std::string expected = "SIZE " + std::to_string(kPayload);
  std::string line;
  auto viaClipboard = [&] {
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, payload.size());
    std::memcpy(GlobalLock(h), payload.data(), payload.size());
    GlobalUnlock(h);
    bool ok = OpenClipboard(window) && EmptyClipboard() && SetClipboardData(format, h);
    CloseClipboard();
    return ok && reader.writeLine("read") && reader.readLine(line) && line == expected;
  };
  auto timed = [](auto&& transfer, std::vector<double>& into) {
    auto start = std::chrono::steady_clock::now();
    bool ok = transfer();
    into.push_back(msSince(start));
    return ok;
  };
  std::vector<double> clipboardMs, socketMs;
  bool clipboardFirst = true;
  for (auto _ : state) {
    // A new setting each round, so the reader carries the bytes every time.
    payload[0] = static_cast<char>(payload[0] + 1);
    bool ok;
    if (clipboardFirst)
      ok = timed(viaClipboard, clipboardMs) && timed([&] { return sink.send(payload); }, socketMs);
    else
      ok = timed([&] { return sink.send(payload); }, socketMs) && timed(viaClipboard, clipboardMs);
    clipboardFirst = !clipboardFirst;
    if (!ok) {
      state.SkipWithError("a transfer failed");
      break;
    }
    state.SetIterationTime(clipboardMs.back() / 1000.0);
  }
  reader.closeInput();
  reader.wait();
  DestroyWindow(window);
  double c = median(clipboardMs), s = median(socketMs);
  state.counters["clipboard_ms"] = c;
  state.counters["socket_ms"] = s;
  state.counters["x_socket"] = s > 0 ? c / s : 0;
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kPayload));
}
BENCHMARK(BM_ClipboardPayloadBetweenProcesses)->UseManualTime()->Iterations(500)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], kReader) == 0) return readClipboard();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
