/*
 * Maps a named shared memory block on first use and keeps it until the desktop in the environment
 * changes; get() then maps it anew, so pointers from earlier calls must not be kept.
 */
#include "kernel/winbase.h"
#include "support/xeshared.h"

namespace {

std::string currentDesktop() {
  char dir[1024] = "";
  DWORD n = GetEnvironmentVariableA("VELMORA_DESKTOP", dir, sizeof dir);
  return n < sizeof dir ? std::string(dir, n) : std::string();
}

}  // namespace

XeSharedBlock::~XeSharedBlock() { unmap(); }

void XeSharedBlock::unmap() {
  if (view_) UnmapViewOfFile(view_);
  if (mapping_) CloseHandle(mapping_);
  view_ = nullptr;
  mapping_ = nullptr;
}

void* XeSharedBlock::get() {
  std::string desktop = currentDesktop();
  if (view_ && desktop == desktop_) return view_;
  unmap();
  desktop_ = desktop;
  std::string name = "Local\\" + name_;
  mapping_ = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, size_, name.c_str());
  if (!mapping_) return nullptr;
  // Read directly after the creation, before another call can change the last error.
  made_ = GetLastError() != ERROR_ALREADY_EXISTS;
  view_ = MapViewOfFile(mapping_, FILE_MAP_ALL_ACCESS, 0, 0, 0);
  if (view_) ++generation_;
  return view_;
}
