/*
 * Builds the paths of the desktop server's files; only the socket path does so without calling
 * runDir().
 */
#include "ServerPaths.h"

#include "DesktopDir.h"

namespace vlm::user {

std::string serverSocketPath() { return desktopDir() + "/run/user.sock"; }
std::string serverLockPath() { return runDir() + "/user.lock"; }
std::string serverHandlePath() { return runDir() + "/user.handles"; }
std::string serverLogPath() { return runDir() + "/user.log"; }

}  // namespace vlm::user
