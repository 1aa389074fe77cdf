// A program for the program-start tests.
//   progstart_helper wait              prints READY, runs until its input closes
//   progstart_helper record FILE ARGS  writes its directory and arguments to FILE
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>

int main(int argc, char** argv) {
  if (argc >= 2 && std::strcmp(argv[1], "wait") == 0) {
    std::printf("READY\n");
    std::fflush(stdout);
    char c;
    while (::read(0, &c, 1) > 0) {
    }
    return 0;
  }
  if (argc >= 3 && std::strcmp(argv[1], "record") == 0) {
    char cwd[4096] = "";
    if (!::getcwd(cwd, sizeof cwd)) return 1;
    std::ofstream out(argv[2]);
    out << cwd << "\n";
    for (int i = 3; i < argc; ++i) out << argv[i] << "\n";
    return 0;
  }
  return 2;
}
