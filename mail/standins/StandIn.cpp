// For tests: one program that plays the neighbours of the mail-side
// programs (copied under their names into a test installation): a window of
// the class and title the real program has, which notes what it gets in
// C:\standins.log of the desktop and obeys 2030 and WM_CLOSE.
//
//   <name> [--title TITLE] [arguments...]
//
// Lines of the log: "<name> <pid> start <arguments>", "<name> <pid> got
// <message>" (2027 and 2028 with the key the WM_COPYDATA before brought),
// "<name> <pid> end". A name listed in VLM_STANDIN_STUBBORN
// (comma-separated) ignores 2030 and WM_CLOSE; one in VLM_STANDIN_HANG stops
// answering when it gets 2030.
//
// The tracker started by a work item (-R window -M file) keeps the
// hand-shake: it notes "copy" when the instance copy is there and deletes
// it as TRACKER does, reports its window to the work item's with 2032, notes
// 2025, and reports its end with 2031. A name listed in VLM_STANDIN_QUIET
// never reports its window (a tracker still on its way).
#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "kernel/desktop.h"
#include "kernel/winbase.h"
#include "resources/styles.h"
#include "support/xewindows.h"

namespace {

struct Role {
  const char* name;
  const char* windowClass;
  const char* title;
};

// The neighbours and their windows; any other name gets a plain window.
constexpr Role kRoles[] = {
    {"taskrun", "VLM_STANDIN", "QuillPost Velmora Professional Work Item"},
    {"tracker", "VLM_STANDIN", "QuillPost Velmora Professional Status Tracking"},
    {"drafter", "VLM_STANDIN", "Budget - QuillPost Velmora Professional Author"},
    {"flowhub", "VLM_STANDIN", "QuillPost Velmora Central"},
    {"graphdrop", "VLM_STANDIN", "GRAPHDROP"},
    {"taskdrop", XE_DELIVERY_CLASS, "TASKDROP"},
    {"flowbroker", "VLM_STANDIN", XE_BROKER_TITLE},
    {"memhold", XE_MEMHOLD_CLASS, "MEMHOLD"},
};

std::string self;
std::string copied;  // the last WM_COPYDATA's text
HWND reportTo = nullptr;  // the work item's window, for the tracker's hand-shake

void note(const std::string& what) {
  std::string line = self + " " + std::to_string(getpid()) + " " + what + "\n";
  int fd = ::open(vlm::hostPath("C:\\standins.log").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  if (fd < 0) return;
  ssize_t written = ::write(fd, line.data(), line.size());
  (void)written;
  ::close(fd);
}

bool listedIn(const char* variable) {
  const char* list = ::getenv(variable);
  if (!list) return false;
  std::string names = std::string(",") + list + ",";
  return names.find("," + self + ",") != std::string::npos;
}

LRESULT CALLBACK standInProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_USERPUBLIC_CLOSE_APP:
      note("got 2030");
      if (listedIn("VLM_STANDIN_HANG")) {
        for (;;) ::pause();
      }
      if (!listedIn("VLM_STANDIN_STUBBORN")) DestroyWindow(hwnd);
      return 0;
    case WM_CLOSE:
      note("got WM_CLOSE");
      if (!listedIn("VLM_STANDIN_STUBBORN")) DestroyWindow(hwnd);
      return 0;
    case WM_DESTROY:
      if (reportTo) SendMessageA(reportTo, WM_USERPUBLIC_STATUS_CLOSED, 0, reinterpret_cast<LPARAM>(hwnd));
      PostQuitMessage(0);
      return 0;
    case WM_USERPUBLIC_SETFOCUS: note("got 2025"); return 0;
    case WM_USER + 1: note("got 1025"); return 0;
    case WM_COPYDATA: {
      // The in-box's refresh: the key, then 2027 or 2028.
      const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
      copied.assign(static_cast<const char*>(data->lpData), strnlen(static_cast<const char*>(data->lpData), data->cbData));
      return TRUE;
    }
    case 2027:
    case 2028: note("got " + std::to_string(msg) + " " + copied); return 0;
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

}  // namespace

int main(int argc, char** argv) {
  std::string program = argv[0];
  self = program.substr(program.find_last_of('/') + 1);
  for (char& c : self) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  Role role{self.c_str(), "VLM_STANDIN", self.c_str()};
  for (const Role& r : kRoles)
    if (self == r.name) role = r;

  std::string title = role.title, arguments, instanceCopy;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--title") == 0 && i + 1 < argc) {
      title = argv[++i];
      continue;
    }
    if (self == "tracker" && i + 1 < argc && std::strcmp(argv[i], "-R") == 0)
      reportTo = reinterpret_cast<HWND>(static_cast<uintptr_t>(std::strtoul(argv[i + 1], nullptr, 10)));
    if (self == "tracker" && i + 1 < argc && std::strcmp(argv[i], "-M") == 0) instanceCopy = argv[i + 1];
    arguments += std::string(" ") + argv[i];
  }
  note("start" + arguments);
  if (!instanceCopy.empty() && DeleteFileA(instanceCopy.c_str())) note("copy");
  // The delivery program runs once: a second start wakes the first.
  if (self == "taskdrop") {
    if (HWND first = FindWindowA(XE_DELIVERY_CLASS, nullptr)) {
      PostMessageA(first, WM_DELIVERY_PROCESS_QUEUE, 0, 0);
      note("end");
      return 0;
    }
  }
  WNDCLASSA wc{};
  wc.lpfnWndProc = standInProc;
  wc.lpszClassName = role.windowClass;
  RegisterClassA(&wc);
  HWND hwnd = CreateWindowExA(0, role.windowClass, title.c_str(), WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr,
                              nullptr, nullptr, nullptr);
  if (!hwnd) {
    note("no window");
    return 1;
  }
  if (reportTo && !listedIn("VLM_STANDIN_QUIET"))
    SendMessageA(reportTo, WM_USERPUBLIC_WINDOW_HWND, 0, reinterpret_cast<LPARAM>(hwnd));
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) DispatchMessageA(&msg);
  note("end");
  return 0;
}
