// Text on a device context: the selected font as the device sees it, and
// putting a run of text down.
#pragma once

#include "DeviceContext.h"
#include "FontEngine.h"

namespace vlm::gdi {

std::shared_ptr<const RealizedFont> selectedFont(const DeviceContext& dc);

// Glyphs of `run` from device x with the baseline at device y, in the text
// colour, inside the canvas (and `clip`, device units, when given).
void drawRun(Drawing& d, const RealizedFont& font, const TextRun& run, LONG x, LONG baseline,
             const RECT* clip = nullptr);

}  // namespace vlm::gdi
