// Bitmaps and DIBs: making them, and reading and writing their pixels in
// the DIB formats.
#include <cstring>

#include "Blit.h"
#include "ImageImpl.h"
#include "kernel/winbase.h"
#include "kernel/winerror.h"

namespace vlm::gdi {

namespace {

// A negative biHeight marks rows stored top first. storeToDib() needs this to write pixels back in
// the order the program laid them out.
res::DibFormat formatOf(const BITMAPINFOHEADER& h, const std::vector<uint32_t>& palette) {
  res::DibFormat f;
  f.bitCount = h.biBitCount;
  f.topDown = h.biHeight < 0;
  f.palette = palette;
  return f;
}

std::vector<uint32_t> paletteOf(const BITMAPINFO* info) {
  std::vector<uint32_t> out;
  const BITMAPINFOHEADER& h = info->bmiHeader;
  if (h.biBitCount > 8) return out;
  // A biClrUsed of 0 means the full table: 16 colours at 4 bits. A larger count than 256 is cut,
  // so a wrong header cannot make the loop run on.
  size_t n = h.biClrUsed ? std::min<size_t>(h.biClrUsed, 256) : size_t(1) << h.biBitCount;
  // The table begins where the header says it ends, so longer headers than BITMAPINFOHEADER work
  // too.
  auto* colours = reinterpret_cast<const RGBQUAD*>(reinterpret_cast<const uint8_t*>(info) + h.biSize);
  for (size_t i = 0; i < n; ++i)
    out.push_back(uint32_t(colours[i].rgbRed) << 16 | uint32_t(colours[i].rgbGreen) << 8 | colours[i].rgbBlue);
  return out;
}

// Takes over the image and enters it in the object table. A null image is accepted and reported as
// lack of memory, so callers can pass on what Image::create() gives them unchecked.
HBITMAP addBitmap(std::shared_ptr<Image> image, int bitsPixel) {
  if (!image) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  auto b = std::make_shared<Bitmap>();
  b->image = std::move(image);
  b->bitsPixel = bitsPixel;
  return static_cast<HBITMAP>(ObjectTable::add(b));
}

bool sizeAllowed(int cx, int cy) {
  // The product is taken in 64 bits, because 65536 x 65536 would overflow an int. Zero sides pass
  // here; callers that allow them deal with them on their own.
  if (cx < 0 || cy < 0 || int64_t(cx) * cy > res::kMaxDibPixels) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  return true;
}

// Monochrome bitmaps keep black and white only: the nearer of the two.
void quantizeToMono(Image& image) {
  Image::Impl& p = pixelsOf(image);
  p.beginDirect();
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      uint32_t v = p.row(y)[x];
      int sum = int((v >> 16) & 255) + int((v >> 8) & 255) + int(v & 255);
      // 384 is three times 128: the grey 808080 sums to exactly 384 and turns white, 7F7F7F sums
      // to 381 and turns black.
      p.row(y)[x] = sum >= 384 ? 0xFFFFFF : 0;
    }
  p.endDirect();
}

// Rows [start, start + lines) counted from the bottom of `image` take the
// DIB's rows.
void putRows(Image& image, const res::DibImage& dib, UINT start) {
  Image::Impl& p = pixelsOf(image);
  p.beginDirect();
  for (int row = 0; row < dib.height; ++row) {
    // The DIB's pixels have their top row first, while start counts from the bottom. In an image
    // 10 high with start 2 and 3 rows, the last row goes to y = 7 and the first to y = 5. Rows
    // that fall outside are skipped.
    int y = image.height() - 1 - int(start) - (dib.height - 1 - row);
    if (y < 0 || y >= image.height()) continue;
    for (int x = 0; x < std::min(dib.width, image.width()); ++x)
      p.row(y)[x] = dib.pixels[size_t(row) * size_t(dib.width) + size_t(x)] & 0xFFFFFF;
  }
  p.endDirect();
}

}  // namespace

