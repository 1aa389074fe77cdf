// Helpers of the XEMAPI calls.
#pragma once

#include <string>

#include "MailState.h"
#include "kernel/windef.h"
#include "mapi/mapi.h"

namespace xe {

// A call's time in the debug log (category 2), under its timing name.
class CallTimer {
 public:
  explicit CallTimer(const char* name);
  ~CallTimer();

 private:
  const char* name_;
  DWORD start_;
};

// Whether a message class, read loosely by the tags of the workflow
// classes, is a graph's.
bool isGraphClass(const char* messageClass);

// Copies text into a buffer of `size` bytes; false (and nothing copied)
// when it does not fit with its terminator.
bool copyBounded(char* buffer, size_t size, const std::string& text);
// Copies into a 256-byte name buffer, cut to fit.
void copyName(char* buffer, const char* text);

// Fills the received time and the first attachment's path of a read
// message: 0, XEMAPI_E_OUTOFSPACE or XEMAPI_E_INVALIDMSG.
ULONG firstAttachment(const MapiMessage& message, char* path, ULONG pathSize, time_t* received);
time_t receivedTime(const MapiMessage& message);

bool mailRunning();

}  // namespace xe
