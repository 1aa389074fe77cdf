// A program of the desktop that holds a bit of QPWF\WorkflowBeingSent as
// the designer or TASKRUN holds it while they send, until it is killed; or
// reads the setting as the delivery programs read it.
//
//   beingsent_helper <bit>   prints "held" once the bit is set, then waits
//   beingsent_helper read    prints the setting's number
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "support/xebeingsent.h"
#include "vlmui/KvWorkflowBeingSent.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  if (std::strcmp(argv[1], "read") == 0) {
    std::printf("%ld\n", static_cast<long>(workflowBeingSent()));
    return 0;
  }
  KvWorkflowBeingSent bit(static_cast<LONG>(std::atol(argv[1])), TRUE);
  std::printf("held\n");
  std::fflush(stdout);
  for (;;) ::pause();
}
