/*
 * Shows an error box with text and caption from the language library, which is open only while the
 * two strings are loaded.
 */
#include "ErrorBox.h"

#include "support/xelanguage.h"
#include "user/winuser.h"

namespace xemail {

void showErrorString(UINT id) {
  HWND owner = GetFocus();
  if (!owner) owner = GetActiveWindow();
  char text[120] = "";
  char caption[120] = "";
  InitXELanguage();
  loadLanguageString(id, text, sizeof text);
  int captionLength = loadLanguageString(XEMAIL_CAPTION, caption, sizeof caption);
  DeInitXELanguage();
  // The caption alone decides: a missing text still gets the normal box, only empty.
  if (captionLength > 0) {
    MessageBoxA(owner, text, caption, MB_OK | MB_ICONHAND);
  } else {
    MessageBoxA(nullptr, "ERROR: Can not read resource string.", "J:\\XEMAIL\\xemail",
                MB_OK | MB_ICONHAND | MB_SYSTEMMODAL);
  }
}

}  // namespace xemail
