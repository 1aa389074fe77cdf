/*
 * Asks MAPI32 who the current user is, loading the library for the one question and freeing it
 * afterwards. lookUp clears both results first, so a failure leaves them empty. The destructor
 * frees a library that is still held.
 */
#include "CmcHolder.h"

#include "kernel/winbase.h"
#include "mapi/xcmc.h"
#include "support/xecommon.h"
#include "support/xeprogstart.h"

namespace xe {
namespace {

constexpr ULONG kNoLibrary = 0xD000;
constexpr ULONG kNoEntries = 0xD001;
// The status with which a look-up finds nothing to tell: success with no
// name.
constexpr CMC_return_code kNothingFound = 36;

}  // namespace

CmcHolder::~CmcHolder() {
  if (library_) FreeLibrary(library_);
}

ULONG CmcHolder::lookUp(std::string& name, std::string& address) {
  name.clear();
  address.clear();
  if (!library_) library_ = myLoadLibrary("MAPI32.DLL");
  if (!library_) return kNoLibrary;
  auto lookUp = reinterpret_cast<LPCMC_LOOK_UP>(GetProcAddress(library_, "cmc_look_up"));
  auto release = reinterpret_cast<LPCMC_FREE>(GetProcAddress(library_, "cmc_free"));
  if (!lookUp || !release) {
    FreeLibrary(library_);
    library_ = nullptr;
    return kNoEntries;
  }
  CMC_recipient wanted{};
  CMC_uint32 count = 1;
  CMC_recipient* found = nullptr;
  CMC_return_code status = lookUp(0, &wanted, CMC_LOOKUP_RESOLVE_IDENTITY | CMC_ERROR_UI_ALLOWED, 0, &count, &found,
                                  nullptr);
  // Turned into success so that the caller sees 0 with empty strings, and no error is logged.
  if (status == kNothingFound) status = CMC_SUCCESS;
  else if (status != CMC_SUCCESS)
    writeDebugLog(DBG_ERROR, "cmc_look_up error (Find Current User): Status:%ld\r\n", long(status));
  if (status == CMC_SUCCESS && found) {
    name = found->name ? found->name : "";
    address = found->address ? found->address : "";
  }
  // The result goes back before the library does, because release points into the library's code.
  if (found) release(found);
  FreeLibrary(library_);
  library_ = nullptr;
  return status;
}

}  // namespace xe
