// The debug log: one file for every process of the installation. Each line
// starts with the writing process id; a change of writing process is marked,
// so interleaved traces of several programs can be told apart.
#include <fcntl.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "kernel/desktop.h"
#include "kernel/winbase.h"
#include "support/xecommon.h"

namespace {

struct DebugState {
  bool firstCall = true;
  LONG mask = 0;
  char fileName[XE_DEBUG_NAME + 1] = "";
};

DebugState& state() {
  static DebugState s;
  return s;
}

bool enabled(DWORD category, LONG mask) {
  return category == DBG_ALL || (category & static_cast<DWORD>(mask)) != 0;
}

void appendToFile(const char* windowsName, const char* head, const char* text) {
  std::string host = vlm::hostPath(windowsName);
  int fd = ::open(host.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) return;
  // One write per line keeps lines of different processes from interleaving.
  std::string line = std::string(head) + text;
  ssize_t ignored = ::write(fd, line.data(), line.size());
  (void)ignored;
  ::close(fd);
}

}  // namespace

void getDebugFileName(char* buffer, DWORD* size) {
  if (!buffer || !size || *size == 0) return;
  getRegistryString(XE_KEY_DEBUGFILE, buffer, *size, "=");
  if (buffer[0] == '=') {
    char dbDir[MAX_PATH + 1];
    getRegistryString(XE_KEY_PATHDB, dbDir, sizeof(dbDir), ".");
    size_t len = std::strlen(dbDir);
    const char* sep = (len > 0 && dbDir[len - 1] == '\\') ? "" : "\\";
    std::snprintf(buffer, *size, "%s%svlm.dbg", dbDir, sep);
    setRegistryString(XE_KEY_DEBUGFILE, buffer);
  }
  *size = static_cast<DWORD>(std::strlen(buffer));
}

void loadDebugSettings() {
  DebugState& s = state();
  s.mask = 0;
  getRegistryNumber(XE_KEY_MAILDEBUG, &s.mask, 0);
  s.fileName[0] = '\0';
  if (s.mask != 0) {
    DWORD size = sizeof(s.fileName);
    getDebugFileName(s.fileName, &size);
  }
}

// Keeps the caller's last error: a line is often logged about the error that
// just happened, before the caller reads it, and the log's own registry and
// file calls must not change it.
namespace {
class LastErrorKeeper {
 public:
  LastErrorKeeper() : m_error(GetLastError()) {}
  ~LastErrorKeeper() { SetLastError(m_error); }
  LastErrorKeeper(const LastErrorKeeper&) = delete;
  LastErrorKeeper& operator=(const LastErrorKeeper&) = delete;

 private:
  DWORD m_error;
};
}  // namespace

DWORD writeDebugLog(DWORD category, const char* format, ...) {
  LastErrorKeeper keepLastError;
  DebugState& s = state();
  if (s.firstCall) {
    loadDebugSettings();
    s.firstCall = false;
  }
  if (s.mask == 0 || s.fileName[0] == '\0' || !enabled(category, s.mask)) return category;

  DWORD pid = GetCurrentProcessId();
  LONG lastTask = 0;
  getRegistryNumber(XE_KEY_LASTTASK, &lastTask, 0);
  std::string marker;
  if (static_cast<DWORD>(lastTask) != pid) {
    char pidText[16];
    std::snprintf(pidText, sizeof(pidText), "%ld", static_cast<long>(pid));
    setRegistryString(XE_KEY_LASTTASK, pidText);
    char module[XE_MODULE_PATH + 1];
    getModulePath(module);
    marker = std::string("[") + module + " _SWITCHED_] ";
  }

  char head[XE_DEBUG_LINE];
  std::snprintf(head, sizeof(head), "<0x%lx> %s", static_cast<unsigned long>(pid), marker.c_str());

  char text[XE_DEBUG_LINE] = "";
  int n = 0;
  if (format) {
    va_list args;
    va_start(args, format);
    n = std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);
  }
  appendToFile(s.fileName, head, text);
  if (n >= static_cast<int>(sizeof(text))) {
    // The line did not fit: it was cut, and the cut is itself recorded.
    char note[96];
    std::snprintf(note, sizeof(note), "\r\n[DEBUG] line of %d characters cut to %d.\r\n", n,
                  XE_DEBUG_LINE - 1);
    appendToFile(s.fileName, head, note);
  }
  return category;
}
