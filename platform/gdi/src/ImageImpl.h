// The pixels behind an Image: a Cairo image surface of 32-bit pixels
// (0x00RRGGBB), so text and wide lines can be drawn on it with Cairo and
// everything else pixel by pixel.
#pragma once

#include <cairo.h>

#include "gdi/devicetarget.h"

namespace vlm::gdi {

struct Image::Impl {
  cairo_surface_t* surface = nullptr;
  int width = 0;
  int height = 0;

  uint32_t* row(int y) {
    return reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(surface) +
                                       size_t(y) * size_t(cairo_image_surface_get_stride(surface)));
  }
  // Cairo keeps no copies of its own: tell it before and after touching the
  // pixels directly.
  void beginDirect() { cairo_surface_flush(surface); }
  void endDirect() { cairo_surface_mark_dirty(surface); }
};

inline Image::Impl& pixelsOf(const Image& image) { return *image.impl(); }

}  // namespace vlm::gdi
