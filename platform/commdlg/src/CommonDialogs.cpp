// The entry points of the common dialogs and what they share.
#include "CommonDialogs.h"

#include "resources/companion.h"

namespace vlm::commdlg {

namespace {
// Each thread keeps its own value, so a dialog on one thread never overwrites the error another is
// about to read.
thread_local DWORD lastError = 0;
}  // namespace

HMODULE dialogResources() { return vlm::res::companionLibrary(reinterpret_cast<const void*>(&dialogResources), "comdlgres.so"); }

// An error is recorded and answered in one statement; 0 gives TRUE, so a cancel needs its own
// FALSE.
BOOL setDialogError(DWORD error) {
  lastError = error;
  return error ? FALSE : TRUE;
}

UINT ownerMessage(const char* name) { return RegisterWindowMessageA(name); }

}  // namespace vlm::commdlg

using namespace vlm::commdlg;

extern "C" {

BOOL WINAPI GetOpenFileNameA(LPOPENFILENAMEA lpofn) { return runFileDialog(lpofn, false); }
BOOL WINAPI GetSaveFileNameA(LPOPENFILENAMEA lpofn) { return runFileDialog(lpofn, true); }
BOOL WINAPI PrintDlgA(LPPRINTDLGA lppd) { return runPrintDialog(lppd); }
DWORD WINAPI CommDlgExtendedError(void) { return lastError; }

}
