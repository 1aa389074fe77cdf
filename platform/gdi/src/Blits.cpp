// BitBlt, StretchBlt, PatBlt and StretchDIBits.
#include "Blit.h"
#include "Inks.h"

using namespace vlm::gdi;
namespace res = vlm::res;

namespace {

// The three channels are summed and split at 384, half of the range up to 765 rounded up: 0x808080
// sums to 384 and becomes white, 0x7F7F7F sums to 381 and becomes black.
uint32_t monoOf(uint32_t colour) {
  int sum = int((colour >> 16) & 255) + int((colour >> 8) & 255) + int(colour & 255);
  return sum >= 384 ? 0xFFFFFF : 0;
}

bool monochrome(const DeviceContext& dc) {
  return dc.kind == DeviceContext::Memory && dc.state.bitmap->monochrome();
}

// A context whose brush has no colour paints with 0. On a monochrome destination the colour is cut
// to black or white first, so the operation never writes a grey or a hue there.
uint32_t patternOf(const DeviceContext& dc) {
  uint32_t p = selectedBrushColour(dc).value_or(0);
  return monochrome(dc) ? monoOf(p) : p;
}

// The source's pixels as the destination takes them: between monochrome
// and colour, black and white become the destination's text and background
// colours, and the source's background colour becomes white.
void convertForDestination(SourcePixels& s, const DeviceContext& src, const DeviceContext& dst) {
  // When both sides are of the same kind neither branch runs and the pixels pass unchanged. The
  // colours come from different contexts: the destination's when going to colour, the source's
  // when going to monochrome.
  bool srcMono = monochrome(src), dstMono = monochrome(dst);
  if (srcMono && !dstMono) {
    uint32_t fg = pixelOf(dst.state.textColor), bg = pixelOf(dst.state.bkColor);
    for (uint32_t& v : s.pixels) v = v ? bg : fg;
  } else if (!srcMono && dstMono) {
    uint32_t bg = pixelOf(src.state.bkColor);
    for (uint32_t& v : s.pixels) v = v == bg ? 0xFFFFFF : 0;
  }
}

}  // namespace

BOOL WINAPI StretchBlt(HDC hdcDest, int xDest, int yDest, int wDest, int hDest, HDC hdcSrc, int xSrc, int ySrc,
                       int wSrc, int hSrc, DWORD rop) {
  auto dst = dcOf(hdcDest);
  if (!dst) return FALSE;
  const Mapping& m = dst->state.map;
  // Both corners are mapped, not a corner and a size, so a negative extent or a flipped axis puts
  // d1 on the other side of d0 and stretchPixels mirrors.
  POINT d0 = m.toDevice({xDest, yDest}), d1 = m.toDevice({xDest + wDest, yDest + hDest});
  SourcePixels pixels;
  POINT s0{}, s1{};
  bool withSource = usesSource(rop);
  // `hdcSrc` is looked up only when the operation reads a source, which is what lets PatBlt pass
  // null.
  if (withSource) {
    auto src = dcOf(hdcSrc);
    if (!src) return FALSE;
    // The source is copied out whole, and `read` ends with this block before `d` opens on the
    // destination. A context can therefore be blitted onto itself, and overlapping areas read the
    // old pixels.
    Drawing read(*src);
    const Canvas& c = read.canvas();
    if (!c.image) return TRUE;  // a source that shows nothing
    pixels = copyOf(*c.image);
    convertForDestination(pixels, *src, *dst);
    POINT a = src->state.map.toDevice({xSrc, ySrc}), b = src->state.map.toDevice({xSrc + wSrc, ySrc + hSrc});
    // The copy covers the whole image, so device points need the canvas origin added to become
    // image pixels: with an origin of (30, 20), device point (5, 7) is pixel (35, 27).
    s0 = {a.x + c.origin.x, a.y + c.origin.y};
    s1 = {b.x + c.origin.x, b.y + c.origin.y};
  }
  Drawing d(*dst);
  stretchPixels(d.canvas(), d0, d1, withSource ? &pixels : nullptr, s0, s1, rop, patternOf(*dst));
  return TRUE;
}

BOOL WINAPI BitBlt(HDC hdc, int x, int y, int cx, int cy, HDC hdcSrc, int x1, int y1, DWORD rop) {
  return StretchBlt(hdc, x, y, cx, cy, hdcSrc, x1, y1, cx, cy, rop);
}

// Operations that read a source are refused here, because no source context is passed on.
BOOL WINAPI PatBlt(HDC hdc, int x, int y, int w, int h, DWORD rop) {
  if (usesSource(rop)) return FALSE;
  return StretchBlt(hdc, x, y, w, h, nullptr, 0, 0, 0, 0, rop);
}

int WINAPI StretchDIBits(HDC hdc, int xDest, int yDest, int DestWidth, int DestHeight, int xSrc, int ySrc,
                         int SrcWidth, int SrcHeight, const void* lpBits, const BITMAPINFO* lpbmi, UINT iUsage,
                         DWORD rop) {
  auto dc = dcOf(hdc);
  auto dib = programDib(lpbmi, lpBits, iUsage);
  if (!dc || !dib) return 0;
  SourcePixels pixels;
  pixels.width = dib->width;
  pixels.height = dib->height;
  pixels.pixels = std::move(dib->pixels);
  // The top byte is cleared to meet the 0x00RRGGBB form that SourcePixels promises.
  for (uint32_t& v : pixels.pixels) v &= 0xFFFFFF;
  // A positive height means the rows are stored bottom-up. The core header is laid out
  // differently, so its height is not read through biHeight; such a DIB always counts as
  // bottom-up.
  bool bottomUp = lpbmi->bmiHeader.biSize != sizeof(BITMAPCOREHEADER) && lpbmi->bmiHeader.biHeight > 0;
  if (lpbmi->bmiHeader.biSize == sizeof(BITMAPCOREHEADER)) bottomUp = true;
  // The source rectangle's y counts up from the bottom row of a bottom-up
  // DIB.
  LONG top = bottomUp ? pixels.height - ySrc - SrcHeight : ySrc;
  const Mapping& m = dc->state.map;
  POINT d0 = m.toDevice({xDest, yDest}), d1 = m.toDevice({xDest + DestWidth, yDest + DestHeight});
  Drawing d(*dc);
  // For a bottom-up DIB of 100 rows, ySrc 10 and SrcHeight 20 give top = 70, so rows 70 to 89 from
  // the top are read.
  stretchPixels(d.canvas(), d0, d1, &pixels, {xSrc, top}, {xSrc + SrcWidth, top + SrcHeight}, rop, patternOf(*dc));
  return pixels.height;
}
