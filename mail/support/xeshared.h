// A block of memory shared by every process of the desktop under one name,
// zero when the first process maps it, alive while any process keeps it.
// Mapped on first use; mapped again when the process has been moved to
// another desktop (VELMORA_DESKTOP changed, as tests do), so a block always
// belongs to the desktop the process works on.
#pragma once

#include <string>

#include "kernel/windef.h"

class XeSharedBlock {
 public:
  XeSharedBlock(const char* name, DWORD size) : name_(name), size_(size) {}
  ~XeSharedBlock();
  XeSharedBlock(const XeSharedBlock&) = delete;
  XeSharedBlock& operator=(const XeSharedBlock&) = delete;

  // The block, or null when it cannot be mapped.
  void* get();
  // True when the last mapping made the block (no process held it before).
  bool made() const { return made_; }
  // Counts the mappings: a new one means another block, wherever it lies.
  unsigned generation() const { return generation_; }

 private:
  void unmap();
  std::string name_;
  DWORD size_;
  std::string desktop_;
  HANDLE mapping_ = nullptr;
  void* view_ = nullptr;
  bool made_ = false;
  unsigned generation_ = 0;
};
