// The library's table of window classes, added to the process's system
// classes when the library is loaded (before any code of the program can
// use them), and the initialisation calls programs make first.
#include <iterator>

#include "ControlClasses.h"
#include "user/systemclasses.h"

namespace vlm::comctl {

namespace {

WNDCLASSEXA (*const kClasses[])() = {
    tabControlClass, upDownClass,   progressClass, animateClass,  toolbarClass,
    statusBarClass,  listViewClass, headerClass,   treeViewClass, toolTipsClass,
};

void addClasses() {
  WNDCLASSEXA all[std::size(kClasses)];
  for (size_t i = 0; i < std::size(kClasses); ++i) all[i] = kClasses[i]();
  vlm::user::addSystemClasses(all, std::size(all));
}

[[maybe_unused]] const bool added = (addClasses(), true);

}  // namespace

WNDCLASSEXA describeControl(LPCSTR name, WNDPROC proc, int extraBytes, UINT style, LPCSTR cursor) {
  WNDCLASSEXA wc{};
  wc.cbSize = sizeof wc;
  wc.style = style | CS_GLOBALCLASS;
  wc.lpfnWndProc = proc;
  wc.cbWndExtra = extraBytes;
  wc.hCursor = LoadCursorA(nullptr, cursor);
  wc.lpszClassName = name;
  return wc;
}

}  // namespace vlm::comctl

void WINAPI InitCommonControls(void) {}

BOOL WINAPI InitCommonControlsEx(const INITCOMMONCONTROLSEX* lpInitCtrls) {
  if (!lpInitCtrls || lpInitCtrls->dwSize != sizeof(INITCOMMONCONTROLSEX)) return FALSE;
  return TRUE;
}
