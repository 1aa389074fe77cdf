// Whether programs of the system run: their executable names are looked for
// in the desktop's process list. Both platform branches read that list; the
// second one matches the executable name without its extension, as its
// performance data named processes.
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "kernel/tlhelp32.h"
#include "kernel/winbase.h"
#include "support/xecommon.h"
#include "support/xeprogstart.h"
#include "user/winuser.h"

namespace {

// This platform reports itself as the second of the two (its processes are
// listed the way that branch expects).
constexpr int kPlatformWin95 = 1;
constexpr int kPlatformNT = 2;
int platformId() { return kPlatformNT; }

std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

std::vector<std::string> upperNames(const char* const* names) {
  std::vector<std::string> out;
  for (size_t i = 0; names && names[i] && names[i][0]; ++i) out.push_back(upper(names[i]));
  return out;
}

// The executable's file name from a process entry (never a command line).
std::string exeFileName(const PROCESSENTRY32& e) {
  std::string path(e.szExeFile, strnlen(e.szExeFile, sizeof e.szExeFile));
  size_t sep = path.find_last_of("\\/");
  return sep == std::string::npos ? path : path.substr(sep + 1);
}

// Walks the process list; `nameOf` gives the text a name must occur in.
// Answers the index of the first name found, -1 for none, or an error.
template <class NameOf>
int findInProcessList(const std::vector<std::string>& names, NameOf nameOf, int noSnapshot,
                      int noFirst, const char** found) {
  HANDLE snap = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snap == INVALID_HANDLE_VALUE || !snap) return noSnapshot;
  PROCESSENTRY32 entry{};
  entry.dwSize = sizeof entry;
  if (!Process32First(snap, &entry)) {
    CloseHandle(snap);
    return noFirst;
  }
  int answer = XE_PROC_NOT_ACTIVE;
  do {
    std::string text = upper(nameOf(entry));
    for (const auto& n : names) {
      if (text.find(n) != std::string::npos) {
        *found = n.c_str();
        answer = XE_PROC_ACTIVE;
        break;
      }
    }
    entry.dwSize = sizeof entry;
  } while (answer != XE_PROC_ACTIVE && Process32Next(snap, &entry));
  CloseHandle(snap);
  return answer;
}

}  // namespace

int checkWin95Process(const char* const* names) {
  auto wanted = upperNames(names);
  const char* found = nullptr;
  int answer = findInProcessList(wanted, exeFileName, XE_PROC_NO_SNAPSHOT, XE_PROC_NO_FIRST, &found);
  if (answer == XE_PROC_ACTIVE) writeDebugLog(DBG_FAILURE, "xedbg:checkWin95Process, %s ACTIVE\r\n", found);
  return answer;
}

int checkWinNTProcess(const char* const* names) {
  auto wanted = upperNames(names);
  const char* found = nullptr;
  auto instanceName = [](const PROCESSENTRY32& e) {
    std::string n = exeFileName(e);
    size_t dot = n.rfind('.');
    return dot == std::string::npos || dot == 0 ? n : n.substr(0, dot);
  };
  int answer = findInProcessList(wanted, instanceName, XE_PROC_NO_PERFDATA, XE_PROC_NO_PROCESSES, &found);
  if (answer == XE_PROC_ACTIVE) writeDebugLog(DBG_FAILURE, "xedbg:checkWinNTProcess, %s ACTIVE\r\n", found);
  return answer;
}

int AreProcessesActive(const char* const* names) {
  switch (platformId()) {
    case kPlatformWin95: return checkWin95Process(names);
    case kPlatformNT: return checkWinNTProcess(names);
    default:
      writeDebugLog(DBG_ALL, "xeDbg:AreProcessesActive on UNSUPPORTED OS PLATFORM.\r\n");
      return XE_PROC_UNSUPPORTED_OS;
  }
}

int isProcessActive(const char* name) {
  const char* names[] = {name, ""};
  return AreProcessesActive(names);
}

bool isWindowOfProgram(HWND window, const char* const* names) {
  DWORD pid = 0;
  if (!window || !GetWindowThreadProcessId(window, &pid) || !pid) return false;
  auto wanted = upperNames(names);
  HANDLE snap = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snap == INVALID_HANDLE_VALUE || !snap) return false;
  PROCESSENTRY32 entry{};
  entry.dwSize = sizeof entry;
  bool owned = false;
  for (BOOL more = Process32First(snap, &entry); more && !owned; more = Process32Next(snap, &entry)) {
    if (entry.th32ProcessID != pid) continue;
    // The executable's own name, without its extension: the name itself,
    // or the name with the "32" that some editions' file names carry.
    std::string name = upper(exeFileName(entry));
    size_t dot = name.rfind('.');
    if (dot != std::string::npos && dot != 0) name.resize(dot);
    for (const auto& n : wanted) owned = owned || name == n || name == n + "32";
    break;
  }
  CloseHandle(snap);
  return owned;
}
