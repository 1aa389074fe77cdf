// Helper program for the kernel tests: plays the other process.
//   open <path> <access> <share> <disposition>   open, report, hold until a line or EOF on stdin
//   crash-holding <path> <access> <share>         open, report, then die by SIGKILL on a line
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <iostream>
#include <string>

#include "kernel/winbase.h"

namespace {

DWORD number(const char* s) { return DWORD(strtoul(s, nullptr, 0)); }

void report(const char* what) {
  printf("%s\n", what);
  fflush(stdout);
}

int waitForLine() {
  std::string line;
  std::getline(std::cin, line);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 64;
  std::string cmd = argv[1];
  if ((cmd == "open" && argc == 6) || (cmd == "crash-holding" && argc == 5)) {
    DWORD disposition = cmd == "open" ? number(argv[5]) : OPEN_EXISTING;
    HANDLE h = CreateFileA(argv[2], number(argv[3]), number(argv[4]), nullptr, disposition, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
      printf("error %u\n", GetLastError());
      fflush(stdout);
      return 1;
    }
    report("opened");
    waitForLine();
    if (cmd == "crash-holding") ::kill(::getpid(), SIGKILL);
    CloseHandle(h);
    return 0;
  }
  return 64;
}
