// A device context over an image of the test's own, as the window layer
// lends one, and comparisons of pictures with golden files.
#pragma once

#include <cstdlib>
#include <memory>
#include <string>

#include "gdi/devicetarget.h"
#include "testsupport/tempdesktop.h"

namespace vlm::gdi::test {

class TestCanvas {
 public:
  TestCanvas(int width, int height) : image_(Image::create(width, height)) {
    DeviceTarget t;
    t.image = image_;
    t.visible.push_back({0, 0, width, height});
    t.owner = this;
    dc_ = openDeviceContext(t);
  }
  ~TestCanvas() { closeDeviceContext(dc_, this); }
  HDC dc() const { return dc_; }
  Image& image() const { return *image_; }
  // 0x00RRGGBB at a device pixel.
  uint32_t at(int x, int y) const { return image_->pixel(x, y); }

 private:
  std::shared_ptr<Image> image_;
  HDC dc_;
};

// The golden picture's path in the source tree.
inline std::string goldenPath(const std::string& name) { return vlm::test::sourcePath(VLM_GDI_TEST_DATA "/") + name; }

// Differing pixels between the image and the golden PNG (-1 when the
// golden file cannot be read or its size differs). With
// VLM_UPDATE_GOLDEN=1 the golden file is written from the image first.
int differencesFromGolden(const Image& image, const std::string& name);

}  // namespace vlm::gdi::test
