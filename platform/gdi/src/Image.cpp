#include <cstring>

#include "ImageImpl.h"

#include <algorithm>

namespace vlm::gdi {

namespace {

constexpr uint32_t kWhite = 0xFFFFFF;

cairo_surface_t* whiteSurface(int width, int height) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  unsigned char* data = cairo_image_surface_get_data(s);
  int stride = cairo_image_surface_get_stride(s);
  for (int y = 0; y < height; ++y) {
    auto row = reinterpret_cast<uint32_t*>(data + size_t(y) * size_t(stride));
    for (int x = 0; x < width; ++x) row[x] = kWhite;
  }
  cairo_surface_mark_dirty(s);
  return s;
}

cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length) {
  auto out = static_cast<std::vector<uint8_t>*>(closure);
  out->insert(out->end(), data, data + length);
  return CAIRO_STATUS_SUCCESS;
}

}  // namespace

Image::Image() : impl_(std::make_unique<Impl>()) {}

Image::~Image() {
  if (impl_->surface) cairo_surface_destroy(impl_->surface);
}

std::shared_ptr<Image> Image::create(int width, int height) {
  std::shared_ptr<Image> image(new Image);
  image->impl_->width = std::max(width, 1);
  image->impl_->height = std::max(height, 1);
  image->impl_->surface = whiteSurface(image->impl_->width, image->impl_->height);
  return image;
}

int Image::width() const { return impl_->width; }

int Image::height() const { return impl_->height; }

void Image::resize(int width, int height) {
  width = std::max(width, 1), height = std::max(height, 1);
  cairo_surface_t* s = whiteSurface(width, height);
  impl_->beginDirect();
  int keepW = std::min(width, impl_->width), keepH = std::min(height, impl_->height);
  int stride = cairo_image_surface_get_stride(s);
  for (int y = 0; y < keepH; ++y)
    std::memcpy(cairo_image_surface_get_data(s) + size_t(y) * size_t(stride), impl_->row(y), size_t(keepW) * 4);
  cairo_surface_mark_dirty(s);
  cairo_surface_destroy(impl_->surface);
  impl_->surface = s;
  impl_->width = width, impl_->height = height;
}

uint32_t Image::pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= impl_->width || y >= impl_->height) return 0;
  impl_->beginDirect();
  return impl_->row(y)[x] & 0xFFFFFF;
}

const uint32_t* Image::row(int y) const {
  impl_->beginDirect();
  return impl_->row(y);
}

std::shared_ptr<Image> Image::crop(const RECT& part) const {
  int left = std::clamp(static_cast<int>(part.left), 0, width());
  int top = std::clamp(static_cast<int>(part.top), 0, height());
  int right = std::clamp(static_cast<int>(part.right), left, width());
  int bottom = std::clamp(static_cast<int>(part.bottom), top, height());
  auto out = create(right - left, bottom - top);
  impl_->beginDirect();
  out->impl_->beginDirect();
  for (int y = top; y < bottom; ++y)
    std::copy(impl_->row(y) + left, impl_->row(y) + right, out->impl_->row(y - top));
  out->impl_->endDirect();
  return out;
}

std::vector<uint8_t> Image::png() const {
  std::vector<uint8_t> out;
  cairo_surface_write_to_png_stream(impl_->surface, appendBytes, &out);
  return out;
}

bool Image::writePng(const std::string& path) const {
  return cairo_surface_write_to_png(impl_->surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
}

}  // namespace vlm::gdi
