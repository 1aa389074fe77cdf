// A second process of the mail interface's tests:
//   type                     prints "type N", the mail type this process sees
//   send TO SUBJECT COUNT    sends COUNT messages "SUBJECT-i" with an
//                            attachment, printing "sent SUBJECT-i" after each
//   whoami                   prints the code, name and address
#include <cstdio>
#include <cstdlib>
#include <string>

#include "kernel/winbase.h"
#include "mailbind/xemapi.h"

namespace {

int type() {
  int t = XEMAPIIsQuillpostMail() ? 1 : XEMAPIIsExchange() ? 3 : XEMAPIIsQuillPostXTD() ? 4 : 0;
  std::printf("type %d\n", t);
  return 0;
}

// The attachment: a file in the desktop's temporary directory, its bytes
// telling which message it belongs to.
std::string attachment(const std::string& subject) {
  char dir[MAX_PATH];
  GetTempPathA(sizeof dir, dir);
  CreateDirectoryA(dir, nullptr);
  std::string path = std::string(dir) + "send-" + std::to_string(GetCurrentProcessId()) + ".bin";
  std::string bytes(20000, 'a');
  bytes += subject;
  HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  DWORD n = 0;
  WriteFile(h, bytes.data(), DWORD(bytes.size()), &n, nullptr);
  CloseHandle(h);
  return path;
}

int send(const char* to, const char* subject, int count) {
  if (!XEMAPIIsMailRunning(0)) return 3;
  for (int i = 0; i < count; ++i) {
    std::string s = std::string(subject) + "-" + std::to_string(i);
    std::string path = attachment(s);
    MapiRecipDesc recip{0, MAPI_TO, nullptr, const_cast<char*>(to), 0, nullptr};
    MapiFileDesc file{0, 0, 0, path.data(), const_cast<char*>("DATA.BIN"), nullptr};
    MapiMessage m{};
    m.lpszSubject = s.data();
    m.lpszMessageType = const_cast<char*>("IPM.KORVANE VLM.READER");
    m.nRecipCount = 1;
    m.lpRecips = &recip;
    m.nFileCount = 1;
    m.lpFiles = &file;
    ULONG rc = XEMAPISendMail(0, &m, 0, 0, 0);
    if (rc) {
      std::printf("failed %s %s\n", s.c_str(), XEMAPIErrorString(rc));
      return 1;
    }
    std::printf("sent %s\n", s.c_str());
    std::fflush(stdout);
  }
  return 0;
}

int whoami() {
  char name[XEMAPI_NAME_SIZE] = "", address[XEMAPI_NAME_SIZE] = "";
  ULONG rc = XEMAPIWhoami(name, address);
  std::printf("%lu %s %s\n", static_cast<unsigned long>(rc), name, address);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string command = argc > 1 ? argv[1] : "";
  if (command == "type") return type();
  if (command == "send" && argc == 5) return send(argv[2], argv[3], std::atoi(argv[4]));
  if (command == "whoami") return whoami();
  return 64;
}
