// What the selected pen and brush, or a brush handed in, put down.
#pragma once

#include <optional>

#include "DeviceContext.h"
#include "Raster.h"

namespace vlm::gdi {

// The colour of a solid brush, of a system colour index + 1 passed as a
// brush, or nothing for a hollow brush or a handle that is no brush.
std::optional<uint32_t> brushColour(HBRUSH brush);
std::optional<uint32_t> selectedBrushColour(const DeviceContext& dc);

struct PenUse {
  bool visible = false;
  int width = 1;  // device pixels
  LineInk ink;
  bool thin() const { return width <= 1; }
};
PenUse selectedPen(const DeviceContext& dc);

}  // namespace vlm::gdi
