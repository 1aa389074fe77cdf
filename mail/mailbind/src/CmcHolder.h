// The current user through CMC in MAPI32: one holder per look-up, which
// binds the library and lets it go again.
#pragma once

#include <string>

#include "kernel/windef.h"

namespace xe {

class CmcHolder {
 public:
  CmcHolder() = default;
  ~CmcHolder();
  CmcHolder(const CmcHolder&) = delete;
  CmcHolder& operator=(const CmcHolder&) = delete;

  // 0 with the name and address (empty when CMC had nothing to say), 0xD000
  // when MAPI32 cannot be loaded, 0xD001 when it lacks the calls, or CMC's
  // status.
  ULONG lookUp(std::string& name, std::string& address);

 private:
  HMODULE library_ = nullptr;
};

}  // namespace xe
