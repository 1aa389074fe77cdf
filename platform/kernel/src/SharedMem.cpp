// Named shared memory for every process of the desktop, and file mappings.
//
// A named block is a file in <desktop>/run/shm/. Each open of it holds a
// shared lock on a marker byte beyond its end (open-file-description locks,
// released when a process dies), so the block "exists" while some process
// holds it, as the original's named mappings do: the first creator after
// that finds no holder and starts from zeros. Creators and openers decide
// under an exclusive flock on the file, so two creators cannot both
// initialise it.
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <mutex>
#include <string>

#include "CaseFold.h"
#include "Errors.h"
#include "FileObject.h"
#include "Handles.h"
#include "kernel/desktop.h"
#include "kernel/winbase.h"
#include "OfdLocks.h"

using namespace vlm;

namespace {

// Every open of a block holds this marker.
constexpr int kHolderMarker = 0;

class MappingObject : public KernelObject {
 public:
  MappingObject(int fd, uint64_t size, bool writable) : fd(fd), size(size), writable(writable) {}
  ~MappingObject() override { ::close(fd); }
  int fd;
  uint64_t size;
  bool writable;
};

struct View {
  size_t length;
  int fd;  // keeps the block's description (and its holder lock) alive
};
std::mutex viewsMutex;
std::map<uintptr_t, View>& views() {
  static auto* v = new std::map<uintptr_t, View>;
  return *v;
}

// The file of a named block; "Local\" and "Global\" name the same space
// here (one desktop is one session). Other characters than letters, digits
// and ._- are escaped, so every name has its own file.
std::string blockPath(const std::string& name) {
  std::string n = name;
  for (const char* prefix : {"Local\\", "Global\\"}) {
    std::string p = prefix;
    if (n.size() > p.size() && equalsNoCase(n.substr(0, p.size()), p)) n = n.substr(p.size());
  }
  std::string file;
  for (unsigned char c : n) {
    if (isalnum(c) || c == '.' || c == '_' || c == '-') {
      file += char(c);
    } else {
      char hex[4];
      snprintf(hex, sizeof hex, "%%%02X", c);
      file += hex;
    }
  }
  return desktopSubdirectory("run/shm") + "/" + file;
}

// Opens the named block; creates (size bytes of zeros) when `create` and no
// process holds it. Answers the fd or -1 with the last error set; `existed`
// tells whether a live block was found.
int openBlock(const std::string& name, bool create, uint64_t size, bool& existed) {
  std::string path = blockPath(name);
  int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | (create ? O_CREAT : 0), 0666);
  if (fd < 0) return errno == ENOENT ? fail(-1, ERROR_FILE_NOT_FOUND) : failErrno(-1, errno);
  bool ok = true;
  {
    FlockGate gate(fd);
    existed = markerHeld(fd, kHolderMarker);
    if (!existed) {
      if (!create) {
        ok = fail(false, ERROR_FILE_NOT_FOUND);  // a leftover of processes gone
      } else if (::ftruncate(fd, 0) != 0 || ::ftruncate(fd, off_t(size)) != 0) {
        ok = failErrno(false, errno);
      }
    }
    if (ok && !holdMarker(fd, kHolderMarker)) ok = failErrno(false, errno);
  }
  if (!ok) {
    ::close(fd);
    return -1;
  }
  return fd;
}

uint64_t fileSize(int fd) {
  struct stat st;
  return ::fstat(fd, &st) == 0 ? uint64_t(st.st_size) : 0;
}

}  // namespace