// The program can write to a section's bits at any time without a call, so the image may be behind
// them; this brings it up to date and has to run before the image is read or changed. Header and
// palette are kept apart, so they are first joined into the one block decodeDib() reads.
void Bitmap::loadFromDib() {
  BITMAPINFOHEADER h = dib->header;
  std::vector<uint8_t> info(sizeof(h) + 4 * dib->palette.size());
  // The decoder must expect just as many colours as are written after the header, whatever count
  // the program once gave.
  h.biClrUsed = DWORD(dib->palette.size());
  std::memcpy(info.data(), &h, sizeof(h));
  for (size_t i = 0; i < dib->palette.size(); ++i) {
    uint32_t c = dib->palette[i];
    RGBQUAD q = {BYTE(c), BYTE(c >> 8), BYTE(c >> 16), 0};
    std::memcpy(&info[sizeof(h) + 4 * i], &q, 4);
  }
  // When the bits cannot be decoded, the image keeps what it had.
  auto pixels = res::decodeDib(info.data(), info.size(), dib->bits.data(), dib->bits.size());
  if (pixels) putRows(*image, *pixels, 0);
}

// The way back from loadFromDib(): after a change to the image, the section's bits are written
// anew in the section's own format.
void Bitmap::storeToDib() {
  std::vector<uint8_t> rows = res::encodeDibBits(dibOf(*image), formatOf(dib->header, dib->palette));
  // Copied into the existing buffer and not assigned to it, because the program holds a pointer to
  // these bytes.
  std::memcpy(dib->bits.data(), rows.data(), std::min(rows.size(), dib->bits.size()));
}

}  // namespace vlm::gdi

using namespace vlm::gdi;
namespace res = vlm::res;

HBITMAP WINAPI CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitCount, const void* lpBits) {
  if (!sizeAllowed(nWidth, nHeight) || nPlanes != 1) return nullptr;
  // A bitmap without an area becomes a monochrome one of a single pixel.
  if (nWidth == 0 || nHeight == 0) return addBitmap(Image::create(1, 1), 1);
  bool mono = nBitCount == 1;
  auto image = Image::create(nWidth, nHeight);
  if (image && lpBits && (mono || nBitCount == 32)) {
    // Device-dependent rows: top row first, each padded to a WORD.
    auto bytes = static_cast<const uint8_t*>(lpBits);
    // A monochrome row 17 pixels wide takes (17 + 15) / 16 * 2 = 4 bytes.
    size_t stride = mono ? size_t(nWidth + 15) / 16 * 2 : size_t(nWidth) * 4;
    Image::Impl& p = pixelsOf(*image);
    p.beginDirect();
    for (int y = 0; y < nHeight; ++y)
      for (int x = 0; x < nWidth; ++x) {
        const uint8_t* row = bytes + stride * size_t(y);
        uint32_t v;
        // The leftmost pixel is the highest bit of its byte, and a set bit is white.
        if (mono) v = (row[x / 8] >> (7 - x % 8)) & 1 ? 0xFFFFFF : 0;
        else std::memcpy(&v, row + 4 * size_t(x), 4), v &= 0xFFFFFF;
        p.row(y)[x] = v;
      }
    p.endDirect();
  }
  return addBitmap(std::move(image), mono ? 1 : 32);
}

HBITMAP WINAPI CreateCompatibleBitmap(HDC hdc, int cx, int cy) {
  auto dc = dcOf(hdc);
  if (!dc || !sizeAllowed(cx, cy)) return nullptr;
  if (cx == 0 || cy == 0) return addBitmap(Image::create(1, 1), 1);
  // A memory context is as deep as the bitmap selected into it, so one that holds a monochrome
  // bitmap gives another; other contexts give 32 bits.
  bool mono = dc->kind == DeviceContext::Memory && dc->state.bitmap->monochrome();
  return addBitmap(Image::create(cx, cy), mono ? 1 : 32);
}

