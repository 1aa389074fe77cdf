// The tooltip control (its procedure comes with the control).
#include "ControlClasses.h"

namespace vlm::comctl {

WNDCLASSEXA toolTipsClass() { return describeControl(TOOLTIPS_CLASSA, DefWindowProcA, 0); }

}  // namespace vlm::comctl
