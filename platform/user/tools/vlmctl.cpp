// vlmctl: drives the desktop's windows from the shell (tests, scripts).
//
//   vlmctl list                          every window: handle pid thread class title
//   vlmctl find [-c CLASS] [-t TITLE]    the first matching top-level window's handle
//   vlmctl wait [-c CLASS] [-t TITLE] [--gone] [--timeout MS]
//   vlmctl text HWND                     the window's text
//   vlmctl post HWND MSG [WPARAM [LPARAM]]
//   vlmctl send HWND MSG [WPARAM [LPARAM]] [--timeout MS]   prints the result
//   vlmctl copydata HWND DWDATA TEXT [--nul] [--from HWND] [--timeout MS]
//   vlmctl boxes                         the desktop's message-box log
//   vlmctl answer ANSWER PATTERN         adds a rule to the desktop's box policy
//
// HWND is a decimal (or 0x hex) handle; MSG a number or WM_NAME[+N].
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <fstream>

#include "CtlArgs.h"
#include "msgbox/MsgBoxPolicy.h"
#include "link/ServerLink.h"
#include "kernel/desktop.h"
#include "kernel/winbase.h"
#include "user/msgboxlog.h"
#include "user/winuser.h"

namespace {

using vlm::user::CtlArgs;

int usage() {
  std::fprintf(stderr,
               "usage: vlmctl list | find [-c CLASS] [-t TITLE] | wait [-c CLASS] [-t TITLE] "
               "[--gone] [--timeout MS] | text HWND | post HWND MSG [W [L]] | send HWND MSG "
               "[W [L]] [--timeout MS] | copydata HWND DWDATA TEXT [--nul] [--from HWND] | boxes | "
               "answer ANSWER PATTERN\n");
  return 2;
}

BOOL CALLBACK printWindow(HWND hwnd, LPARAM depth) {
  char cls[256], title[1024];
  GetClassNameA(hwnd, cls, sizeof cls);
  GetWindowTextA(hwnd, title, sizeof title);
  DWORD pid = 0;
  DWORD tid = GetWindowThreadProcessId(hwnd, &pid);
  std::printf("%*s%lu\t%lu\t%lu\t%s\t%s\n", static_cast<int>(depth) * 2, "",
              static_cast<unsigned long>(VLM_HWND_TO_ULONG(hwnd)), static_cast<unsigned long>(pid),
              static_cast<unsigned long>(tid), cls, title);
  EnumChildWindows(hwnd, [](HWND child, LPARAM parent) -> BOOL {
    // Only direct children here; each prints its own.
    if (GetParent(child) == reinterpret_cast<HWND>(parent)) printWindow(child, 1);
    return TRUE;
  }, reinterpret_cast<LPARAM>(hwnd));
  return TRUE;
}

HWND find(const CtlArgs& a) {
  const char* cls = a.option("-c");
  const char* title = a.option("-t");
  SetLastError(ERROR_SUCCESS);
  return FindWindowA(cls, title);
}

// Whether the last call failed because the server could not be asked.
bool serverFailed() {
  DWORD e = GetLastError();
  return e == ERROR_TIMEOUT || e == ERROR_PIPE_NOT_CONNECTED;
}

int unreachable() {
  std::fprintf(stderr, "vlmctl: the desktop server of %s does not answer (error %lu)\n",
               vlm::desktopDirectory().c_str(), static_cast<unsigned long>(GetLastError()));
  return 1;
}

bool usesWindows(const std::string& cmd) {
  for (const char* c : {"list", "find", "wait", "text", "post", "send", "copydata"})
    if (cmd == c) return true;
  return false;
}

int run(const CtlArgs& a) {
  const std::string& cmd = a.command();
  if (usesWindows(cmd) && !vlm::user::ServerLink::current()) return unreachable();
  if (cmd == "list") {
    if (!EnumWindows(printWindow, 0)) return unreachable();
    return 0;
  }
  if (cmd == "find") {
    HWND h = find(a);
    if (!h) return serverFailed() ? unreachable() : 1;
    std::printf("%lu\n", static_cast<unsigned long>(VLM_HWND_TO_ULONG(h)));
    return 0;
  }
  if (cmd == "wait") {
    bool gone = a.flag("--gone");
    long timeout = a.number("--timeout", 10000);
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout);
    for (;;) {
      HWND h = find(a);
      if (!h && serverFailed()) return unreachable();
      if (!gone && h) {
        std::printf("%lu\n", static_cast<unsigned long>(VLM_HWND_TO_ULONG(h)));
        return 0;
      }
      if (gone && !h) return 0;
      if (std::chrono::steady_clock::now() >= end) return 1;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  if (cmd == "text") {
    HWND h = a.hwnd(0);
    SetLastError(ERROR_SUCCESS);
    if (!IsWindow(h)) return serverFailed() ? unreachable() : 1;
    char text[4096];
    GetWindowTextA(h, text, sizeof text);
    std::printf("%s\n", text);
    return 0;
  }
  if (cmd == "post") {
    if (PostMessageA(a.hwnd(0), a.message(1), a.param(2), static_cast<LPARAM>(a.param(3)))) return 0;
    return serverFailed() ? unreachable() : 1;
  }
  if (cmd == "send") {
    DWORD_PTR result = 0;
    UINT timeout = static_cast<UINT>(a.number("--timeout", 10000));
    if (!SendMessageTimeoutA(a.hwnd(0), a.message(1), a.param(2), static_cast<LPARAM>(a.param(3)),
                             SMTO_NORMAL, timeout, &result))
      return 1;
    std::printf("%lld\n", static_cast<long long>(static_cast<LRESULT>(result)));
    return 0;
  }
  if (cmd == "copydata") {
    if (a.positionals() < 3) return usage();
    std::string data = a.positional(2);
    if (a.flag("--nul")) data.push_back('\0');
    COPYDATASTRUCT cds{};
    cds.dwData = static_cast<ULONG_PTR>(a.param(1));
    cds.cbData = static_cast<DWORD>(data.size());
    cds.lpData = data.data();
    DWORD_PTR result = 0;
    const char* from = a.option("--from");
    WPARAM sender = from ? static_cast<WPARAM>(std::strtoul(from, nullptr, 0)) : 0;
    UINT timeout = static_cast<UINT>(a.number("--timeout", 10000));
    if (!SendMessageTimeoutA(a.hwnd(0), WM_COPYDATA, sender, reinterpret_cast<LPARAM>(&cds),
                             SMTO_NORMAL, timeout, &result))
      return 1;
    std::printf("%lld\n", static_cast<long long>(static_cast<LRESULT>(result)));
    return 0;
  }
  if (cmd == "answer") {
    if (a.positionals() != 2 || vlm::user::MsgBoxPolicy::parseAnswer(a.positional(0).substr(
                                    0, a.positional(0).find(','))) < 0)
      return usage();
    std::ofstream policy(vlm::user::msgBoxPolicyPath(), std::ios::app);
    policy << a.positional(0) << " " << a.positional(1) << "\n";
    return policy ? 0 : 1;
  }
  if (cmd == "boxes") {
    for (const auto& r : vlm::user::readMsgBoxLog())
      std::printf("%s\n", r.toLine().c_str());
    return 0;
  }
  return usage();
}

}  // namespace

int main(int argc, char** argv) {
  CtlArgs a(argc, argv);
  if (!a.ok()) return usage();
  return run(a);
}
