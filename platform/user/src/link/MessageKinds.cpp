#include "link/MessageKinds.h"

#include <algorithm>
#include <iterator>

#include "link/WindowRequests.h"
#include "user/vlmdata.h"
#include "user/winuser.h"

namespace vlm::user {

namespace {

// The system messages whose lParam (or wParam) points to data.
constexpr uint32_t kPointerMessages[] = {
    WM_CREATE,
    WM_SETTEXT,
    WM_GETTEXT,
    0x001A,  // WM_WININICHANGE
    0x001B,  // WM_DEVMODECHANGE
    WM_GETMINMAXINFO,
    0x002B,  // WM_DRAWITEM
    0x002C,  // WM_MEASUREITEM
    0x002D,  // WM_DELETEITEM
    0x0039,  // WM_COMPAREITEM
    WM_WINDOWPOSCHANGING,
    WM_WINDOWPOSCHANGED,
    WM_COPYDATA,
    WM_NOTIFY,
    0x0053,  // WM_HELP
    0x007C,  // WM_STYLECHANGING
    0x007D,  // WM_STYLECHANGED
    WM_NCCREATE,
    0x0083,  // WM_NCCALCSIZE
    WM_VLM_DATA,
    WM_VLM_WINDOWS,
    // List and combo boxes: texts, buffers, rectangles and arrays.
    0x0143,  // CB_ADDSTRING
    0x0148,  // CB_GETLBTEXT
    0x014A,  // CB_INSERTSTRING
    0x014C,  // CB_FINDSTRING
    0x014D,  // CB_SELECTSTRING
    0x0152,  // CB_GETDROPPEDCONTROLRECT
    0x0158,  // CB_FINDSTRINGEXACT
    0x0180,  // LB_ADDSTRING
    0x0181,  // LB_INSERTSTRING
    0x0189,  // LB_GETTEXT
    0x018C,  // LB_SELECTSTRING
    0x018F,  // LB_FINDSTRING
    0x0191,  // LB_GETSELITEMS
    0x0198,  // LB_GETITEMRECT
    0x01A2,  // LB_FINDSTRINGEXACT
};

}  // namespace

bool carriesPointer(uint32_t message) {
  return std::find(std::begin(kPointerMessages), std::end(kPointerMessages), message) !=
         std::end(kPointerMessages);
}

}  // namespace vlm::user
