#include "Delivery.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "ItemLauncher.h"
#include "cmdqueue/cmdqueue.h"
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
  // The id is stored for the delivery program: whole and as one word.
  if (!isValidMessageId(messageId) || std::strlen(messageId) >= sizeof(KvEmailCommand::msgId)) {
    writeDebugLog(DBG_ERROR, "XEMAIL:Command, delivery refused: message id empty, too long, blank or not printable\r\n");
    return;
  }
  KvEmailCommand command{};
  command.startMethod = CMD_START_DELIVERY;
  command.kind = static_cast<BYTE>(kind);
  std::snprintf(command.msgId, sizeof command.msgId, "%s", messageId);
  command.status = CMD_STATUS_NEW;
  // A command the queue could not take is in the debug log; the delivery
  // program is woken all the same for what the queue holds.
  if (!enqueueCmd(command))
    writeDebugLog(DBG_ERROR, "XEMAIL:Command, delivery of %s NOT queued\r\n", command.msgId);
  if (isPrimaryWorkflowMachine()) wakeDeliveryProgram(commandLine);
}

}  // namespace xemail
