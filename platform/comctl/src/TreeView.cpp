// The tree view (its procedure comes with the control).
#include "ControlClasses.h"

namespace vlm::comctl {

WNDCLASSEXA treeViewClass() { return describeControl(WC_TREEVIEWA, DefWindowProcA, 0); }

}  // namespace vlm::comctl
