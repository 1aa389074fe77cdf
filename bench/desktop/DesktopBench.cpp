// Cross-process round trips on one desktop, each reported with its ratio to
// a bare round trip over a Unix socket pair between two processes
// ("x_socketpair"); and a click on another process's button against a bare
// cross-process SendMessage ("x_sendmessage"). Subject and baseline take
// turns in every iteration of one run, and the ratio is that of their
// medians.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>

#include "common/alternate.h"
#include "kernel/desktop.h"
#include "ole/oleauto.h"
#include "registry/winreg.h"
#include "testsupport/tempdesktop.h"
#include "user/vlmdrive.h"
#include "user/winuser.h"

namespace {

std::string binDir() {
  if (const char* d = std::getenv("VLM_BIN_DIR")) return d;
  char self[4096];
  ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
  std::string path(self, n > 0 ? static_cast<size_t>(n) : 0);
  return path.substr(0, path.rfind('/')) + "/../bin";
}

// A child process that echoes 64-byte messages over a Unix socket pair.
class EchoPeer {
 public:
  EchoPeer() {
    ::socketpair(AF_UNIX, SOCK_STREAM, 0, sv_);
    child_ = ::fork();
    if (child_ == 0) {
      ::close(sv_[0]);
      char buf[64];
      while (::read(sv_[1], buf, sizeof buf) == sizeof buf)
        if (::write(sv_[1], buf, sizeof buf) != sizeof buf) break;
      ::_exit(0);
    }
    ::close(sv_[1]);
  }
  ~EchoPeer() {
    ::close(sv_[0]);
    ::waitpid(child_, nullptr, 0);
  }
  bool roundTrip() {
    return ::write(sv_[0], buf_, sizeof buf_) == sizeof buf_ &&
           ::read(sv_[0], buf_, sizeof buf_) == sizeof buf_;
  }

 private:
  int sv_[2];
  pid_t child_;
  char buf_[64] = {};
};

// Reports the medians of an alternated run and their ratio (`ratioName`).
template <class S, class B>
void alternateWithBaseline(benchmark::State& state, const char* ratioName, S subject, B baseline) {
  vlm::bench::Alternated times = vlm::bench::alternate(state, subject, baseline);
  state.counters["median_us"] = vlm::bench::median(times.subject) * 1e6;
  state.counters["baseline_us"] = vlm::bench::median(times.baseline) * 1e6;
  state.counters[ratioName] = times.medianRatio();
}

// Each iteration one round trip of the subject and one bare round trip over
// a socket pair between two processes.
template <class F> void timeAgainstSocketPair(benchmark::State& state, F roundTrip) {
  EchoPeer peer;
  alternateWithBaseline(state, "x_socketpair", roundTrip, [&] { peer.roundTrip(); });
}

// The desktop of a benchmark, with its helper processes.
struct BenchDesktop {
  BenchDesktop() { ::setenv("VLM_BIN_DIR", binDir().c_str(), 0); }
  vlm::test::TempDesktop desktop;
};

void BM_SocketPairRoundTrip(benchmark::State& state) {
  EchoPeer peer;
  for (auto _ : state) benchmark::DoNotOptimize(peer.roundTrip());
}
BENCHMARK(BM_SocketPairRoundTrip)->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_CrossProcessSendMessage(benchmark::State& state) {
  BenchDesktop d;
  vlm::test::ChildProcess helper({binDir() + "/user_test_helper", "window", "BenchWindow", "bench"});
  std::string line;
  if (!helper.readLine(line) || line.rfind("HWND ", 0) != 0) {
    state.SkipWithError("no helper window");
    return;
  }
  HWND h = VLM_ULONG_TO_HWND(std::stoul(line.substr(5)));
  SendMessageA(h, WM_USER + 1, 1, 0);  // the first send connects
  timeAgainstSocketPair(state, [&] { benchmark::DoNotOptimize(SendMessageA(h, WM_USER + 1, 21, 0)); });
  PostMessageA(h, WM_CLOSE, 0, 0);
  helper.wait();
}
BENCHMARK(BM_CrossProcessSendMessage)->UseManualTime()->Unit(benchmark::kMicrosecond);

// A click on a button of another process, from the test driver's call until
// the button's BN_CLICKED has reached its owner (the call returns once the
// click is handled), against a bare cross-process SendMessage measured in
// the same run ("x_sendmessage").
void BM_CrossProcessClick(benchmark::State& state) {
  BenchDesktop d;
  vlm::test::ChildProcess helper({binDir() + "/user_test_helper", "controls", "BenchControls", "bench"});
  std::string line;
  if (!helper.readLine(line) || line.rfind("HWND ", 0) != 0) {
    state.SkipWithError("no helper window");
    return;
  }
  unsigned long top = 0, ok = 0;
  std::istringstream(line.substr(5)) >> top >> ok;
  HWND window = VLM_ULONG_TO_HWND(top), button = VLM_ULONG_TO_HWND(ok);
  SendMessageA(window, WM_USER + 12, 0, 0);  // no log: only the click is timed
  LRESULT before = SendMessageA(window, WM_USER + 13, 0, 0);
  alternateWithBaseline(
      state, "x_sendmessage", [&] { vlm::user::drive::click(button, std::nullopt); },
      [&] { benchmark::DoNotOptimize(SendMessageA(window, WM_USER + 1, 21, 0)); });
  if (SendMessageA(window, WM_USER + 13, 0, 0) - before != static_cast<LRESULT>(state.iterations()))
    state.SkipWithError("a click did not reach the button's owner");
  PostMessageA(window, WM_CLOSE, 0, 0);
  helper.wait();
}
BENCHMARK(BM_CrossProcessClick)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_CrossProcessInvokeWithString(benchmark::State& state) {
  BenchDesktop d;
  CoInitialize(nullptr);
  const char* clsidText = "{6B1C7E21-4A0D-4F6B-9E55-2C1D3A4B5C6D}";
  std::string server = vlm::windowsPath(binDir() + "/ole_test_helper");
  std::string key = std::string("CLSID\\") + clsidText + "\\LocalServer32";
  RegSetValueA(HKEY_CLASSES_ROOT, key.c_str(), REG_SZ, server.c_str(), static_cast<DWORD>(server.size()));
  CLSID clsid;
  std::u16string w = vlm::ole::oleFromUtf8(clsidText);
  CLSIDFromString(w.c_str(), &clsid);
  IDispatch* obj = nullptr;
  if (FAILED(CoCreateInstance(clsid, nullptr, CLSCTX_LOCAL_SERVER, IID_IDispatch,
                              reinterpret_cast<void**>(&obj)))) {
    state.SkipWithError("no local server");
    return;
  }
  std::u16string name = u"Echo";
  LPOLESTR names[] = {name.data()};
  DISPID echo;
  obj->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &echo);
  VARIANT arg;
  VariantInit(&arg);
  arg.vt = VT_BSTR;
  arg.bstrVal = vlm::ole::bstrFromUtf8("ALICE\\1a\\0\\BOB\\0\\0");
  DISPPARAMS params{&arg, nullptr, 1, 0};
  timeAgainstSocketPair(state, [&] {
    VARIANT result;
    VariantInit(&result);
    obj->Invoke(echo, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, &result, nullptr,
                nullptr);
    VariantClear(&result);
  });
  VariantClear(&arg);
  obj->Release();  // the server leaves with its last object
  CoUninitialize();
}
BENCHMARK(BM_CrossProcessInvokeWithString)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
