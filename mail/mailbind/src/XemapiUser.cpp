// Whether mail runs, who the user is, start-up and shut-down.
#include <strings.h>

#include <cstring>
#include <string>

#include "Build.h"
#include "Calls.h"
#include "CmcHolder.h"
#include "LinkBinding.h"
#include "MailTokens.h"
#include "SimpleMapiLibrary.h"
#include "kernel/winbase.h"
#include "mailbind/xemapi.h"
#include "registry/winreg.h"
#include "support/xecommon.h"
#include "support/xelanguage.h"
#include "support/xetoken.h"
#include "user/winuser.h"

using namespace xe;

namespace {

// Decides whether mail runs and who its user is, and keeps both answers in the MailBlock that
// MailState hands out. XEMAPIWhoami first asks XEMAPIIsMailRunning, then the user cached in the
// registry, and goes to the transport only when no name is found. XEMAPIStartup empties the user
// and looks it up anew; XEMAPIShutdown sets the user aside as the saved one, which
// XEMAPIIsSameUser compares with the next. The shared fields are written under a DataToken, and
// look-ups that don't get it return its code. The launcher build leaves the registry cache and the
// mail-active setting out of these decisions.
constexpr const char* kStartupWindow = "KVVLM_STARTUP_APP";
constexpr const char* kClientWindow = "QP41win";
constexpr DWORD kStartupWaitMs = 45000;
constexpr unsigned long kLogEvery = 50000;

bool windowExists(const char* windowClass) { return FindWindowA(windowClass, nullptr) != nullptr; }

// A data token held too long by another process leaves the flag as it is.
void setRunning(LONG running) {
  DataToken token(OpCheckMail);
  if (!token.code()) MailState::get().block().mailRunning = running;
}

// The partner client's command line from its settings file.
std::string clientCommandLine() {
  char program[256] = "", switches[256] = "";
  GetPrivateProfileStringA("Environment", "Executable Path", "", program, sizeof program, "ovrmapi.ini");
  GetPrivateProfileStringA("Environment", "Command Line Switches", "", switches, sizeof switches, "ovrmapi.ini");
  // An empty line tells the caller that there is nothing to start, so switches without a program
  // count for nothing.
  return program[0] ? std::string(program) + " " + switches : "";
}

std::string exchangeCommandLine() {
  HKEY key = nullptr;
  char line[256] = "";
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\Microsoft", 0, KEY_READ, &key) == ERROR_SUCCESS) {
    // One byte less than the buffer, which began as zeros: a registry string may be stored without
    // its terminator, and the last zero then ends it.
    DWORD size = sizeof line - 1, type = 0;
    RegQueryValueExA(key, "Exchange", nullptr, &type, reinterpret_cast<BYTE*>(line), &size);
    RegCloseKey(key);
  }
  return line;
}

// Does the client run after all? Asked of the transport; `command` gets the
// line that would start it.
bool clientRuns(bool start, std::string& command) {
  MailState& state = MailState::get();
  LONG type = state.type();
  if (type == 1) {
    // Type 1 is judged by its window alone, so no token is taken and no transport is called.
    bool runs = windowExists(kClientWindow);
    if (!runs && start && !kLauncherBuild) command = clientCommandLine();
    return runs;
  }
  bool runs = false;
  {
    // The inner block gives the mail token back before the registry is read and before the caller
    // launches anything.
    MailToken token(OpCheckMail);
    // Without the token the answer is no, and the command stays empty, so no client is started on
    // a guess.
    if (token.code()) return false;
    if (type == 3) {
      // Exactly 1 means running; error codes and any other value count as not running.
      runs = forward<XE_NOARGS>(xchlink(), "XCHLINKIsMailRunning", 0) == 1;
    } else if (type == 4) {
      runs = forward<XE_NOARGS>(postlink(), "QPXTDIsMailRunning", XE_E_TRANSPORT_UNBOUND) == 1;
    } else {
      SimpleMapiLibrary& mapi = SimpleMapiLibrary::get();
      LHANDLE session = 0;
      // A log-on without name, password or dialog flag works only if a session can be had
      // silently, which is the test here. The session is closed again at once.
      runs = mapi.logon(0, nullptr, nullptr, 0, 0, &session) == SUCCESS_SUCCESS;
      if (runs) mapi.logoff(session, 0, 0, 0);
    }
  }
  // Only types 1 and 3 ever supply a command; for the others a client that doesn't run is just
  // reported.
  if (!runs && start && type == 3 && !kLauncherBuild) command = exchangeCommandLine();
  return runs;
}

