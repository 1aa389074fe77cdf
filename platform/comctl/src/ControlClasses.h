// The common controls' window classes, one file per control: each describes
// its class (procedure, styles, extra bytes, cursor) for the library's table
// (CommonControls.cpp), which the library adds to the system classes of the
// process as it is loaded.
#pragma once

#include "comctl/commctrl.h"

namespace vlm::comctl {

WNDCLASSEXA tabControlClass();
WNDCLASSEXA upDownClass();
WNDCLASSEXA progressClass();
WNDCLASSEXA animateClass();
WNDCLASSEXA toolbarClass();
WNDCLASSEXA statusBarClass();
WNDCLASSEXA listViewClass();
WNDCLASSEXA headerClass();
WNDCLASSEXA treeViewClass();
WNDCLASSEXA toolTipsClass();

// A control class's description: global, double clicks, the arrow cursor
// unless another is named, `extraBytes` of window extra bytes.
WNDCLASSEXA describeControl(LPCSTR name, WNDPROC proc, int extraBytes, UINT style = CS_DBLCLKS,
                            LPCSTR cursor = IDC_ARROW);

}  // namespace vlm::comctl
