// The process list of the current desktop, from /proc. Several desktops on
// one machine play several users' machines, so only processes whose
// VELMORA_DESKTOP is ours are listed; one whose environment cannot be read
// is not ours.
#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "Errors.h"
#include "Handles.h"
#include "ListObject.h"
#include "kernel/desktop.h"
#include "kernel/winbase.h"
#include "Paths.h"

using namespace vlm;

namespace {

using Snapshot = ListObject<PROCESSENTRY32>;

// A /proc file read whole, up to `limit` bytes.
bool readProc(const std::string& path, std::string& out, size_t limit = 1 << 20) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  out.clear();
  char buf[8192];
  ssize_t n;
  while (out.size() < limit && (n = ::read(fd, buf, sizeof buf)) > 0) out.append(buf, size_t(n));
  ::close(fd);
  return true;
}

// The desktop a process belongs to, from its environment; false when the
// environment cannot be read.
bool desktopOf(pid_t pid, std::string& desktop) {
  std::string env;
  if (!readProc("/proc/" + std::to_string(pid) + "/environ", env)) return false;
  std::string explicitDesktop, home;
  size_t i = 0;
  while (i < env.size()) {
    size_t end = env.find('\0', i);
    if (end == std::string::npos) end = env.size();
    std::string entry = env.substr(i, end - i);
    if (entry.rfind("VELMORA_DESKTOP=", 0) == 0) explicitDesktop = entry.substr(16);
    if (entry.rfind("HOME=", 0) == 0) home = entry.substr(5);
    i = end + 1;
  }
  if (!explicitDesktop.empty())
    desktop = absoluteHost(explicitDesktop);
  else
    desktop = absoluteHost(home + "/.local/share/velmora/desktop");
  return true;
}

std::string executableName(pid_t pid) {
  char buf[PATH_MAX];
  std::string link = "/proc/" + std::to_string(pid) + "/exe";
  ssize_t n = ::readlink(link.c_str(), buf, sizeof buf - 1);
  if (n > 0) {
    std::string path(buf, size_t(n));
    const std::string deleted = " (deleted)";
    if (path.size() > deleted.size() && path.compare(path.size() - deleted.size(), deleted.size(), deleted) == 0)
      path.resize(path.size() - deleted.size());
    return hostBaseName(path);
  }
  std::string comm;
  if (!readProc("/proc/" + std::to_string(pid) + "/comm", comm, 256)) return "";
  while (!comm.empty() && comm.back() == '\n') comm.pop_back();
  return comm;
}

bool fillEntry(pid_t pid, PROCESSENTRY32& e) {
  std::string stat;
  if (!readProc("/proc/" + std::to_string(pid) + "/stat", stat, 4096)) return false;
  auto close = stat.rfind(')');
  if (close == std::string::npos) return false;
  // Fields after the name: state ppid ... num_threads is the 18th of them.
  std::vector<std::string> fields;
  size_t i = close + 2;
  while (i < stat.size() && fields.size() < 18) {
    size_t j = stat.find(' ', i);
    if (j == std::string::npos) j = stat.size();
    fields.push_back(stat.substr(i, j - i));
    i = j + 1;
  }
  if (fields.size() < 18 || fields[0] == "Z") return false;
  memset(&e, 0, sizeof e);
  e.dwSize = sizeof e;
  e.cntUsage = 1;
  e.th32ProcessID = DWORD(pid);
  e.th32ParentProcessID = DWORD(strtoul(fields[1].c_str(), nullptr, 10));
  e.cntThreads = DWORD(strtoul(fields[17].c_str(), nullptr, 10));
  e.pcPriClassBase = 8;
  std::string name = executableName(pid);
  snprintf(e.szExeFile, sizeof e.szExeFile, "%s", name.c_str());
  return true;
}

bool entryAt(HANDLE h, LPPROCESSENTRY32 lppe, bool first) {
  auto snap = handleAs<Snapshot>(h);
  if (!snap) return false;
  if (!lppe || lppe->dwSize < sizeof(PROCESSENTRY32)) return fail(false, ERROR_BAD_LENGTH);
  if (first) snap->next = 0;
  return snap->nextEntry(*lppe);
}

}  // namespace

extern "C" HANDLE CreateToolhelp32Snapshot(DWORD dwFlags, DWORD) {
  auto snap = std::make_shared<Snapshot>();
  if (dwFlags & TH32CS_SNAPPROCESS) {
    std::string ours = desktopDirectory();
    std::unique_ptr<DIR, int (*)(DIR*)> proc(::opendir("/proc"), &::closedir);
    if (!proc) return fail(INVALID_HANDLE_VALUE, ERROR_ACCESS_DENIED);
    while (struct dirent* d = ::readdir(proc.get())) {
      char* end;
      long pid = strtol(d->d_name, &end, 10);
      if (*end || pid <= 0) continue;
      std::string desktop;
      // This process's own environment may have changed since it started
      // (/proc shows the first one): it is always on our desktop.
      bool self = pid == long(::getpid());
      if (!self && (!desktopOf(pid_t(pid), desktop) || desktop != ours)) continue;
      PROCESSENTRY32 e;
      if (fillEntry(pid_t(pid), e)) snap->entries.push_back(e);
    }
  }
  setLastError(ERROR_SUCCESS);
  return insertHandle(snap);
}

extern "C" BOOL Process32First(HANDLE hSnapshot, LPPROCESSENTRY32 lppe) {
  return entryAt(hSnapshot, lppe, true) ? TRUE : FALSE;
}

extern "C" BOOL Process32Next(HANDLE hSnapshot, LPPROCESSENTRY32 lppe) {
  return entryAt(hSnapshot, lppe, false) ? TRUE : FALSE;
}
