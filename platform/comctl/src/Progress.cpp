// The progress bar (its procedure comes with the control).
#include "ControlClasses.h"

namespace vlm::comctl {

WNDCLASSEXA progressClass() { return describeControl(PROGRESS_CLASSA, DefWindowProcA, 0); }

}  // namespace vlm::comctl
