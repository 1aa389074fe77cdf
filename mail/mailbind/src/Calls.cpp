/*
 * Times calls by the lifetime of an object and turns a read message into the caller's buffers.
 * firstAttachment builds on receivedTime and copyBounded. A path that does not fit is refused
 * whole, while a name is cut.
 */
#include "Calls.h"

#include <cstring>

#include "cmdqueue/cmdqueue.h"
#include "kernel/winbase.h"
#include "mailbind/xemapi.h"
#include "support/xecommon.h"

namespace xe {

CallTimer::CallTimer(const char* name) : name_(name), start_(GetTickCount()) {}

CallTimer::~CallTimer() {
  writeDebugLog(2, "_____TIMING [HJTTIMER:%s] = %ld milisecs._____\r\n", name_, long(GetTickCount() - start_));
}

bool isGraphClass(const char* messageClass) {
  return messageClass && workflowClassIsGraph(messageClass);
}

bool copyBounded(char* buffer, size_t size, const std::string& text) {
  // The size counts the terminator: with 5 bytes, "abcd" fits and "abcde" is refused.
  if (!buffer || text.size() >= size) return false;
  std::memcpy(buffer, text.c_str(), text.size() + 1);
  return true;
}

void copyName(char* buffer, const char* text) {
  if (!buffer) return;
  std::strncpy(buffer, text ? text : "", XEMAPI_NAME_SIZE - 1);
  buffer[XEMAPI_NAME_SIZE - 1] = '\0';
}

time_t receivedTime(const MapiMessage& message) {
  if (!message.lpszDateReceived) return xemapiStrToTimet(nullptr);
  std::string text = message.lpszDateReceived;  // the conversion cuts its text
  return xemapiStrToTimet(text.data());
}

ULONG firstAttachment(const MapiMessage& message, char* path, ULONG pathSize, time_t* received) {
  if (message.nFileCount == 0 || !message.lpFiles) return XEMAPI_E_INVALIDMSG;
  // Filled before the path is tried, so the caller has the time even when XEMAPI_E_OUTOFSPACE
  // comes back.
  if (received) *received = receivedTime(message);
  const char* first = message.lpFiles[0].lpszPathName ? message.lpFiles[0].lpszPathName : "";
  return copyBounded(path, pathSize, first) ? 0 : XEMAPI_E_OUTOFSPACE;
}

bool mailRunning() { return MailState::get().block().mailRunning != 0; }

}  // namespace xe
