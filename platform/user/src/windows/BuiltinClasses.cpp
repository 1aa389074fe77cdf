// The table of built-in classes: every process has these from its start.
// Each control's procedure and description live in its own file under
// controls/. Libraries that bring more system classes (the common
// controls) add them through addSystemClasses when they are loaded.
#include "controls/Controls.h"
#include "user/systemclasses.h"
#include "windows/WindowClasses.h"

namespace vlm::user {

const std::vector<BuiltinClass>& builtinClasses() {
  static const std::vector<BuiltinClass> table = {
      {buttonClass},
      {listBoxClass},
      {comboListClass},
      {comboBoxClass},
      {staticClass},
      {editClass},
      {scrollBarClass},
      {dialogClass},
      {menuPopupClass},
  };
  return table;
}

size_t addSystemClasses(const WNDCLASSEXA* classes, size_t count) {
  size_t added = 0;
  for (size_t i = 0; classes && i < count; ++i) {
    const WNDCLASSEXA& wc = classes[i];
    if (!wc.lpszClassName || IS_INTRESOURCE(wc.lpszClassName) || !wc.lpfnWndProc) continue;
    if (addSystemClass(wc)) ++added;
  }
  return added;
}

}  // namespace vlm::user
