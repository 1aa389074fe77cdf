// The standard dialog class: its procedure is DefDlgProc (dialogs/).
#include "controls/Controls.h"

namespace vlm::user {

WNDCLASSEXA dialogClass() { return controlClass(WC_DIALOG, DefDlgProcA, CS_DBLCLKS | CS_SAVEBITS, DLGWINDOWEXTRA); }

}  // namespace vlm::user
