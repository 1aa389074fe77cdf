// The drawing of the MM_LOENGLISH golden picture (data/loenglish_pens.png):
// every pen style, wide pens, shapes, text and R2_NOT rubber bands on a
// 320 x 240 pixel area at the context's origin. The gdi tests draw it on
// an image of their own; the X11 tests of the window layer draw it in a
// window's WM_PAINT and compare what the X server shows with the golden file.
#pragma once

#include "gdi/wingdi.h"

namespace vlm::gdi::test {

constexpr int kLoEnglishWidth = 320, kLoEnglishHeight = 240;

// Draws the picture; the context's mapping mode, origins, colours and ROP2
// are changed and left so (a paint's context ends with its paint).
void drawLoEnglishPens(HDC dc);

}  // namespace vlm::gdi::test
