// The process's open key handles. Handle values are small numbers unlike the
// predefined roots; they mean nothing in another process.
#pragma once

#include <cstdint>
#include <unordered_map>

#include "KeyStore.h"
#include "registry/winreg.h"

namespace vlm::reg {

struct OpenKey {
  KeyRef key;
  REGSAM access = 0;
};

class HandleTable {
 public:
  HKEY add(OpenKey key);
  // nullptr for a handle not in the table.
  const OpenKey* find(HKEY handle) const;
  bool remove(HKEY handle);

  // Handles belong to one desktop: a table filled under another desktop is
  // emptied before use.
  void belongTo(uint64_t desktopGeneration);

 private:
  std::unordered_map<uintptr_t, OpenKey> keys_;
  uintptr_t next_ = 0x1000;
  uint64_t generation_ = 0;
};

}  // namespace vlm::reg
