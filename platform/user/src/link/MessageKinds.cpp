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
};

}  // namespace

bool carriesPointer(uint32_t message) {
  return std::find(std::begin(kPointerMessages), std::end(kPointerMessages), message) !=
         std::end(kPointerMessages);
}

}  // namespace vlm::user
