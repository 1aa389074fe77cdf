// What the common dialogs share: their templates' library, the calling
// thread's extended error, and the dialogs themselves.
#pragma once

#include "commdlg/commdlg.h"

namespace vlm::commdlg {

// comdlgres.so, beside comdlg32.so: the dialogs' templates (null when it is
// missing).
HMODULE dialogResources();
// Sets the calling thread's extended error (0 on success or cancel) and
// answers FALSE when it is an error.
BOOL setDialogError(DWORD error);
// A registered message of the owner (HELPMSGSTRING and its kin).
UINT ownerMessage(const char* name);

BOOL runFileDialog(LPOPENFILENAMEA ofn, bool save);
BOOL runPrintDialog(LPPRINTDLGA pd);

}  // namespace vlm::commdlg