HBITMAP WINAPI CreateDIBitmap(HDC hdc, const BITMAPINFOHEADER* pbmih, DWORD flInit, const void* pjBits,
                              const BITMAPINFO* pbmi, UINT iUsage) {
  if (!pbmih) return nullptr;
  LONG height = pbmih->biHeight < 0 ? -pbmih->biHeight : pbmih->biHeight;
  // The old core header has its sizes as 16-bit fields in another place, so biWidth and biHeight
  // mean nothing there. biSize comes first in both and tells them apart.
  if (pbmih->biSize == sizeof(BITMAPCOREHEADER)) {
    auto* core = reinterpret_cast<const BITMAPCOREHEADER*>(pbmih);
    height = core->bcHeight;
  }
  LONG width = pbmih->biSize == sizeof(BITMAPCOREHEADER) ? reinterpret_cast<const BITMAPCOREHEADER*>(pbmih)->bcWidth
                                                          : pbmih->biWidth;
  // pbmih gives the size alone; the depth follows the context, and without one the bitmap is
  // monochrome.
  HBITMAP bitmap = hdc ? CreateCompatibleBitmap(hdc, width, height) : CreateBitmap(width, height, 1, 1, nullptr);
  if (!bitmap || !(flInit & CBM_INIT)) return bitmap;
  auto dib = programDib(pbmi, pjBits, iUsage);
  if (!dib) {
    // The bitmap is already in the object table, so it has to be deleted or the handle would be
    // lost.
    DeleteObject(bitmap);
    return nullptr;
  }
  auto b = ObjectTable::get<Bitmap>(bitmap);
  putRows(*b->image, *dib, 0);
  if (b->monochrome()) quantizeToMono(*b->image);
  return bitmap;
}

HBITMAP WINAPI CreateDIBSection(HDC, const BITMAPINFO* pbmi, UINT usage, void** ppvBits, HANDLE hSection,
                                DWORD) {
  // Cleared first, so that a refused call leaves no old pointer behind.
  if (ppvBits) *ppvBits = nullptr;
  if (!pbmi || usage != DIB_RGB_COLORS || hSection) return nullptr;
  const BITMAPINFOHEADER& h = pbmi->bmiHeader;
  int bits = h.biBitCount;
  LONG height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
  if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biCompression != BI_RGB || h.biWidth <= 0 || height <= 0 ||
      !(bits == 1 || bits == 4 || bits == 8 || bits == 24 || bits == 32) || !sizeAllowed(h.biWidth, height))
    return nullptr;
  auto b = std::make_shared<Bitmap>();
  b->bitsPixel = bits;
  b->dib = std::make_unique<Bitmap::DibSection>();
  b->dib->header = h;
  // Just the plain header was copied, even from a longer one, and loadFromDib() puts the palette
  // directly after it.
  b->dib->header.biSize = sizeof(BITMAPINFOHEADER);
  b->dib->header.biSizeImage = DWORD(res::dibRowBytes(h.biWidth, bits) * size_t(height));
  b->dib->palette = paletteOf(pbmi);
  // This buffer must keep its size and place for the bitmap's whole life, since ppvBits points
  // into it.
  b->dib->bits.assign(b->dib->header.biSizeImage, 0);
  b->image = Image::create(h.biWidth, height);
  if (!b->image) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  // A new image is white, but zeroed bits mean black or the palette's first colour; decoding them
  // makes the two agree.
  b->loadFromDib();
  if (ppvBits) *ppvBits = b->dib->bits.data();
  return static_cast<HBITMAP>(ObjectTable::add(b));
}