bool waitForStartupWindow() {
  DWORD start = GetTickCount();
  for (unsigned long look = 1;; ++look) {
    if (windowExists(kStartupWindow)) return true;
    // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 it
    // gives 32. The window is looked for before the clock, so there is at least one look.
    if (GetTickCount() - start >= kStartupWaitMs) return false;
    if (look % kLogEvery == 0)
      writeDebugLog(DBG_TRACE, "xemapi:IsMailRunning, waiting for %s window class\r\n", kStartupWindow);
    Sleep(50);
  }
}

// The user look-up of Simple MAPI: a message saved and read back tells the
// originator. A failed save or read is the result.
ULONG mapiWhoami() {
  // Held from log-on to log-off, with the data token taken inside it just for the copying.
  // XEMAPIShutdown takes the two in the same order; keep it so, since opposite orders could leave
  // two processes waiting for each other.
  MailToken token(OpMapiWhoami);
  if (token.code()) return token.code();
  SimpleMapiLibrary& mapi = SimpleMapiLibrary::get();
  LHANDLE session = 0;
  ULONG rc = mapi.logon(0, nullptr, nullptr, 0, 0, &session);
  if (rc) {
    writeDebugLog(DBG_TRACE, "xemapi:mapiWhoami, %s\r\n", XEMAPIErrorString(rc));
    return rc;
  }
  MapiMessage empty{};
  char id[256] = "";
  rc = mapi.saveMail(session, 0, &empty, 0, 0, id);
  if (!rc) {
    lpMapiMessage message = nullptr;
    rc = mapi.readMail(session, 0, id, 0, 0, &message);
    if (!rc && message) {
      DataToken data(OpMapiWhoami);
      MailBlock& b = MailState::get().block();
      // A data token not had becomes the result, and the shared fields stay as they were.
      rc = data.code();
      if (!rc) {
        copyName(b.userName, message->lpOriginator ? message->lpOriginator->lpszName : "");
        copyName(b.userAddress, message->lpOriginator ? message->lpOriginator->lpszAddress : "");
      }
    }
    if (message) mapi.freeBuffer(message);
    // Removed whether or not the read worked, or each look-up would leave an empty message behind.
    mapi.deleteMail(session, 0, id, 0, 0);
  }
  ULONG logoff = mapi.logoff(session, 0, 0, 0);
  // A log-off error is reported only when nothing failed earlier, so the first cause is kept.
  if (!rc) rc = logoff;
  writeDebugLog(DBG_TRACE, "xemapi:mapiWhoami, %s\r\n", XEMAPIErrorString(rc));
  return rc;
}

ULONG cmcWhoami() {
  DataToken data(OpCmcWhoami);
  if (data.code()) return data.code();
  // Filled locally first, so a failed look-up leaves the shared name and address untouched.
  std::string name, address;
  CmcHolder cmc;
  ULONG rc = cmc.lookUp(name, address);
  if (!rc) {
    MailBlock& b = MailState::get().block();
    copyName(b.userName, name.c_str());
    copyName(b.userAddress, address.c_str());
  }
  return rc;
}

// The user from the transport of the mail type, into the shared fields.
ULONG transportWhoami() {
  MailState& state = MailState::get();
  MailBlock& b = state.block();
  if (state.objectInterface()) {
    DataToken data(OpMapiWhoami);
    if (data.code()) return data.code();
    // The transport writes straight into the shared fields, which is why the token is held across
    // the call. Any non-zero result, positive ones too, becomes the fixed code.
    LONG rc = forward<XE_WHOAMI>(postlink(), "QPXTDWhoami", XE_E_TRANSPORT_UNBOUND, b.userName, b.userAddress);
    return rc ? XEMAPI_E_QPXTDWHOAMI : 0;
  }
  if (state.exchange()) {
    DataToken data(OpMapiWhoami);
    if (data.code()) return data.code();
    LONG rc = forward<XE_WHOAMI>(xchlink(), "XCHLINKWhoami", XE_E_TRANSPORT_UNBOUND, b.userName, b.userAddress);
    return rc ? XEMAPI_E_XCHLINKWHOAMI : 0;
  }
  if (state.type() == 1) return mapiWhoami();
  // CMC is tried first for the remaining types. Its error is dropped, and the Simple MAPI look-up
  // then decides the result.
  ULONG rc = cmcWhoami();
  return rc ? mapiWhoami() : 0;
}

