// Reads arbitrary bytes as a message of a mailbox, in memory and as a file
// whose attachments are written out: whatever the bytes, the reader answers
// a message or a reason, never crashes.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "kernel/winbase.h"
#include "postoffice/mailmessage.h"

namespace {

std::string g_dir;

void removeDirectory() {
  std::error_code ignored;
  std::filesystem::remove_all(g_dir, ignored);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  char dir[] = "/tmp/vlm-fuzz-mime-XXXXXX";
  if (!mkdtemp(dir)) std::abort();
  g_dir = dir;
  std::atexit(removeDirectory);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  vlm::po::MailMessage message;
  std::string why;
  vlm::po::readMime(bytes, message, why);

  std::string file = g_dir + "/message";
  HANDLE h = CreateFileA(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  DWORD written = 0;
  WriteFile(h, bytes.data(), DWORD(bytes.size()), &written, nullptr);
  CloseHandle(h);
  vlm::po::MimeFile mime;
  if (mime.open(file, why)) {
    std::string out = g_dir + "/attachment";
    for (size_t i = 0; i < mime.message().attachments.size(); ++i) {
      HANDLE a = CreateFileA(out.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
      mime.writeAttachment(i, a);
      CloseHandle(a);
    }
  }
  return 0;
}
