// What an icon or cursor holds, for code that keeps or compares pictures
// without drawing them (tests, image lists).
#pragma once

#include <optional>

#include "gdi/wingdi.h"
#include "resources/dib.h"

namespace vlm::gdi {

// The colour pixels, the mask and (cursors) the hot spot, in the form the
// resource readers give them, so an icon compares equal to the image it was
// loaded from; nothing for a handle that is no live icon or cursor.
std::optional<res::IconImage> iconImage(HICON icon);

}  // namespace vlm::gdi