int WINAPI GetDIBits(HDC hdc, HBITMAP hbm, UINT start, UINT cLines, LPVOID lpvBits, LPBITMAPINFO lpbmi,
                     UINT usage) {
  auto b = ObjectTable::get<Bitmap>(hbm);
  if (!dcOf(hdc) || !b || !lpbmi || usage != DIB_RGB_COLORS) return 0;
  // Picks up what the program has written straight into a section's bits.
  if (b->dib) b->loadFromDib();
  BITMAPINFOHEADER& h = lpbmi->bmiHeader;
  int width = b->image->width(), height = b->image->height();
  if (!lpvBits && h.biBitCount == 0) {
    // The header alone: the bitmap's own size and depth.
    h.biWidth = width;
    h.biHeight = height;
    h.biPlanes = 1;
    h.biBitCount = WORD(b->bitsPixel);
    h.biCompression = BI_RGB;
    h.biSizeImage = DWORD(res::dibRowBytes(width, b->bitsPixel) * size_t(height));
    h.biClrUsed = h.biClrImportant = 0;
    return 1;
  }
  int bits = h.biBitCount;
  if (!(bits == 1 || bits == 4 || bits == 8 || bits == 24 || bits == 32) || h.biWidth != width) return 0;
  res::DibFormat format;
  format.bitCount = WORD(bits);
  format.topDown = h.biHeight < 0;
  std::vector<uint32_t> palette = res::dibPalette(format);
  h.biCompression = BI_RGB;
  // The size of the whole bitmap, even when fewer lines are asked for.
  h.biSizeImage = DWORD(res::dibRowBytes(width, bits) * size_t(height));
  h.biClrUsed = 0;
  // The caller's record needs room for these entries after its header, and they are filled in even
  // when no bits are wanted.
  for (size_t i = 0; i < palette.size(); ++i)
    lpbmi->bmiColors[i] = {BYTE(palette[i]), BYTE(palette[i] >> 8), BYTE(palette[i] >> 16), 0};
  if (!lpvBits) return 1;
  if (start >= UINT(height)) return 0;
  // The check above keeps the subtraction from wrapping. With 10 rows, start 8 and cLines 5, two
  // lines are left.
  UINT lines = std::min<UINT>(cLines, UINT(height) - start);
  std::vector<uint8_t> rows = res::encodeDibBits(dibOf(*b->image), format);
  size_t stride = res::dibRowBytes(width, bits);
  // Scan lines count from the bottom in a bottom-up DIB, from the top in a
  // top-down one; either way `start` is the first one the program wants.
  std::memcpy(lpvBits, rows.data() + size_t(start) * stride, size_t(lines) * stride);
  return int(lines);
}

int WINAPI SetDIBits(HDC hdc, HBITMAP hbm, UINT start, UINT cLines, const void* lpBits, const BITMAPINFO* lpbmi,
                     UINT ColorUse) {
  auto b = ObjectTable::get<Bitmap>(hbm);
  if (!b || !lpbmi) return 0;
  (void)hdc;
  // The rows given are cLines of the DIB, starting `start` rows up.
  size_t infoSize = programInfoSize(lpbmi);
  // The code below changes biHeight in a copy, which works for BITMAPINFOHEADER and those that
  // extend it, but not for the core header.
  if (!infoSize || lpbmi->bmiHeader.biSize == sizeof(BITMAPCOREHEADER)) return 0;
  std::vector<uint8_t> info(infoSize);
  std::memcpy(info.data(), lpbmi, infoSize);
  auto* header = reinterpret_cast<BITMAPINFOHEADER*>(info.data());
  LONG height = header->biHeight < 0 ? -header->biHeight : header->biHeight;
  if (start >= UINT(height)) return 0;
  UINT lines = std::min<UINT>(cLines, UINT(height) - start);
  // The buffer holds no more than these lines. With the full height left in, programDib() would
  // read uncompressed rows past its end. The sign stays, as it gives the order of the rows.
  header->biHeight = header->biHeight < 0 ? -LONG(lines) : LONG(lines);
  auto dib = programDib(reinterpret_cast<const BITMAPINFO*>(info.data()), lpBits, ColorUse);
  if (!dib) return 0;
  // Load, change, store: storeToDib() rewrites all the bits, so without loading first, the
  // program's own writes to other rows would be lost.
  if (b->dib) b->loadFromDib();
  putRows(*b->image, *dib, start);
  if (b->monochrome()) quantizeToMono(*b->image);
  if (b->dib) b->storeToDib();
  return int(lines);
}
