// A stand-in for the Exchange client's process, which XCHLINK's mail-running
// check looks for by name: it runs until its input closes.
#include <cstdio>

int main() {
  while (std::getchar() != EOF) {
  }
  return 0;
}
