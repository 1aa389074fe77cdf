// A program for the clipboard tests: a window that owns, promises and reads
// clipboard formats as told, one command a line on its standard input, each
// answered with one line (what it hears as owner is printed as it comes).
//
//   set FORMAT TEXT       empties the clipboard and sets FORMAT to TEXT ("OK")
//   promise FORMAT TEXT   empties it and promises FORMAT; renders TEXT when
//                         asked ("OK"; "RENDER <format>" when rendering)
//   get FORMAT            "DATA <text>" or "NONE <last error>"
//   size FORMAT           reads it the same way: "SIZE <bytes>" or "NONE ..."
//   hold / release        opens the clipboard and keeps it open / closes it
//   copy TEXT             its edit control copies TEXT (Ctrl+C)
//   paste                 its edit control pastes: "TEXT <its text>"
//   destroy               destroys its window ("RENDERALL" first if asked)
//   exit
// FORMAT is a number or a name to register. As owner it prints "LOST" when
// another empties the clipboard. Prints "HWND <window>" once ready.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <map>
#include <string>
#include <thread>

#include "user/winuser.h"

namespace {

constexpr UINT kCommand = WM_APP + 1;
HWND window = nullptr;
HWND edit = nullptr;
std::map<UINT, std::string> promised;

// The window the clipboard is opened for: its own while it has one.
HWND me() { return IsWindow(window) ? window : nullptr; }

void say(const std::string& line) {
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

UINT formatOf(const std::string& s) {
  char* end = nullptr;
  unsigned long n = std::strtoul(s.c_str(), &end, 0);
  if (!s.empty() && *end == '\0') return static_cast<UINT>(n);
  return RegisterClipboardFormatA(s.c_str());
}

HGLOBAL blockOf(const std::string& text) {
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, text.size());
  if (h && !text.empty()) {
    std::memcpy(GlobalLock(h), text.data(), text.size());
    GlobalUnlock(h);
  }
  return h;
}

void render(UINT format) {
  auto it = promised.find(format);
  if (it != promised.end()) SetClipboardData(format, blockOf(it->second));
}

std::string setFormat(const std::string& rest, bool promise) {
  size_t blank = rest.find(' ');
  std::string name = rest.substr(0, blank);
  std::string text = blank == std::string::npos ? "" : rest.substr(blank + 1);
  UINT format = formatOf(name);
  if (!OpenClipboard(me())) return "FAIL " + std::to_string(GetLastError());
  bool ok = EmptyClipboard();
  if (ok && promise) promised[format] = text;
  if (promise) {
    SetLastError(ERROR_INVALID_PARAMETER);
    ok = ok && !SetClipboardData(format, nullptr) && GetLastError() == NO_ERROR;
  } else {
    ok = ok && SetClipboardData(format, blockOf(text));
  }
  DWORD error = GetLastError();
  CloseClipboard();
  return ok ? "OK " + std::to_string(format) : "FAIL " + std::to_string(error);
}

std::string getFormat(const std::string& name, bool sizeOnly) {
  if (!OpenClipboard(me())) return "NONE " + std::to_string(GetLastError());
  HANDLE h = GetClipboardData(formatOf(name));
  std::string answer;
  if (h && sizeOnly) {
    answer = "SIZE " + std::to_string(GlobalSize(h));
  } else if (h) {
    const char* p = static_cast<const char*>(GlobalLock(h));
    answer = "DATA " + std::string(p ? p : "", GlobalSize(h));
    GlobalUnlock(h);
  } else {
    answer = "NONE " + std::to_string(GetLastError());
  }
  CloseClipboard();
  return answer;
}

void run(const std::string& line) {
  size_t blank = line.find(' ');
  std::string verb = line.substr(0, blank);
  std::string rest = blank == std::string::npos ? "" : line.substr(blank + 1);
  if (verb == "set" || verb == "promise") return say(setFormat(rest, verb == "promise"));
  if (verb == "get" || verb == "size") return say(getFormat(rest, verb == "size"));
  if (verb == "hold") return say(OpenClipboard(me()) ? "OK" : "FAIL " + std::to_string(GetLastError()));
  if (verb == "release") return say(CloseClipboard() ? "OK" : "FAIL " + std::to_string(GetLastError()));
  if (verb == "copy") {
    SetWindowTextA(edit, rest.c_str());
    SendMessageA(edit, EM_SETSEL, 0, -1);
    SendMessageA(edit, WM_COPY, 0, 0);
    return say("OK");
  }
  if (verb == "paste") {
    SetWindowTextA(edit, "");
    SendMessageA(edit, WM_PASTE, 0, 0);
    char text[256] = "";
    GetWindowTextA(edit, text, sizeof text);
    return say(std::string("TEXT ") + text);
  }
  if (verb == "destroy") {
    DestroyWindow(window);
    return say("OK");
  }
  if (verb == "exit") PostQuitMessage(0);
}

LRESULT CALLBACK proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case kCommand: {
      auto* line = reinterpret_cast<std::string*>(lParam);
      run(*line);
      delete line;
      return 0;
    }
    case WM_RENDERFORMAT:
      say("RENDER " + std::to_string(wParam));
      render(static_cast<UINT>(wParam));
      return 0;
    case WM_RENDERALLFORMATS:
      say("RENDERALL");
      if (OpenClipboard(hwnd)) {
        for (const auto& [format, text] : promised) render(format);
        CloseClipboard();
      }
      return 0;
    case WM_DESTROYCLIPBOARD: say("LOST"); return 0;
    default: return DefWindowProcA(hwnd, msg, wParam, lParam);
  }
}

}  // namespace

int main() {
  WNDCLASSA wc{};
  wc.lpfnWndProc = proc;
  wc.lpszClassName = "ClipboardTestHelper";
  RegisterClassA(&wc);
  window = CreateWindowA("ClipboardTestHelper", "clipboard helper", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr,
                         nullptr, nullptr, nullptr);
  edit = CreateWindowA("Edit", "", WS_CHILD | WS_VISIBLE, 0, 0, 150, 20, window, nullptr, nullptr, nullptr);
  if (!window || !edit) return 1;
  // Commands come from a reader thread into the window's queue; the window
  // may go, the queue stays (commands then go to the thread).
  DWORD thread = GetCurrentThreadId();
  std::thread([thread] {
    std::string line;
    while (std::getline(std::cin, line)) PostThreadMessageA(thread, kCommand, 0, reinterpret_cast<LPARAM>(new std::string(line)));
    PostThreadMessageA(thread, kCommand, 0, reinterpret_cast<LPARAM>(new std::string("exit")));
  }).detach();
  say("HWND " + std::to_string(VLM_HWND_TO_ULONG(window)));
  MSG m;
  while (GetMessageA(&m, nullptr, 0, 0) > 0) {
    if (!m.hwnd && m.message == kCommand) {
      proc(nullptr, kCommand, m.wParam, m.lParam);
      continue;
    }
    TranslateMessage(&m);
    DispatchMessageA(&m);
  }
  return 0;
}
