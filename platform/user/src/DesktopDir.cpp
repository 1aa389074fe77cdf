/*
 * Picks the desktop's directory from the environment, falling back to /tmp without HOME, and makes
 * its run subdirectory.
 */
#include "DesktopDir.h"

#include <sys/stat.h>

#include <cstdlib>

namespace vlm::user {

std::string desktopDir() {
  // An empty VELMORA_DESKTOP counts as unset.
  if (const char* d = std::getenv("VELMORA_DESKTOP"); d && *d) return d;
  const char* home = std::getenv("HOME");
  return std::string(home ? home : "/tmp") + "/.local/share/velmora/desktop";
}

std::string runDir() {
  std::string d = desktopDir();
  ::mkdir(d.c_str(), 0700);
  d += "/run";
  ::mkdir(d.c_str(), 0700);
  return d;
}

}  // namespace vlm::user
