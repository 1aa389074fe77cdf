// Trace lines and timing lines of the transport. The launcher's earlier
// build (LINKPOST) writes neither.
#pragma once

#include "kernel/winbase.h"
#include "support/xecommon.h"

#ifdef XE_LINKPOST_BUILD
#define QPLOG(...) ((void)0)
#else
#define QPLOG(...) writeDebugLog(__VA_ARGS__)
#endif

// Writes "_____TIMING [HJTTIMER:<name>] = <n> milisecs._____" (category 2)
// when it goes out of scope.
class HjtTimer {
 public:
  explicit HjtTimer(const char* name) : m_name(name), m_start(GetTickCount()) {}
  ~HjtTimer() {
    QPLOG(2, "_____TIMING [HJTTIMER:%s] = %ld milisecs._____\r\n", m_name,
          static_cast<long>(GetTickCount() - m_start));
  }
  HjtTimer(const HjtTimer&) = delete;
  HjtTimer& operator=(const HjtTimer&) = delete;

 private:
  [[maybe_unused]] const char* m_name;  // only the trace build writes it
  DWORD m_start;
};
