// The table of built-in classes: every process has these from its start.
// Each control's procedure and description live in its own file under
// controls/.
#include "controls/Controls.h"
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

}  // namespace vlm::user
