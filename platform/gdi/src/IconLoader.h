// Icons and cursors from resources, files and the standard set.
#pragma once

#include <memory>

#include "Objects.h"
#include "resources/dib.h"

namespace vlm::gdi {

std::shared_ptr<Icon> iconFromImage(const res::IconImage& image, bool isIcon);
// The image scaled (nearest pixel) to cx by cy.
std::shared_ptr<Icon> scaledIcon(const Icon& icon, int cx, int cy);
// The standard icon (IDI_*) or cursor (IDC_*) of that number; none for
// another number.
std::shared_ptr<Icon> standardIcon(int id);
std::shared_ptr<Icon> standardCursor(int id);

}  // namespace vlm::gdi
