// Helper program for the kernel tests: plays the other process.
//   open <path> <access> <share> <disposition>   open, report, hold until a line or EOF on stdin
//   crash-holding <path> <access> <share>         open, report, then die by SIGKILL on a line
//   report <file> args|cwd|module|env NAME ...    write what it sees into a (Windows) file
//   exit <code>                                   exit with that code
//   sleep <ms>                                    Sleep, then exit 0
//   wait-line                                     print "ready", exit when stdin has a line
//   shm <name> <size> <offset> <value|-1>         map the named block, print "new"/"existing" and
//                                                 the byte at offset, store value, hold until a line
//   shm-add <name> <count>                        add 1 to the block's first LONG count times,
//                                                 print "done", hold until a line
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

void reportLine(const char* what) {
  printf("%s\n", what);
  fflush(stdout);
}

int waitForLine() {
  std::string line;
  std::getline(std::cin, line);
  return 0;
}

int report(const char* file, const std::string& what, int argc, char** argv) {
  std::string text;
  char buf[MAX_PATH];
  if (what == "args") {
    for (int i = 0; i < argc; ++i) text += std::string("[") + argv[i] + "]\n";
  } else if (what == "cwd") {
    GetCurrentDirectoryA(sizeof buf, buf);
    text = std::string(buf) + "\n";
  } else if (what == "module") {
    GetModuleFileNameA(nullptr, buf, sizeof buf);
    text = std::string(buf) + "\n";
  } else if (what == "env" && argc == 1) {
    DWORD n = GetEnvironmentVariableA(argv[0], buf, sizeof buf);
    text = (n ? std::string(buf) : std::string("<unset>")) + "\n";
  } else {
    return 64;
  }
  // Written aside and renamed, so a reader sees all of it or nothing.
  std::string part = std::string(file) + ".part";
  HANDLE h = CreateFileA(part.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return 2;
  DWORD n = 0;
  WriteFile(h, text.data(), DWORD(text.size()), &n, nullptr);
  CloseHandle(h);
  return MoveFileExA(part.c_str(), file, MOVEFILE_REPLACE_EXISTING) ? 0 : 3;
}

int sharedMemory(const char* name, DWORD size, DWORD offset, int value) {
  HANDLE m = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, size, name);
  if (!m) return 2;
  bool existed = GetLastError() == ERROR_ALREADY_EXISTS;
  auto* p = static_cast<unsigned char*>(MapViewOfFile(m, FILE_MAP_ALL_ACCESS, 0, 0, 0));
  if (!p) return 3;
  printf("%s %d\n", existed ? "existing" : "new", int(p[offset]));
  fflush(stdout);
  if (value >= 0) p[offset] = (unsigned char)value;
  waitForLine();
  UnmapViewOfFile(p);
  CloseHandle(m);
  return 0;
}

int addToBlock(const char* name, DWORD count) {
  HANDLE m = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 4096, name);
  if (!m) return 2;
  auto* p = static_cast<LONG*>(MapViewOfFile(m, FILE_MAP_ALL_ACCESS, 0, 0, 0));
  if (!p) return 3;
  for (DWORD i = 0; i < count; ++i) InterlockedIncrement(p);
  reportLine("done");
  waitForLine();
  UnmapViewOfFile(p);
  CloseHandle(m);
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
    reportLine("opened");
    waitForLine();
    if (cmd == "crash-holding") ::kill(::getpid(), SIGKILL);
    CloseHandle(h);
    return 0;
  }
  if (cmd == "report" && argc >= 4) return report(argv[2], argv[3], argc - 4, argv + 4);
  if (cmd == "exit" && argc == 3) return int(number(argv[2]));
  if (cmd == "sleep" && argc == 3) {
    Sleep(number(argv[2]));
    return 0;
  }
  if (cmd == "shm" && argc == 6) return sharedMemory(argv[2], number(argv[3]), number(argv[4]), atoi(argv[5]));
  if (cmd == "shm-add" && argc == 4) return addToBlock(argv[2], number(argv[3]));
  if (cmd == "wait-line") {
    reportLine("ready");
    return waitForLine();
  }
  return 64;
}
