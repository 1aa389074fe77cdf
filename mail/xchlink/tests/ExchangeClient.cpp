// A stand-in for the Exchange client's process, which XCHLINK's mail-running
// check looks for by name: it says "running" once it runs, and runs until
// its input closes.
#include <cstdio>

int main() {
  std::printf("running\n");
  std::fflush(stdout);
  while (std::getchar() != EOF) {
  }
  return 0;
}
