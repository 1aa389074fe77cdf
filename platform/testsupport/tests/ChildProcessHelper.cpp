// A test's process in small, for the test of the test support: it starts
// the program its arguments name as a test does, prints that program's
// process id ("PID <n>") and waits to be killed.
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "testsupport/tempdesktop.h"

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  vlm::test::ChildProcess child(std::vector<std::string>(argv + 1, argv + argc));
  if (!child.started()) return 1;
  std::printf("PID %d\n", static_cast<int>(child.pid()));
  std::fflush(stdout);
  for (;;) ::pause();
}
