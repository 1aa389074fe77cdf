// FindFirstFileA / FindNextFileA / FindClose over a host directory, with the
// original's wildcards matched ignoring case; entries come in name order.
#include <dirent.h>
#include <string.h>
#include <sys/stat.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "CaseFold.h"
#include "Errors.h"
#include "FileTime.h"
#include "Handles.h"
#include "ListObject.h"
#include "kernel/winbase.h"
#include "Paths.h"

using namespace vlm;

namespace {

using FindObject = ListObject<WIN32_FIND_DATAA>;

// Fills one search entry from a directory name and answers false when the name must be left out.
// The stat call follows symbolic links, so a dangling link is left out, as is a file deleted since
// the directory was read.
bool fillEntry(const std::string& dir, const std::string& name, WIN32_FIND_DATAA& d) {
  struct stat st;
  if (::stat(joinHost(dir, name).c_str(), &st) != 0) return false;
  memset(&d, 0, sizeof d);
  d.dwFileAttributes = attributesFromStat(st);
  // The earlier of change time and modification time stands in for creation time. Only whole
  // seconds are compared, and a tie takes the modification time.
  const struct timespec& created = st.st_ctim.tv_sec < st.st_mtim.tv_sec ? st.st_ctim : st.st_mtim;
  d.ftCreationTime = fileTimeFromTimespec(created);
  d.ftLastAccessTime = fileTimeFromTimespec(st.st_atim);
  d.ftLastWriteTime = fileTimeFromTimespec(st.st_mtim);
  if (!S_ISDIR(st.st_mode)) {
    d.nFileSizeHigh = DWORD(uint64_t(st.st_size) >> 32);
    d.nFileSizeLow = DWORD(uint64_t(st.st_size));
  }
  // A name that would not fit with its terminator is skipped, not cut, because a cut name would
  // name no file.
  if (name.size() >= MAX_PATH) return false;
  memcpy(d.cFileName, name.c_str(), name.size() + 1);
  return true;
}

}  // namespace

extern "C" HANDLE FindFirstFileA(LPCSTR lpFileName, LPWIN32_FIND_DATAA lpFindFileData) {
  if (!lpFileName || !lpFindFileData) return fail(INVALID_HANDLE_VALUE, ERROR_INVALID_PARAMETER);
  std::string spec = lpFileName;
  size_t cut = spec.find_last_of("\\/");
  std::string dirPart, pattern;
  if (cut != std::string::npos) {
    dirPart = spec.substr(0, cut + 1);
    pattern = spec.substr(cut + 1);
  } else if (spec.size() >= 2 && spec[1] == ':') {
    dirPart = spec.substr(0, 2);
    pattern = spec.substr(2);
  } else {
    dirPart = ".";
    pattern = spec;
  }
  if (pattern.empty()) return fail(INVALID_HANDLE_VALUE, ERROR_FILE_NOT_FOUND);
  if (pattern == "*.*") pattern = "*";  // every name, with or without a dot

  std::string dir;
  if (!mapPath(dirPart.c_str(), dir)) return INVALID_HANDLE_VALUE;
  // The smart pointer closes the directory on every return below.
  std::unique_ptr<DIR, int (*)(DIR*)> d(::opendir(dir.c_str()), &::closedir);
  if (!d) return fail(INVALID_HANDLE_VALUE, ERROR_PATH_NOT_FOUND);
  std::vector<std::string> names;
  while (struct dirent* e = ::readdir(d.get()))
    if (wildcardMatch(pattern, e->d_name)) names.push_back(e->d_name);
  // Names equal but for case fall back to a byte comparison, so README sorts before readme and the
  // order does not depend on readdir.
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    std::string la = lowerCase(a), lb = lowerCase(b);
    return la != lb ? la < lb : a < b;
  });

  // All entries are collected now, so files made or deleted later do not change what FindNextFileA
  // returns.
  auto find = std::make_shared<FindObject>();
  for (const auto& name : names) {
    WIN32_FIND_DATAA entry;
    if (fillEntry(dir, name, entry)) find->entries.push_back(entry);
  }
  if (find->entries.empty()) return fail(INVALID_HANDLE_VALUE, ERROR_FILE_NOT_FOUND);
  *lpFindFileData = find->entries[0];
  // Entry 0 has just been handed out, so FindNextFileA must begin at entry 1.
  find->next = 1;
  setLastError(ERROR_SUCCESS);
  return insertHandle(find);
}

extern "C" BOOL FindNextFileA(HANDLE hFindFile, LPWIN32_FIND_DATAA lpFindFileData) {
  auto find = handleAs<FindObject>(hFindFile);
  if (!find) return FALSE;
  return find->nextEntry(*lpFindFileData) ? TRUE : FALSE;
}

extern "C" BOOL FindClose(HANDLE hFindFile) {
  // The type check keeps this call from closing a handle of another kind; removeHandle alone would
  // accept any handle in the table.
  if (!handleAs<FindObject>(hFindFile)) return FALSE;
  return removeHandle(hFindFile) ? TRUE : FALSE;
}
