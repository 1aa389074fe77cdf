// Icon and cursor objects in the handle table, shared by the loaders, the
// drawing and the calls that take icons apart.
#pragma once

#include <memory>

#include "Objects.h"
#include "resources/dib.h"

namespace vlm::gdi {

// The standard size of icons and cursors (LR_DEFAULTSIZE, LoadIcon).
constexpr int kIconSize = 32;

HICON addIcon(std::shared_ptr<Icon> icon);
std::shared_ptr<Icon> iconFromImage(const res::IconImage& image, bool isIcon);
// The image scaled (nearest pixel) to cx by cy.
std::shared_ptr<Icon> scaledIcon(const Icon& icon, int cx, int cy);
// The icon at cx by cy; a size of 0 keeps that side's own size.
std::shared_ptr<Icon> fitted(std::shared_ptr<Icon> icon, int cx, int cy);
// A bitmap of the pixels: 1 bit a pixel when mono, else 32.
HBITMAP bitmapFromDib(const res::DibImage& dib, bool mono);

}  // namespace vlm::gdi
