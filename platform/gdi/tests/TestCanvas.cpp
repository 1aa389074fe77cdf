#include "TestCanvas.h"

#include <cairo.h>

namespace vlm::gdi::test {

int differencesFromGolden(const Image& image, const std::string& name) {
  std::string path = goldenPath(name);
  const char* update = std::getenv("VLM_UPDATE_GOLDEN");
  if (update && std::string(update) == "1") image.writePng(path);
  cairo_surface_t* golden = cairo_image_surface_create_from_png(path.c_str());
  if (cairo_surface_status(golden) != CAIRO_STATUS_SUCCESS || cairo_image_surface_get_width(golden) != image.width() ||
      cairo_image_surface_get_height(golden) != image.height()) {
    cairo_surface_destroy(golden);
    return -1;
  }
  cairo_surface_flush(golden);
  int stride = cairo_image_surface_get_stride(golden);
  const unsigned char* data = cairo_image_surface_get_data(golden);
  int differences = 0;
  for (int y = 0; y < image.height(); ++y) {
    auto row = reinterpret_cast<const uint32_t*>(data + size_t(y) * size_t(stride));
    for (int x = 0; x < image.width(); ++x)
      if ((row[x] & 0xFFFFFF) != image.pixel(x, y)) ++differences;
  }
  cairo_surface_destroy(golden);
  return differences;
}

}  // namespace vlm::gdi::test
