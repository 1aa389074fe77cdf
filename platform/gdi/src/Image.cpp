/*
 * Keeps a picture in a Cairo surface of 32-bit pixels and lets callers make, resize, crop, compare
 * and read it or turn it to and from PNG. New surfaces start out white, and both PNG readers copy
 * what Cairo decoded into such a surface. Cairo also draws on these pixels, so direct reads come
 * after beginDirect and direct writes are followed by a dirty mark. An image owns one surface,
 * which resize replaces and the destructor releases.
 */
#include <cstring>

#include "ImageImpl.h"

#include <algorithm>

namespace vlm::gdi {

namespace {

constexpr uint32_t kWhite = 0xFFFFFF;

// A white surface of that size; null when Cairo cannot make it (a side
// over its limit of 32767 pixels, or no memory).
cairo_surface_t* whiteSurface(int width, int height) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  // Cairo reports failure through the surface's status and not by a null pointer, and the failed
  // surface is still released.
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    return nullptr;
  }
  unsigned char* data = cairo_image_surface_get_data(s);
  int stride = cairo_image_surface_get_stride(s);
  for (int y = 0; y < height; ++y) {
    // The stride counts bytes, so the row's address is worked out on the byte pointer before the
    // cast to pixels.
    auto row = reinterpret_cast<uint32_t*>(data + size_t(y) * size_t(stride));
    for (int x = 0; x < width; ++x) row[x] = kWhite;
  }
  cairo_surface_mark_dirty(s);
  return s;
}

// Cairo hands over the PNG in pieces, so each call adds to the end of the vector that png() passed
// as closure.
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
  // Sides below 1 are raised to 1, so create(0, -5) gives a 1 by 1 image. Callers that work out an
  // empty size still get an image.
  width = std::max(width, 1), height = std::max(height, 1);
  cairo_surface_t* s = whiteSurface(width, height);
  if (!s) return nullptr;
  std::shared_ptr<Image> image(new Image);
  image->impl_->width = width;
  image->impl_->height = height;
  image->impl_->surface = s;
  return image;
}

int Image::width() const { return impl_->width; }

int Image::height() const { return impl_->height; }

// The new surface is made before the old one is touched, so a failure leaves the image unchanged.
// The top left part is kept and the rest is white: going from 100 by 50 to 60 by 80 keeps 60 by 50
// and adds 30 white rows.
bool Image::resize(int width, int height) {
  width = std::max(width, 1), height = std::max(height, 1);
  cairo_surface_t* s = whiteSurface(width, height);
  if (!s) return false;
  impl_->beginDirect();
  int keepW = std::min(width, impl_->width), keepH = std::min(height, impl_->height);
  int stride = cairo_image_surface_get_stride(s);
  // Rows are copied one at a time because the two surfaces can have different strides.
  for (int y = 0; y < keepH; ++y)
    std::memcpy(cairo_image_surface_get_data(s) + size_t(y) * size_t(stride), impl_->row(y), size_t(keepW) * 4);
  cairo_surface_mark_dirty(s);
  cairo_surface_destroy(impl_->surface);
  impl_->surface = s;
  impl_->width = width, impl_->height = height;
  return true;
}

uint32_t Image::pixel(int x, int y) const {
  // Outside the image the answer is 0, the same as a black pixel; CreateIconIndirect meets this
  // when its colour bitmap is smaller than the mask.
  if (x < 0 || y < 0 || x >= impl_->width || y >= impl_->height) return 0;
  impl_->beginDirect();
  return impl_->row(y)[x] & 0xFFFFFF;
}

// Unlike pixel(), this checks no range and leaves the top byte in place. y must lie within the
// height, and the pointer is dead once resize replaces the surface.
const uint32_t* Image::row(int y) const {
  impl_->beginDirect();
  return impl_->row(y);
}

namespace {

// The read position in a PNG held in memory. The string is only pointed to and must outlive the
// decoding.
struct PngBytes {
  const std::string* bytes;
  size_t at;
};

cairo_status_t readBytes(void* closure, unsigned char* data, unsigned int length) {
  auto* in = static_cast<PngBytes*>(closure);
  // at never passes the size, so the subtraction cannot wrap. A request is met in full or refused:
  // with 10 bytes left, asking for 16 copies nothing and fails.
  if (in->bytes->size() - in->at < length) return CAIRO_STATUS_READ_ERROR;
  std::copy_n(in->bytes->data() + in->at, length, data);
  in->at += length;
  return CAIRO_STATUS_SUCCESS;
}

// The pixels of a surface Cairo read, as an image of ours.
std::shared_ptr<Image> imageOfSurface(cairo_surface_t* s) {
  std::shared_ptr<Image> out;
  if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) {
    cairo_surface_flush(s);
    int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    int stride = cairo_image_surface_get_stride(s);
    const unsigned char* data = cairo_image_surface_get_data(s);
    out = Image::create(w, h);
    if (!out) {
      cairo_surface_destroy(s);
      return nullptr;
    }
    auto& impl = pixelsOf(*out);
    impl.beginDirect();
    for (int y = 0; y < h; ++y) {
      auto row = reinterpret_cast<const uint32_t*>(data + size_t(y) * size_t(stride));
      uint32_t* to = impl.row(y);
      // The top byte, alpha where the PNG has it, is dropped to keep pixels as 0x00RRGGBB.
      for (int x = 0; x < w; ++x) to[x] = row[x] & 0xFFFFFF;
    }
    impl.endDirect();
  }
  cairo_surface_destroy(s);
  return out;
}

}  // namespace

std::shared_ptr<Image> Image::readPng(const std::string& path) {
  return imageOfSurface(cairo_image_surface_create_from_png(path.c_str()));
}

std::shared_ptr<Image> Image::fromPng(const std::string& bytes) {
  PngBytes in{&bytes, 0};
  return imageOfSurface(cairo_image_surface_create_from_png_stream(readBytes, &in));
}

// Returns the number of differing pixels, or -1 when the sizes differ, so 0 means equal. The top
// byte does not count, since pixel() masks it off.
int Image::differences(const Image& other) const {
  if (other.width() != width() || other.height() != height()) return -1;
  int n = 0;
  for (int y = 0; y < height(); ++y)
    for (int x = 0; x < width(); ++x)
      if (pixel(x, y) != other.pixel(x, y)) ++n;
  return n;
}

std::shared_ptr<Image> Image::crop(const RECT& part) const {
  int left = std::clamp(static_cast<int>(part.left), 0, width());
  int top = std::clamp(static_cast<int>(part.top), 0, height());
  // Clamping right from left upwards turns a reversed rectangle into an empty one. In a 100-wide
  // image, 90 to 150 becomes 90 to 100; an empty part copies nothing and yields a single white
  // pixel.
  int right = std::clamp(static_cast<int>(part.right), left, width());
  int bottom = std::clamp(static_cast<int>(part.bottom), top, height());
  auto out = create(right - left, bottom - top);  // no larger than this one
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
