// CString::LoadString. String resources come with the resource modules; until
// they are linked in, no module has strings.
#include "afx/afx.h"

BOOL CString::LoadString(UINT) {
  Empty();
  return FALSE;
}
