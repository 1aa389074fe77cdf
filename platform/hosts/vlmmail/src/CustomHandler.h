// Calls a configured handler: its library is loaded on first use and stays
// loaded while the client runs, as the original client kept it.
#pragma once

#include <string>

#include "ClientConfig.h"
#include "kernel/windef.h"

namespace vlmmail {

class CustomHandler {
 public:
  // Calls the entry with a block of the configured command and line and the
  // message id (null for none). False when the library or its entry cannot
  // be found (said on standard error).
  static bool call(const HandlerEntry& handler, const char* messageId, HWND mainWindow = nullptr);
};

}  // namespace vlmmail
