// What the window layer lends a device context: the image a window paints
// into, where the context's device origin lies on it and the part of it the
// context may touch. The window layer builds GetDC, ReleaseDC, BeginPaint and
// EndPaint on these; the drawing library itself knows nothing of windows.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gdi/wingdi.h"

namespace vlm::gdi {

// 32-bit pixels (0x00RRGGBB, top row first) that device contexts draw into:
// a top-level window's picture, a screenshot, a test's canvas.
class Image {
 public:
  // A white image; sides below 1 count as 1. Null when it cannot be made:
  // a side over kMaxSide, or no memory for it.
  static std::shared_ptr<Image> create(int width, int height);
  static constexpr int kMaxSide = 32767;  // Cairo's limit
  // The picture of a PNG file or of its bytes; null when it is none.
  static std::shared_ptr<Image> readPng(const std::string& path);
  static std::shared_ptr<Image> fromPng(const std::string& bytes);
  ~Image();
  Image(const Image&) = delete;
  Image& operator=(const Image&) = delete;

  int width() const;
  int height() const;
  // Keeps the pixels that still fit; new ones are white. False (the image
  // as it was) when the new size cannot be made.
  bool resize(int width, int height);
  uint32_t pixel(int x, int y) const;  // 0 outside
  const uint32_t* row(int y) const;
  // How many pixels differ from the other picture's; -1 when the sizes do.
  int differences(const Image& other) const;
  // A new image of the part of this one (cut to what lies inside it).
  std::shared_ptr<Image> crop(const RECT& part) const;
  // The picture as a PNG file (8-bit RGB); false when it cannot be written.
  bool writePng(const std::string& path) const;
  // The PNG file's bytes.
  std::vector<uint8_t> png() const;

  struct Impl;
  Impl* impl() const { return impl_.get(); }

 private:
  Image();
  std::unique_ptr<Impl> impl_;
};

struct DeviceTarget {
  // Where drawing lands; none for a context that draws nowhere (a window not
  // shown anywhere): it still answers metrics and keeps its state.
  std::shared_ptr<Image> image;
  // Device point (0, 0) on the image.
  POINT origin = {0, 0};
  // The part the context may draw into, in device coordinates (the visible
  // part of a window's client area or of its update region); empty means
  // nothing.
  std::vector<RECT> visible;
  // Who lent it (a window handle): ReleaseDC gives it back only to the same.
  const void* owner = nullptr;
};

// A display device context over the target, in its initial state.
HDC openDeviceContext(DeviceTarget target);
// Ends a context of openDeviceContext lent by `owner`; false for anything
// else.
bool closeDeviceContext(HDC hdc, const void* owner);
// The owner a display context was lent by; null for other contexts.
const void* deviceContextOwner(HDC hdc);

}  // namespace vlm::gdi
