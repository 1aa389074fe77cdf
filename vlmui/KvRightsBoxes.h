// The three rights check boxes of an attachment (view, edit, delete), as the
// attachment pages of both programs show them: delete implies edit and
// edit implies view, and where the edit box is disabled (edit does not
// apply to the attachment) edit follows view.
#pragma once

#include "afx/afx.h"

// After a click on `clicked` (one of the three boxes), the other boxes
// follow the rules.
void kvRightsBoxClicked(CButton& clicked, CButton& view, CButton& edit, CButton& remove);
