/*
 * Keeps three check boxes consistent after a click: remove needs edit and edit needs view, so
 * ticking pulls in the needed ones and clearing drops the dependent ones.
 */
#include "vlmui/KvRightsBoxes.h"

void kvRightsBoxClicked(CButton& clicked, CButton& view, CButton& edit, CButton& remove) {
  BOOL set = clicked.GetCheck() == BST_CHECKED;
  if (&clicked == &view) {
    if (!set) {
      edit.SetCheck(BST_UNCHECKED);
      remove.SetCheck(BST_UNCHECKED);
    } else if (!edit.IsWindowEnabled()) {
      // While edit is disabled, ticking view ticks it too.
      edit.SetCheck(BST_CHECKED);
    }
  } else if (&clicked == &edit) {
    if (set)
      view.SetCheck(BST_CHECKED);
    else
      remove.SetCheck(BST_UNCHECKED);
  } else if (&clicked == &remove && set) {
    view.SetCheck(BST_CHECKED);
    edit.SetCheck(BST_CHECKED);
  }
}
