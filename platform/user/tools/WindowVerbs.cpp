// The verbs of windows and messages: listing and finding windows, the
// window tree, texts, messages, pictures.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include "Verbs.h"
#include "kernel/desktop.h"
#include "kernel/winbase.h"
#include "user/vlmdrive.h"
#include "user/winuser.h"

namespace vlm::user {

namespace {

// Serves both as the EnumWindows callback, started at depth 0, and as its own recursive step for
// children, with the depth carried in the LPARAM. Returning TRUE keeps the enumeration going.
BOOL CALLBACK printWindow(HWND hwnd, LPARAM depth) {
  char cls[256], title[1024];
  GetClassNameA(hwnd, cls, sizeof cls);
  GetWindowTextA(hwnd, title, sizeof title);
  DWORD pid = 0;
  DWORD tid = GetWindowThreadProcessId(hwnd, &pid);
  // The empty string padded to twice the depth makes the indent: a grandchild at depth 2 gets four
  // spaces.
  std::printf("%*s%lu\t%lu\t%lu\t%s\t%s\n", static_cast<int>(depth) * 2, "",
              static_cast<unsigned long>(VLM_HWND_TO_ULONG(hwnd)), static_cast<unsigned long>(pid),
              static_cast<unsigned long>(tid), cls, title);
  // Walks the direct children only, first child and then its siblings; the recursion reaches the
  // deeper levels.
  for (HWND child = GetWindow(hwnd, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
    printWindow(child, depth + 1);
  return TRUE;
}

HWND find(const CtlArgs& a) {
  // Clears any older error, so that after a null result serverFailed tells "no match" from "could
  // not ask". An option not given is passed as null, which FindWindow takes as matching anything.
  SetLastError(ERROR_SUCCESS);
  return FindWindowA(a.option("-c"), a.option("-t"));
}

// The callback never stops the enumeration, so a false result is taken to mean the server could
// not be asked.
int list(const CtlArgs&) { return EnumWindows(printWindow, 0) ? 0 : unreachable(); }

int findVerb(const CtlArgs& a) {
  HWND h = find(a);
  // No match is an ordinary answer for a script: status 1 and no message.
  if (!h) return serverFailed() ? unreachable() : 1;
  std::printf("%lu\n", static_cast<unsigned long>(VLM_HWND_TO_ULONG(h)));
  return 0;
}

int wait(const CtlArgs& a) {
  bool gone = a.flag("--gone");
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(a.number("--timeout", 10000));
  for (;;) {
    HWND h = find(a);
    // This must come before the test for --gone, or a server that cannot be reached would pass for
    // a window that has closed.
    if (!h && serverFailed()) return unreachable();
    if (!gone && h) {
      std::printf("%lu\n", static_cast<unsigned long>(VLM_HWND_TO_ULONG(h)));
      return 0;
    }
    if (gone && !h) return 0;
    // The deadline is tested after the search, so even --timeout 0 looks once.
    if (std::chrono::steady_clock::now() >= end) return 1;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

int text(const CtlArgs& a) {
  HWND h = a.hwnd(0);
  SetLastError(ERROR_SUCCESS);
  if (!IsWindow(h)) return windowFailed(h, "has no text");
  // A longer text is cut to 4095 characters and the terminating null.
  char buf[4096];
  GetWindowTextA(h, buf, sizeof buf);
  std::printf("%s\n", buf);
  return 0;
}

int post(const CtlArgs& a) {
  if (PostMessageA(a.hwnd(0), a.message(1), a.param(2), static_cast<LPARAM>(a.param(3)))) return 0;
  return windowFailed(a.hwnd(0), "cannot be posted that message");
}

// Success comes in apart from the result, since 0 is a valid answer from a window. The result is
// printed signed, so one with all bits set shows as -1.
int printResult(HWND hwnd, bool ok, DWORD_PTR result) {
  if (!ok) return windowFailed(hwnd, "did not answer");
  std::printf("%lld\n", static_cast<long long>(static_cast<LRESULT>(result)));
  return 0;
}

int send(const CtlArgs& a) {
  DWORD_PTR result = 0;
  UINT timeout = static_cast<UINT>(a.number("--timeout", 10000));
  bool ok = SendMessageTimeoutA(a.hwnd(0), a.message(1), a.param(2), static_cast<LPARAM>(a.param(3)),
                                SMTO_NORMAL, timeout, &result) != 0;
  return printResult(a.hwnd(0), ok, result);
}

int copydata(const CtlArgs& a) {
  if (a.positionals() < 3) return 2;
  std::string data = a.positional(2);
  // The null must be added before the size and pointer are taken below: "abc" is sent as 3 bytes,
  // or as 4 with --nul. The struct points into this local string, which lives until the send
  // returns.
  if (a.flag("--nul")) data.push_back('\0');
  COPYDATASTRUCT cds{};
  cds.dwData = static_cast<ULONG_PTR>(a.param(1));
  cds.cbData = static_cast<DWORD>(data.size());
  cds.lpData = data.data();
  DWORD_PTR result = 0;
  const char* from = a.option("--from");
  WPARAM sender = from ? static_cast<WPARAM>(std::strtoul(from, nullptr, 0)) : 0;
  UINT timeout = static_cast<UINT>(a.number("--timeout", 10000));
  bool ok = SendMessageTimeoutA(a.hwnd(0), WM_COPYDATA, sender, reinterpret_cast<LPARAM>(&cds),
                                SMTO_NORMAL, timeout, &result) != 0;
  return printResult(a.hwnd(0), ok, result);
}

int tree(const CtlArgs& a) {
  HWND root = a.positionals() ? a.hwnd(0) : nullptr;
  auto nodes = drive::tree(root, static_cast<int>(a.number("--timeout", 10000)));
  if (!nodes) return serverFailed() ? unreachable() : 1;
  // An empty tree is a failure only for a window that was named; without one it just prints
  // nothing.
  if (root && nodes->empty()) return windowFailed(root, "did not answer");
  for (const auto& n : *nodes) {
    std::string states;
    auto add = [&](bool on, const char* name) {
      if (!on) return;
      if (!states.empty()) states += ',';
      states += name;
    };
    // The names are joined by commas in this fixed order, as in "visible,focus". A window with
    // none of them prints "-", so the column is never empty.
    add((n.style & WS_VISIBLE) != 0, "visible");
    add((n.style & WS_DISABLED) != 0, "disabled");
    add(n.active, "active");
    add(n.focus, "focus");
    add(n.capture, "capture");
    std::printf("%*s%lu\t%s\t%ld\t%s\t%ld,%ld,%ld,%ld\t%s\n", n.depth * 2, "",
                static_cast<unsigned long>(VLM_HWND_TO_ULONG(n.hwnd)), n.className.c_str(),
                static_cast<long>(n.id), quoted(n.text).c_str(), static_cast<long>(n.window.left),
                static_cast<long>(n.window.top), static_cast<long>(n.window.right),
                static_cast<long>(n.window.bottom), states.empty() ? "-" : states.c_str());
  }
  return 0;
}

int shot(const CtlArgs& a) {
  if (a.positionals() != 2) return 2;
  auto png = drive::shot(a.hwnd(0), static_cast<int>(a.number("--timeout", 10000)));
  if (!png) return windowFailed(a.hwnd(0), "did not answer");
  std::ofstream out(a.positional(1), std::ios::binary | std::ios::trunc);
  out.write(png->data(), static_cast<std::streamsize>(png->size()));
  if (out) return 0;
  std::fprintf(stderr, "vlmctl: cannot write %s\n", a.positional(1).c_str());
  return 1;
}

}  // namespace

std::string quoted(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    // Only the backslash is added here; the character itself follows through the last else, so a"b
    // becomes "a\"b".
    if (c == '"' || c == '\\') out += '\\';
    if (c == '\n') out += "\\n";
    else if (c == '\r') out += "\\r";
    else if (c == '\t') out += "\\t";
    else out += c;
  }
  return out + "\"";
}

int unreachable() {
  // Read first, because the calls below may change the last error. Callers likewise must come here
  // before anything else overwrites it.
  DWORD e = GetLastError();
  std::fprintf(stderr, "vlmctl: the desktop server of %s %s (error %lu)\n", vlm::desktopDirectory().c_str(),
               e == ERROR_PIPE_BUSY ? "has no room for another client" : "does not answer",
               static_cast<unsigned long>(e));
  return 1;
}

int windowFailed(HWND hwnd, const char* otherwise) {
  unsigned long h = static_cast<unsigned long>(VLM_HWND_TO_ULONG(hwnd));
  // Asks about the window afresh, whatever error the failed verb left. A null handle is not asked
  // about: the error stays cleared, and the line printed says there is no window 0.
  SetLastError(ERROR_SUCCESS);
  bool there = hwnd && IsWindow(hwnd);
  if (!there && serverFailed()) return unreachable();
  if (there)
    std::fprintf(stderr, "vlmctl: window %lu %s\n", h, otherwise);
  else
    std::fprintf(stderr, "vlmctl: no window %lu on the desktop\n", h);
  return 1;
}

bool serverFailed() {
  // Judges the thread's last error and nothing else, so it means something only right after the
  // call in question. Callers clear the error beforehand where a plain "no" might leave an old
  // code standing.
  DWORD e = GetLastError();
  return e == ERROR_TIMEOUT || e == ERROR_PIPE_NOT_CONNECTED || e == ERROR_PIPE_BUSY;
}

// The table is built on the first call and lives until exit, so the reference stays valid. Each
// entry here is marked as using windows, so main checks the server link before running it.
const std::vector<Verb>& windowVerbs() {
  static const std::vector<Verb> verbs = {
      {"list", "                            every window: handle pid thread class title", list, true},
      {"find", "[-c CLASS] [-t TITLE]       the first matching top-level window's handle", findVerb, true},
      {"wait", "[-c CLASS] [-t TITLE] [--gone] [--timeout MS]", wait, true},
      {"tree", "[HWND]                      windows with classes, ids, texts, rectangles, states", tree, true},
      {"text", "HWND                        the window's text", text, true},
      {"post", "HWND MSG [WPARAM [LPARAM]]", post, true},
      {"send", "HWND MSG [WPARAM [LPARAM]] [--timeout MS]   prints the result", send, true},
      {"copydata", "HWND DWDATA TEXT [--nul] [--from HWND] [--timeout MS]", copydata, true},
      {"shot", "HWND FILE.png               a picture of the window with its children", shot, true},
  };
  return verbs;
}

}  // namespace vlm::user
