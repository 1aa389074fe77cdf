// The animation control (its procedure comes with the control).
#include "ControlClasses.h"

namespace vlm::comctl {

WNDCLASSEXA animateClass() { return describeControl(ANIMATE_CLASSA, DefWindowProcA, 0); }

}  // namespace vlm::comctl
