#include "Delivery.h"

#include <algorithm>
#include <cctype>

#include "support/xecommon.h"
#include "support/xeprogstart.h"
#include "support/xewindows.h"

namespace xemail {

namespace {

// How often the delivery program's window is looked for.
constexpr int kWindowLooks = 10;

}  // namespace

bool startsNoDeliveryProgram() {
  LONG debug = 0;
  getRegistryNumber(XE_KEY_MAILDEBUG, &debug, 0);
  return (debug & 4) != 0;
}

int getProgramKind(const std::string& commandLine) {
  // Upper-cased on a copy: the line belongs to the mail client.
  std::string line = commandLine;
  std::transform(line.begin(), line.end(), line.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  if (line.find("TASKRUN") != std::string::npos) return 2;
  if (line.find("GRAPHDROP") != std::string::npos) return 1;
  if (line.find("TRACKER") != std::string::npos) return 3;
  return 255;
}

void wakeDeliveryProgram(const std::string& commandLine) {
  HWND window = nullptr;
  for (int look = 0; look < kWindowLooks; ++look) {
    window = FindWindowA(XE_DELIVERY_CLASS, nullptr);
    if (window) break;
    if (isProcessActive("TASKDROP") != XE_PROC_ACTIVE) break;
    waitStep();
  }
  if (window) {
    PostMessageA(window, WM_DELIVERY_PROCESS_QUEUE, 0, 0);
  } else if (!startsNoDeliveryProgram()) {
    runProgramByName(commandLine.c_str(), "TASKDROP");
  }
}

void queueDelivery(const std::string& commandLine, const char* messageId) {
  int kind = getProgramKind(commandLine);
  if (kind == 255) return;
  (void)messageId;  // the record goes into the command queue
  if (isPrimaryWorkflowMachine()) wakeDeliveryProgram(commandLine);
}

}  // namespace xemail
