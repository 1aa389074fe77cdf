// The stock objects and the system colours.
#pragma once

#include "gdi/wingdi.h"

namespace vlm::gdi {

// The colour of a system colour index; CLR_INVALID-free: unknown indexes
// are black.
COLORREF systemColour(int index);
// A brush handle that is a system colour index + 1 (as FillRect takes it):
// that index, else -1.
int systemColourOfBrush(HBRUSH brush);

}  // namespace vlm::gdi
