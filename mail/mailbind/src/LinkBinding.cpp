/*
 * Finds the functions of two mail transport libraries by name. entry() goes through bind(), which
 * on first use loads the library from the product directory and fetches the functions its LinkSpec
 * lists, or copies them from a table where the library is linked in. The state remembers success
 * or failure for later calls, and unbind() makes a bound library loadable again. The two accessors
 * at the end each hand out one shared binding.
 */
#include "LinkBinding.h"

#include <cstring>
#include <string>

#include "Build.h"
#include "kernel/winbase.h"
#include "support/xecommon.h"
#include "support/xeprogstart.h"
#ifdef XE_LAUNCHER_BUILD
#include "xchlink/xchlink.h"
#endif

namespace xe {
namespace {

// The order matters: kLinkxchCalls is read by the same index, so its null at index 6 stands for
// XCHLINKInitMAPI and the one at 11 for XCHLINKDeleteMail.
const char* const kXchlinkEntries[] = {
    "XCHLINKWhoami",   "XCHLINKMarkAsRead",       "XCHLINKSendMail",      "XCHLINKAddress",
    "XCHLINKResolveName", "XCHLINKFreeBuffer",    "XCHLINKInitMAPI",      "XCHLINKShutdown",
    "XCHLINKReleaseResources", "XCHLINKIsMailRunning", "XCHLINKValidateNamesAndAddresses", "XCHLINKDeleteMail",
};

const char* const kPostlinkEntries[] = {
    "QPXTDWhoami",     "QPXTDMarkAsRead",    "QPXTDSendMail",      "QPXTDAddress",       "QPXTDResolveName",
    "QPXTDFreeBuffer", "QPXTDShutdown",      "QPXTDReleaseResources", "QPXTDIsMailRunning",
    "QPXTDValidateNamesAndAddresses", "QPXTDReadMail", "QPXTDDeleteMail", "QPXTDDeliverByPollingInbox",
    "QPXTDMarkAsUnread", "QPXTDMarkHidden",  "QPXTDMarkDeadline",  "QPXTDMarkCompleted",
};

#ifdef XE_LAUNCHER_BUILD
// The launcher's LINKXCH is linked: its ten calls, without the delete and
// the MAPI start-up.
void* const kLinkxchCalls[] = {
    reinterpret_cast<void*>(XCHLINKWhoami),      reinterpret_cast<void*>(XCHLINKMarkAsRead),
    reinterpret_cast<void*>(XCHLINKSendMail),    reinterpret_cast<void*>(XCHLINKAddress),
    reinterpret_cast<void*>(XCHLINKResolveName), reinterpret_cast<void*>(XCHLINKFreeBuffer),
    nullptr,                                     reinterpret_cast<void*>(XCHLINKShutdown),
    reinterpret_cast<void*>(XCHLINKReleaseResources), reinterpret_cast<void*>(XCHLINKIsMailRunning),
    reinterpret_cast<void*>(XCHLINKValidateNamesAndAddresses), nullptr,
};
#else
void* const* const kLinkxchCalls = nullptr;
#endif

// The launcher's earlier libraries: LINKXCH is linked; its POSTLINK lacks
// the last two entries and is loaded without the search.
const LinkSpec kXchlink = {
    kLauncherBuild ? "LINKXCH.DLL" : "XCHLINK.DLL", true, kXchlinkEntries, 12, 2, 4,
    "exinit:InitXCHLINK.\r\n", "exinit:InitXCHLINK: Failed loading %s function\r\n",
    "exinit:InitXCHLINK, %sOK (%d)\r\n", "exinit:DeInitXCHLINK.\r\n", "exinit:DeInitXCHLINK(X)\r\n",
    kLinkxchCalls};
const LinkSpec kPostlink = {
    kLauncherBuild ? "LINKPOST.DLL" : "POSTLINK.DLL", !kLauncherBuild, kPostlinkEntries,
    kLauncherBuild ? size_t(15) : size_t(17), 8, 10,
    "qpinit:InitPOSTLINK.\r\n", "qpinit:InitQPXTD32: Failed loading %s function\r\n",
    "qpinit:InitQPXTD, %sOK (%d)\r\n", "qpinit:DeInitQPXTD32.\r\n", "qpinit:DeInitQPXTD32(X)\r\n"};

}  // namespace

int LinkBinding::bind() {
  if (state_ == State::Bound) return 0;
  // A failed load is not tried again: later calls get the same code at once, without a log line.
  if (state_ == State::Failed) return failure_;
  if (spec_.linked) {
    for (size_t i = 0; i < spec_.count; ++i) entries_[i] = spec_.linked[i];
    state_ = State::Bound;
    return 0;
  }
  char path[MAX_PATH];
  DWORD size = sizeof path;
  getProductPath(path, &size);
  std::string file = std::string(path) + "\\" + spec_.library;
  writeDebugLog(DBG_ERROR, "%s", spec_.initLine);
  library_ = spec_.searched ? myLoadLibrary(file.c_str()) : LoadLibraryA(file.c_str());
  if (!library_) {
    char error[256] = "";
    FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, GetLastError(), 0, error,
                   sizeof error, nullptr);
    writeDebugLog(DBG_ERROR, "Loading %s err={%s}\r\n", file.c_str(), error);
    state_ = State::Failed;
    failure_ = spec_.notLoaded;
  } else {
    state_ = State::Bound;
    for (size_t i = 0; i < spec_.count; ++i) {
      entries_[i] = reinterpret_cast<void*>(GetProcAddress(library_, spec_.entries[i]));
      if (entries_[i]) continue;
      writeDebugLog(DBG_ERROR, spec_.missingLine, spec_.entries[i]);
      // One missing function gives up the whole library. unbind() clears the entries fetched so
      // far and sets the state to NotTried; Failed is set after it, so that the next call does not
      // load the library again.
      unbind();
      state_ = State::Failed;
      failure_ = spec_.missing;
      break;
    }
  }
  int result = state_ == State::Bound ? 0 : failure_;
  // Logs OK (0) for success and, for a failure code of 2, NOTOK (2).
  writeDebugLog(DBG_ERROR, spec_.resultLine, result ? "NOT" : "", result);
  return result;
}

void LinkBinding::unbind(bool quietly) {
  if (!quietly) writeDebugLog(DBG_ERROR, "%s", spec_.deinitLine);
  for (void*& e : entries_) e = nullptr;
  if (library_) FreeLibrary(library_);
  library_ = nullptr;
  // Failed is left as it is, so unbinding does not open the way to another try.
  if (state_ == State::Bound) state_ = State::NotTried;
  if (!quietly) writeDebugLog(DBG_ERROR, "%s", spec_.deinitDoneLine);
}

// Null comes back when the binding failed, when the name is not among the listed entries, or when
// a linked table holds null for it. A pointer into a loaded library is good only until unbind().
void* LinkBinding::entry(const char* name) {
  if (bind() != 0) return nullptr;
  for (size_t i = 0; i < spec_.count; ++i)
    if (std::strcmp(spec_.entries[i], name) == 0) return entries_[i];
  return nullptr;
}

LinkBinding& xchlink() {
  // Allocated and not deleted, so no static destructor tears the binding down at process exit.
  static LinkBinding* binding = new LinkBinding(kXchlink);
  return *binding;
}

LinkBinding& postlink() {
  static LinkBinding* binding = new LinkBinding(kPostlink);
  return *binding;
}

}  // namespace xe
