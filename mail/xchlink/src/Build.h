// Which build this is: XCHLINK, or the launcher's LINKXCH (XE_LINKXCH),
// which writes no debug log, reads no mail type and starts MAPI when it is
// loaded.
#pragma once

#include "support/xecommon.h"

#ifdef XE_LINKXCH
constexpr bool kLinkxch = true;
#else
constexpr bool kLinkxch = false;
#endif

// A debug-log line of XCHLINK; LINKXCH writes none.
#define XLOG(...)                               \
  do {                                          \
    if constexpr (!kLinkxch) writeDebugLog(__VA_ARGS__); \
  } while (0)
