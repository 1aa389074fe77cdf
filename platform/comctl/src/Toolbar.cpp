// The toolbar (its procedure comes with the control).
#include "ControlClasses.h"

namespace vlm::comctl {

WNDCLASSEXA toolbarClass() { return describeControl(TOOLBARCLASSNAMEA, DefWindowProcA, 0); }

}  // namespace vlm::comctl
