/*
 * Saves the user's name and address in the registry under the current profile when the name is a
 * real one, and otherwise fills both buffers from what was saved there.
 */
#include "IdentityCache.h"

#include <strings.h>

#include <string>

#include "Build.h"
#include "KvMAPIResMgr.h"
#include "user/winuser.h"

namespace xch {
namespace {

constexpr DWORD kBuffer = 256;
constexpr const char* kUnknownName = "Unknown Name?";

}  // namespace

void NormalizeNameAndAddress(LPMAPISESSION session, char* name, char* address) {
  if (kLinkxch) return;
  std::string profile;
  // Without a profile name there is no key to use, so both buffers stay as they came.
  if (FAILED(KvMAPIResMgr::HrGetCurrentProfileName(session, profile))) return;
  std::string key = "Velmora1.0\\Messaging\\Profiles\\" + profile;
  char marker[kBuffer] = "Unknown";
  getRegistryString("Velmora1.0\\Messaging\\Unknown", marker, kBuffer, "Unknown");
  if (strcasecmp(name, marker) != 0) {
    setRegistryString((key + "\\Address").c_str(), address);
    setRegistryString((key + "\\Name").c_str(), name);
    return;
  }
  getRegistryString((key + "\\Address").c_str(), address, kBuffer, "Unknown Address?");
  getRegistryString((key + "\\Name").c_str(), name, kBuffer, kUnknownName);
  // The name equals this text when the profile had none saved and the fallback was filled in.
  if (strcasecmp(name, kUnknownName) != 0) return;
  // No user known at all: the delivery program cannot work for anybody.
  if (HWND delivery = FindWindowA("KVVLM_DELIVERY_APP", nullptr)) {
    SendMessageA(delivery, WM_CLOSE, 0, 0);
    XLOG(DBG_ERROR, "xchlink:NormalizeNameAndAddress, kill XCHDROP\r\n");
  }
}

}  // namespace xch
