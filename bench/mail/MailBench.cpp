// XEMAPISendMail and XEMAPIGetEmailAttachment of a 1 MB attachment on a
// throw-away desktop and post office, and the plain-file equivalent: the
// bytes written to a new file, flushed, renamed into place with the
// directory flushed (what a Maildir delivery does), and read back. Each
// iteration times both; the counters give the mail path's time, the plain
// file's, and their ratio.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <string>

#include "kernel/desktop.h"
#include "kernel/winbase.h"
#include "mailbind/xemapi.h"
#include "postoffice/testpostoffice.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr size_t kAttachmentBytes = 1 << 20;

struct MailDesk {
  vlm::test::TempDesktop desktop;
  vlm::test::TempPostOffice office{{{"alice", "Alice Able"}}};
  vlm::test::MailInstallation installation;
  std::string attachment;  // host path
  std::string bytes;
  MailDesk() {
    office.useAs("alice");
    installation.install();
    bytes.resize(kAttachmentBytes);
    std::mt19937 random(11);
    for (char& c : bytes) c = char(random());
    attachment = desktop.path() + "/TASKWAY.WFL";
    vlm::test::writeFile(attachment, bytes);
  }
};

void syncDirectory(const std::string& dir) {
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
}

// The plain file: written aside, flushed, renamed in with the directory
// flushed, read back whole.
void plainFile(const std::string& dir, const std::string& bytes) {
  std::string part = dir + "/plain.tmp", whole = dir + "/plain.bin";
  int fd = ::open(part.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
  if (::write(fd, bytes.data(), bytes.size()) != ssize_t(bytes.size())) std::abort();
  ::fsync(fd);
  ::close(fd);
  ::rename(part.c_str(), whole.c_str());
  syncDirectory(dir);
  std::string back(bytes.size(), '\0');
  fd = ::open(whole.c_str(), O_RDONLY);
  if (::read(fd, back.data(), back.size()) != ssize_t(back.size())) std::abort();
  ::close(fd);
  benchmark::DoNotOptimize(back);
}

void SendAndReadBack1MB(benchmark::State& state) {
  MailDesk desk;
  if (!XEMAPIIsMailRunning(0)) {
    state.SkipWithError("mail does not run");
    return;
  }
  std::string windowsAttachment = vlm::windowsPath(desk.attachment);
  MapiRecipDesc recip{0, MAPI_TO, nullptr, const_cast<char*>("alice"), 0, nullptr};
  MapiFileDesc file{0, 0, 0, windowsAttachment.data(), const_cast<char*>("TASKWAY.WFL"), nullptr};
  MapiMessage message{};
  message.lpszSubject = const_cast<char*>("work item");
  message.lpszMessageType = const_cast<char*>("IPM.KORVANE VLM.READER");
  message.nRecipCount = 1;
  message.lpRecips = &recip;
  message.nFileCount = 1;
  message.lpFiles = &file;
  double mailSeconds = 0, plainSeconds = 0;
  for (auto _ : state) {
    auto start = Clock::now();
    if (XEMAPISendMail(0, &message, 0, 0, 0) != 0) state.SkipWithError("send");
    std::string id = desk.office.postOffice().mailbox("alice").list().at(0).id;
    char path[MAX_PATH];
    time_t received = 0;
    if (XEMAPIGetEmailAttachment(id.data(), path, sizeof path, &received) != 0) state.SkipWithError("read");
    auto mailDone = Clock::now();
    plainFile(desk.desktop.path(), desk.bytes);
    auto plainDone = Clock::now();
    mailSeconds += std::chrono::duration<double>(mailDone - start).count();
    plainSeconds += std::chrono::duration<double>(plainDone - mailDone).count();
    state.SetIterationTime(std::chrono::duration<double>(mailDone - start).count());
    // Not timed: the mailbox and the temporary directory are emptied.
    XEMAPIDeleteMail(0, id.data(), 0, 0);
    DeleteFileA(path);
  }
  double n = double(state.iterations());
  state.counters["mail_ms"] = 1000 * mailSeconds / n;
  state.counters["plain_ms"] = 1000 * plainSeconds / n;
  state.counters["ratio"] = plainSeconds > 0 ? mailSeconds / plainSeconds : 0;
}
BENCHMARK(SendAndReadBack1MB)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
