// The mail reader on a message of N multiparts nested one in the other, and on
// one multipart holding N parts: the time per part should not grow with N.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <fstream>
#include <string>

#include "postoffice/mailmessage.h"

namespace {

const char* kHead =
    "From: Alice <alice@velmora.local>\r\nTo: Bob <bob@velmora.local>\r\nSubject: deep\r\n"
    "MIME-Version: 1.0\r\n";

// Each part a multipart with a new boundary, never closed.
std::string nested(int parts) {
  std::string m = std::string(kHead) + "Content-Type: multipart/mixed; boundary=\"b0\"\r\n\r\n";
  for (int i = 0; i < parts; ++i)
    m += "--b" + std::to_string(i) + "\r\nContent-Type: multipart/mixed; boundary=\"b" + std::to_string(i + 1) +
         "\"\r\n\r\n";
  return m;
}

// One multipart of as many text parts.
std::string flat(int parts) {
  std::string m = std::string(kHead) + "Content-Type: multipart/mixed; boundary=\"b\"\r\n\r\n";
  for (int i = 0; i < parts; ++i) m += "--b\r\nContent-Type: text/plain\r\n\r\npart " + std::to_string(i) + "\r\n";
  return m + "--b--\r\n";
}

template <std::string (*Make)(int)>
void BM_Read(benchmark::State& state) {
  std::string bytes = Make(int(state.range(0)));
  for (auto _ : state) {
    vlm::po::MailMessage message;
    std::string why;
    benchmark::DoNotOptimize(vlm::po::readMime(bytes, message, why));
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.SetBytesProcessed(state.iterations() * int64_t(bytes.size()));
}

// The same message from a file, as the mail session reads a mailbox's.
template <std::string (*Make)(int)>
void BM_Open(benchmark::State& state) {
  char dir[] = "/tmp/vlm-mime-bench-XXXXXX";
  if (!mkdtemp(dir)) return state.SkipWithError("no temporary directory");
  std::string path = std::string(dir) + "/message";
  std::ofstream(path, std::ios::binary) << Make(int(state.range(0)));
  for (auto _ : state) {
    vlm::po::MimeFile file;
    std::string why;
    benchmark::DoNotOptimize(file.open(path, why));
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  unlink(path.c_str());
  rmdir(dir);
}

BENCHMARK_TEMPLATE(BM_Read, nested)->Arg(1000)->Arg(5000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Read, flat)->Arg(1000)->Arg(5000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Open, nested)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Open, flat)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
