// Writes its arguments as debug lines, one per argument, for the tests of the
// shared debug log.
#include "support/xecommon.h"

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) writeDebugLog(DBG_ALL, "%s\r\n", argv[i]);
  return 0;
}
