// The up-down control (its procedure comes with the control).
#include "ControlClasses.h"

namespace vlm::comctl {

WNDCLASSEXA upDownClass() { return describeControl(UPDOWN_CLASSA, DefWindowProcA, 0); }

}  // namespace vlm::comctl
