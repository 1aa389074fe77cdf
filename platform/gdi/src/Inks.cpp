/*
 * Turns brushes and the selected pen into plain pixel colours and line settings for drawing.
 * Brushes that are not solid give no colour, so callers must handle an empty result. The pen's
 * width goes through the context's mapping, while gaps and raster operation come from its current
 * state.
 */
#include "Inks.h"

#include "StockObjects.h"

namespace vlm::gdi {

std::optional<uint32_t> brushColour(HBRUSH brush) {
  // Tested before the handle table, because a system colour index passed as a brush is a small
  // number and not a table handle.
  int index = systemColourOfBrush(brush);
  if (index >= 0) return pixelOf(systemColour(index));
  auto b = ObjectTable::get<Brush>(brush);
  if (!b || b->log.lbStyle != BS_SOLID) return std::nullopt;
  return pixelOf(b->log.lbColor);
}

std::optional<uint32_t> selectedBrushColour(const DeviceContext& dc) {
  const Brush& b = *dc.state.brush;
  if (b.log.lbStyle != BS_SOLID) return std::nullopt;
  return pixelOf(b.log.lbColor);
}

PenUse selectedPen(const DeviceContext& dc) {
  const DcState& s = dc.state;
  PenUse use;
  int style = int(s.pen->log.lopnStyle & PS_STYLE_MASK);
  // A null pen returns the defaults, with visible false, so check that before using the width or
  // ink.
  if (style == PS_NULL) return use;
  use.visible = true;
  // Width 0 or less means one pixel, and a scaled width never drops below one.
  use.width = s.pen->log.lopnWidth.x <= 0 ? 1 : std::max<LONG>(1, s.map.widthToDevice(s.pen->log.lopnWidth.x));
  // Dash patterns belong to one-pixel pens; wider ones draw solid.
  use.ink.style = use.width <= 1 && style <= PS_DASHDOTDOT ? style : PS_SOLID;
  use.ink.colour = pixelOf(s.pen->log.lopnColor);
  use.ink.opaqueGaps = s.bkMode == OPAQUE;
  use.ink.gapColour = pixelOf(s.bkColor);
  use.ink.rop = s.rop2;
  return use;
}

}  // namespace vlm::gdi
