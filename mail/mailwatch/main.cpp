// MAILWATCH: lives, without a visible window, as long as the mail client
// runs. "mailwatch x" asks the running one to shut down.
#include "src/StartupWatcher.h"

int main(int argc, char** argv) {
  bool shutdownAsked = argc > 1 && (argv[1][0] == 'x' || argv[1][0] == 'X');
  // A second MAILWATCH never runs beside the first.
  if (davezo::StartupWatcher::isRunning()) {
    if (shutdownAsked) davezo::StartupWatcher::forwardShutdown();
    return 0;
  }
  davezo::StartupWatcher watcher;
  if (!watcher.create(nullptr)) return 0;
  return watcher.run();
}
