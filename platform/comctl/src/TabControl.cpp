// The tab control (its procedure comes with the control).
#include "ControlClasses.h"

namespace vlm::comctl {

WNDCLASSEXA tabControlClass() { return describeControl(WC_TABCONTROLA, DefWindowProcA, 0); }

}  // namespace vlm::comctl
