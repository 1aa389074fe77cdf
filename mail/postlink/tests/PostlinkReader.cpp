// Reads one message through POSTLINK again and again, as a delivery program
// of the desktop does, and checks the attachment it gets each time:
//   postlink_reader <message id> <count> <expected bytes of the attachment>
// prints "wrong N gone M": reads whose file held other bytes, and reads
// whose file was not there.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "kernel/desktop.h"
#include "kernel/winbase.h"
#include "mapi/mapi.h"
#include "testsupport/tempdesktop.h"

int main(int argc, char** argv) {
  if (argc != 4) return 64;
  HMODULE postlink = LoadLibraryA((vlm::test::binDir() + "/postlink.so").c_str());
  if (!postlink) return 2;
  using ReadMail = LONG (*)(ULONG_PTR, LPSTR, FLAGS, ULONG, lpMapiMessage*);
  using FreeBuffer = LONG (*)(LPVOID);
  auto readMail = reinterpret_cast<ReadMail>(GetProcAddress(postlink, "QPXTDReadMail"));
  auto freeBuffer = reinterpret_cast<FreeBuffer>(GetProcAddress(postlink, "QPXTDFreeBuffer"));
  std::string id = argv[1], expected = argv[3];
  long count = std::atol(argv[2]), wrong = 0, gone = 0;
  for (long i = 0; i < count; ++i) {
    lpMapiMessage m = nullptr;
    if (readMail(0, id.data(), MAPI_PEEK, 0, &m) != 0 || !m || m->nFileCount != 1) return 3;
    std::string path = vlm::hostPath(m->lpFiles[0].lpszPathName);
    std::string bytes = vlm::test::readFile(path);
    if (bytes.empty()) ++gone;
    else if (bytes != expected) ++wrong;
    DeleteFileA(m->lpFiles[0].lpszPathName);
    freeBuffer(m);
  }
  std::printf("wrong %ld gone %ld\n", wrong, gone);
  reinterpret_cast<LONG (*)()>(GetProcAddress(postlink, "QPXTDShutdown"))();
  return 0;
}