ULONG readCachedUser(MailBlock& b) {
  DataToken data(OpMapiWhoami);
  if (data.code()) return data.code();
  char name[XEMAPI_NAME_SIZE] = "", address[XEMAPI_NAME_SIZE] = "";
  getRegistryString(XE_KEY_USERNAME, name, sizeof name, "");
  getRegistryString(XE_KEY_USERADDRESS, address, sizeof address, "");
  // Overwrites the shared user even with empty strings: emptying the registry values is enough to
  // make XEMAPIWhoami look the user up again.
  copyName(b.userName, name);
  copyName(b.userAddress, address);
  return 0;
}

}  // namespace

extern "C" ULONG XEMAPIIsMailRunning(ULONG start) {
  MailState& state = MailState::get();
  MailBlock& b = state.block();
  // Outside the launcher build the object interface counts as running without being asked.
  if (state.objectInterface() && !kLauncherBuild) {
    b.mailRunning = 1;
    return 1;
  }
  if (!kLauncherBuild) {
    LONG active = 0;
    getRegistryNumber(XE_KEY_MAILACTIVE, &active, 0);
    // 0 and 1 are taken as they stand, 2 and 3 depend on the start-up window, and any other value
    // leaves the flag as the last call set it.
    if (active == 0 || active == 1) setRunning(active);
    else if (active == 2 || active == 3) setRunning(windowExists(kStartupWindow) ? 1 : 0);
  }
  // A no from the setting is not final: the client itself is asked. The launcher build asks it
  // every time.
  if (kLauncherBuild || !b.mailRunning) {
    std::string command;
    bool runs = clientRuns(start != 0, command);
    bool started = false;
    if (!runs && !command.empty()) {
      UINT result = WinExec(command.c_str(), SW_SHOWNORMAL);
      writeDebugLog(DBG_ERROR, "xemapi:IsMailRunning, WinExec [%s] result=%ld\r\n", command.c_str(), long(result));
      // WinExec reports success with values above 31; lower ones are error codes.
      started = runs = result > 31;
    }
    setRunning(runs ? 1 : 0);
    // The flag is already set during the wait and is taken back if the window fails to appear
    // within 45 seconds.
    if (started && !waitForStartupWindow()) setRunning(0);
  }
  // Read back from the block and not from runs, because setRunning may not have got its token.
  bool yes = b.mailRunning != 0;
  if (!yes || !state.runningLogged) writeDebugLog(DBG_TRACE, "xemapi:IsMailRunning %s\r\n", yes ? "YES" : "NO");
  if (yes) state.runningLogged = true;
  return yes ? 1 : 0;
}

extern "C" ULONG XEMAPIWhoami(LPSTR name, LPSTR address) {
  if (!XEMAPIIsMailRunning(0)) return XEMAPI_E_NOMAILAPP;
  MailState& state = MailState::get();
  MailBlock& b = state.block();
  ULONG rc = kLauncherBuild ? 0 : readCachedUser(b);
  // An empty name alone means that no user is known; the address is not looked at.
  if (!rc && !b.userName[0]) {
    rc = transportWhoami();
    if (!rc && !kLauncherBuild) {
      // Stored for the next call and for other programs, which then need no transport look-up.
      setRegistryString(XE_KEY_USERNAME, b.userName);
      setRegistryString(XE_KEY_USERADDRESS, b.userAddress);
    }
  }
  if (!rc) {
    copyName(name, b.userName);
    copyName(address, b.userAddress);
  }
  if (!state.userLogged) {
    writeDebugLog(DBG_TRACE, "xemapi:XEMAPIWhoami, %s, name=<%s>, address=<%s>\r\n", XEMAPIErrorString(rc),
                  b.userName, b.userAddress);
    state.userLogged = true;
  }
  return rc;
}

