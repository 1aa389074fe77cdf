// The list view (its procedure comes with the control).
#include "ControlClasses.h"

namespace vlm::comctl {

WNDCLASSEXA listViewClass() { return describeControl(WC_LISTVIEWA, DefWindowProcA, 0); }

}  // namespace vlm::comctl
