// Starting the desktop server: the program vlmdesktop beside this library,
// detached from the caller (own session, no inherited descriptors, output to
// the server's log), so that no test harness or shell waits for it.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "link/ServerLink.h"
#include "link/ServerPaths.h"

namespace vlm::user {

namespace {

std::string serverProgram() {
  Dl_info info{};
  if (::dladdr(reinterpret_cast<void*>(&launchDesktopServer), &info) && info.dli_fname) {
    std::string lib = info.dli_fname;
    auto slash = lib.rfind('/');
    if (slash != std::string::npos) return lib.substr(0, slash + 1) + "vlmdesktop";
  }
  return "vlmdesktop";
}

}  // namespace

void launchDesktopServer() {
  std::string program = serverProgram();
  std::string log = serverLogPath();
  pid_t child = ::fork();
  if (child < 0) return;
  if (child == 0) {
    ::setsid();
    if (::fork() != 0) ::_exit(0);
    int null = ::open("/dev/null", O_RDWR);
    int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    ::dup2(null, 0);
    ::dup2(out >= 0 ? out : null, 1);
    ::dup2(out >= 0 ? out : null, 2);
    ::close_range(3, ~0U, 0);
    char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
    ::execv(program.c_str(), argv);
    ::_exit(127);
  }
  int status;
  ::waitpid(child, &status, 0);
}

}  // namespace vlm::user
