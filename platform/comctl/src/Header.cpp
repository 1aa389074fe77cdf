// The header control (its procedure comes with the control).
#include "ControlClasses.h"

namespace vlm::comctl {

WNDCLASSEXA headerClass() { return describeControl(WC_HEADERA, DefWindowProcA, 0); }

}  // namespace vlm::comctl
