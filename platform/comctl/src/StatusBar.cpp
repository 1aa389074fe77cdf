// The status bar (its procedure comes with the control).
#include "ControlClasses.h"

namespace vlm::comctl {

WNDCLASSEXA statusBarClass() { return describeControl(STATUSCLASSNAMEA, DefWindowProcA, 0); }

}  // namespace vlm::comctl
