// The handler's entry: one call per command of the mail client.
#include <string>

#include "CommandTable.h"
#include "Delivery.h"
#include "ErrorBox.h"
#include "ItemLauncher.h"
#include "mailbind/xemapi.h"
#include "mailcmd/mailcmd.h"
#include "support/xecommon.h"
#include "support/xeprogstart.h"
#include "support/xewindows.h"

using namespace xemail;

namespace {

// Empties the cached user so that nothing of an earlier session's user remains, and sets the mail
// token to "0", its free state, whatever a session that ended badly left there.
void recordMailStart() {
  setRegistryString(XE_KEY_MAILACTIVE, "1");
  setRegistryString(XE_KEY_USERNAME, "");
  setRegistryString(XE_KEY_USERADDRESS, "");
  setRegistryString("QPWF\\MailToken", "0");
  setRegistryString("QPWF\\WorkflowBeingSent", "0");
}

// MAILWATCH, and the delivery program unless the debug mask says not to,
// when they do not run (a check that cannot tell starts nothing).
void startMailPrograms(const std::string& commandLine) {
  if (isProcessActive("MAILWATCH") == XE_PROC_NOT_ACTIVE) runProgramByName(commandLine.c_str(), "MAILWATCH");
  if (!startsNoDeliveryProgram() && isProcessActive("TASKDROP") == XE_PROC_NOT_ACTIVE)
    runProgramByName(commandLine.c_str(), "TASKDROP");
}

// The window serves as the sign of a running copy: if one of that class exists, nothing is
// started.
void startMemhold() {
  if (FindWindowA(XE_MEMHOLD_CLASS, nullptr)) return;
  char path[MAX_PATH];
  DWORD size = sizeof path;
  getProductPath(path, &size);
  std::string file = std::string(path) + "\\" + XE_MEMHOLD_FILE;
  forkProgram(file.c_str());
}

// Marks mail as ended with "3", not "0". The two windows get posted messages, so the client's exit
// does not wait for them to be handled, and a window that is not there is passed over.
void endMail() {
  setRegistryString(XE_KEY_MAILACTIVE, "3");
  setRegistryString(XE_KEY_USERNAME, "");
  setRegistryString(XE_KEY_USERADDRESS, "");
  if (HWND watcher = FindWindowA(XE_STARTUP_CLASS, nullptr)) PostMessageA(watcher, WM_STARTUP_SHUTDOWN, 0, 0);
  if (HWND memhold = FindWindowA(XE_MEMHOLD_CLASS, nullptr)) PostMessageA(memhold, WM_CLOSE, 0, 0);
}

// Only kind 2 opens DRAFTER; every other kind of command line gets FLOWHUB.
void compose(const std::string& commandLine) {
  bool workItems = getProgramKind(commandLine) == 2;
  runProgramByName(commandLine.c_str(), workItems ? "DRAFTER" : "FLOWHUB");
}

}  // namespace

// Each refusal shows one message box and returns before the registry is written or a program
// started; a null block returns silently. Delegate on a machine that is not the primary one, for
// example, ends at XEMAIL_ERR_NOTPRIMARY.
extern "C" LONG WINAPI Command(LPCUSTOMCMDBLOCK block) {
  if (!block) return 0;
  const CommandInfo& info = commandInfo(block->wCommand);
  const char* id = block->lpMessageID;
  writeDebugLog(DBG_TRACE, "XEMAIL:Command[%s], msgID=%s\r\n", info.name, id ? id : "N/A");
  if (block->wVersion != CUSTOMCMD_VERSION) {
    showErrorString(XEMAIL_ERR_VERSION);
    return 0;
  }
  if (!block->lpDllCmdLine) {
    showErrorString(XEMAIL_ERR_NOCMDLINE);
    return 0;
  }
  if (info.primaryOnly && !isPrimaryWorkflowMachine()) {
    showErrorString(XEMAIL_ERR_NOTPRIMARY);
    return 0;
  }
  if (info.handling == Handling::Unsupported) {
    showErrorString(XEMAIL_ERR_UNSUPPORTED);
    return 0;
  }
  // Comes before the programs are started, so that they find the new session's values and not
  // those of the last one.
  if (info.handling == Handling::Startup) recordMailStart();

  // The client's line stays as it is: the handler works on its own copy.
  const std::string commandLine = block->lpDllCmdLine;
  // On exit nothing may be started, or the programs would come up just as mail is ending.
  if (info.handling != Handling::Exit) startMailPrograms(commandLine);

  switch (info.handling) {
    case Handling::Compose: compose(commandLine); break;
    case Handling::Delivery: queueDelivery(commandLine, id); break;
    case Handling::Startup: startMemhold(); break;
    case Handling::Exit: endMail(); break;
    case Handling::RunItem: runItemProgram(commandLine, info.mode, id); break;
    // Already answered above; the case only keeps the switch complete.
    case Handling::Unsupported: break;
  }
  return 0;
}