extern "C" HANDLE CreateFileMappingA(HANDLE hFile, LPSECURITY_ATTRIBUTES, DWORD flProtect,
                                     DWORD dwMaximumSizeHigh, DWORD dwMaximumSizeLow, LPCSTR lpName) {
  uint64_t size = (uint64_t(dwMaximumSizeHigh) << 32) | dwMaximumSizeLow;
  bool writable = (flProtect & 0xFF) == PAGE_READWRITE;
  if (hFile == INVALID_HANDLE_VALUE) {
    if (size == 0) return fail(HANDLE(nullptr), ERROR_INVALID_PARAMETER);
    int fd;
    bool existed = false;
    if (lpName && *lpName) {
      fd = openBlock(lpName, true, size, existed);
    } else {
      fd = ::memfd_create("vlm-mapping", MFD_CLOEXEC);
      if (fd >= 0 && ::ftruncate(fd, off_t(size)) != 0) {
        ::close(fd);
        fd = -1;
      }
      if (fd < 0) failErrno(0, errno);
    }
    if (fd < 0) return nullptr;
    HANDLE h = insertHandle(std::make_shared<MappingObject>(fd, fileSize(fd), true));
    setLastError(existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    return h;
  }
  // A mapping of an open file: the file grows to the size asked for.
  auto file = handleAs<FileObject>(hFile);
  if (!file) return nullptr;
  if (writable && !file->canWrite) return fail(HANDLE(nullptr), ERROR_ACCESS_DENIED);
  uint64_t current = fileSize(file->fd);
  if (size == 0) size = current;
  if (size == 0) return fail(HANDLE(nullptr), ERROR_FILE_INVALID);
  if (size > current) {
    if (!writable) return fail(HANDLE(nullptr), ERROR_NOT_ENOUGH_MEMORY);
    if (::ftruncate(file->fd, off_t(size)) != 0) return failErrno(HANDLE(nullptr), errno);
  }
  int fd = ::fcntl(file->fd, F_DUPFD_CLOEXEC, 0);
  if (fd < 0) return failErrno(HANDLE(nullptr), errno);
  setLastError(ERROR_SUCCESS);
  return insertHandle(std::make_shared<MappingObject>(fd, size, writable));
}

extern "C" HANDLE OpenFileMappingA(DWORD dwDesiredAccess, BOOL, LPCSTR lpName) {
  if (!lpName || !*lpName) return fail(HANDLE(nullptr), ERROR_INVALID_PARAMETER);
  bool existed = false;
  int fd = openBlock(lpName, false, 0, existed);
  if (fd < 0) return nullptr;
  setLastError(ERROR_SUCCESS);
  bool writable = (dwDesiredAccess & FILE_MAP_WRITE) != 0;
  return insertHandle(std::make_shared<MappingObject>(fd, fileSize(fd), writable));
}

extern "C" LPVOID MapViewOfFile(HANDLE hFileMappingObject, DWORD dwDesiredAccess, DWORD dwFileOffsetHigh,
                                DWORD dwFileOffsetLow, SIZE_T dwNumberOfBytesToMap) {
  auto m = handleAs<MappingObject>(hFileMappingObject);
  if (!m) return nullptr;
  uint64_t offset = (uint64_t(dwFileOffsetHigh) << 32) | dwFileOffsetLow;
  if (offset % uint64_t(::sysconf(_SC_PAGESIZE)) != 0) return fail(LPVOID(nullptr), ERROR_MAPPED_ALIGNMENT);
  if (offset >= m->size) return fail(LPVOID(nullptr), ERROR_ACCESS_DENIED);
  uint64_t length = dwNumberOfBytesToMap ? dwNumberOfBytesToMap : m->size - offset;
  if (offset + length > m->size) return fail(LPVOID(nullptr), ERROR_ACCESS_DENIED);
  bool write = (dwDesiredAccess & FILE_MAP_WRITE) != 0;
  bool copy = dwDesiredAccess == FILE_MAP_COPY;
  if (write && !copy && !m->writable) return fail(LPVOID(nullptr), ERROR_ACCESS_DENIED);
  int prot = PROT_READ | ((write || copy) ? PROT_WRITE : 0);
  void* addr = ::mmap(nullptr, size_t(length), prot, copy ? MAP_PRIVATE : MAP_SHARED, m->fd, off_t(offset));
  if (addr == MAP_FAILED) return failErrno(LPVOID(nullptr), errno);
  int keep = ::fcntl(m->fd, F_DUPFD_CLOEXEC, 0);
  std::lock_guard<std::mutex> lock(viewsMutex);
  views()[reinterpret_cast<uintptr_t>(addr)] = View{size_t(length), keep};
  setLastError(ERROR_SUCCESS);
  return addr;
}

extern "C" BOOL UnmapViewOfFile(LPCVOID lpBaseAddress) {
  View view;
  {
    std::lock_guard<std::mutex> lock(viewsMutex);
    auto it = views().find(reinterpret_cast<uintptr_t>(lpBaseAddress));
    if (it == views().end()) return fail(FALSE, ERROR_INVALID_ADDRESS);
    view = it->second;
    views().erase(it);
  }
  ::munmap(const_cast<void*>(lpBaseAddress), view.length);
  if (view.fd >= 0) ::close(view.fd);
  return TRUE;
}

extern "C" BOOL FlushViewOfFile(LPCVOID lpBaseAddress, SIZE_T dwNumberOfBytesToFlush) {
  size_t length = dwNumberOfBytesToFlush;
  if (length == 0) {
    std::lock_guard<std::mutex> lock(viewsMutex);
    auto it = views().find(reinterpret_cast<uintptr_t>(lpBaseAddress));
    if (it == views().end()) return fail(FALSE, ERROR_INVALID_ADDRESS);
    length = it->second.length;
  }
  return ::msync(const_cast<void*>(lpBaseAddress), length, MS_SYNC) == 0 ? TRUE : failErrno(FALSE, errno);
}