extern "C" ULONG XEMAPIStartup(void) {
  MailBlock& b = MailState::get().block();
  {
    // The block ends before XEMAPIWhoami is called, as that takes data tokens of its own.
    DataToken data(OpStartUp);
    if (data.code()) return data.code();
    b.userName[0] = '\0';
    b.userAddress[0] = '\0';
  }
  ULONG rc = XEMAPIWhoami(nullptr, nullptr);
  if (!rc) setRegistryString(XE_KEY_MAILACTIVE, "2");
  return rc;
}

extern "C" ULONG XEMAPIShutdown(void) {
  MailToken token(OpShutDown);  // shut down even when it is not had
  {
    DataToken data(OpShutDown);  // likewise
    MailBlock& b = MailState::get().block();
    // Copied before the clearing below; the other way round XEMAPIIsSameUser would have nothing to
    // compare with.
    copyName(b.savedName, b.userName);
    copyName(b.savedAddress, b.userAddress);
    b.userName[0] = '\0';
    b.userAddress[0] = '\0';
    // The registry copy must go too, or the next readCachedUser would bring the old user back.
    setRegistryString(XE_KEY_USERNAME, "");
    setRegistryString(XE_KEY_USERADDRESS, "");
    setRegistryString(XE_KEY_MAILACTIVE, "0");
    // The registry token is freed unless a live process holds it; a hold of
    // this process's mail token goes with that token.
    XeTokenTake take = XeRegistryToken::tryTake();
    if (take == XeTokenTake::Taken || take == XeTokenTake::TakenFromDead) XeRegistryToken::release();
    b.mailRunning = 0;
  }
  writeDebugLog(DBG_TRACE, "xemapi:XEMAPIShutdown, %s\r\n", XEMAPIErrorString(0));
  return 0;
}

extern "C" void XEMAPIShutdownEx(void) {
  MailState& state = MailState::get();
  if (state.objectInterface()) {
    forward<XE_NOARGS>(postlink(), "QPXTDShutdown", 0);
    // An object interface session may have used the Exchange link as well, so that is shut down
    // when the state says so.
    if (state.xchlinkUsed) forward<XE_NOARGS>(xchlink(), "XCHLINKShutdown", 0);
  } else if (state.exchange()) {
    forward<XE_NOARGS>(xchlink(), "XCHLINKShutdown", 0);
  }
}

extern "C" ULONG XEMAPIIsSameUser(void) {
  MailBlock& b = MailState::get().block();
  bool same;
  if (!b.userName[0] && XEMAPIWhoami(nullptr, nullptr) != 0) {
    // Compares unless a user is known and none was saved. Saved "alice" against "bob" gives no,
    // "Alice" against "alice" gives yes, and two empty addresses count as equal.
    same = false;
  } else if (b.savedAddress[0] || !b.userAddress[0]) {
    same = strcasecmp(b.savedAddress, b.userAddress) == 0;
  } else {
    same = true;  // nothing saved yet: the first start-up of the desktop
  }
  writeDebugLog(DBG_TRACE, "XEMAILIsSameUser? %s\r\n", same ? "YES" : "NO");
  return same ? 1 : 0;
}

extern "C" ULONG XEMAPIReleaseResources(void) {
  MailState& state = MailState::get();
  if (state.objectInterface()) {
    LONG rc = forward<XE_NOARGS>(postlink(), "QPXTDReleaseResources", 0);
    // Simple MAPI is let go here as well, but the result returned is the transport's.
    SimpleMapiLibrary::get().unbind();
    return ULONG(rc);
  }
  if (state.exchange()) return ULONG(forward<XE_NOARGS>(xchlink(), "XCHLINKReleaseResources", 0));
  SimpleMapiLibrary::get().unbind();
  return 0;
}

extern "C" ULONG XEMAPIInitMAPI(void) {
  if (MailState::get().exchange()) return ULONG(forward<XE_NOARGS>(xchlink(), "XCHLINKInitMAPI", 0));
  return 0;
}

// Leaving a process: the transports and the language library go. Nothing
// is mapped, read or logged here: a process that ends may have torn its
// desktop's settings down already.
__attribute__((destructor)) static void leaveProcess() {
  MailState& state = MailState::get();
  if (!state.attached()) return;
  // Goes by lastType and not type, in keeping with the rule above.
  if (state.lastType() == 4) postlink().unbind(true);
  if (state.lastType() == 3) xchlink().unbind(true);
  SimpleMapiLibrary::get().unbind(true);
  releaseXELanguage();
}
