// vlmdesktop: the desktop server. Started by the first process of a desktop
// that needs windows across processes; leaves when idle.
#include <signal.h>

#include <cstdlib>

#include "DesktopServer.h"

int main() {
  ::signal(SIGPIPE, SIG_IGN);
  int idleMs = 10000;
  if (const char* v = std::getenv("VELMORA_DESKTOP_IDLE_MS"); v && *v) idleMs = std::atoi(v);
  vlm::user::DesktopServer server(idleMs);
  if (!server.start()) return 0;  // another server holds the desktop
  server.run();
  return 0;
}
