// Makes the system's own animations, installed beside the programs: the
// letter that flies while a workflow is sent (send.avi) and the page that
// is looked over while it is checked (validate.avi). Frames are drawn with
// the drawing library and kept with the sixteen standard colours; the
// top-left pixel is the background, which a transparent animation control
// replaces with its parent's.
//
//   vlmanim DIRECTORY
#include <cstdio>
#include <functional>
#include <string>

#include "AnimationFile.h"
#include "gdi/wingdi.h"

namespace {

using vlm::comctl::Animation;

constexpr int kWidth = 80, kHeight = 48, kFrames = 12;
constexpr uint32_t kPalette[16] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
                                   0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};

uint8_t nearest(uint8_t r, uint8_t g, uint8_t b) {
  int best = 0, bestDistance = 1 << 30;
  for (int i = 0; i < 16; ++i) {
    int dr = r - static_cast<int>(kPalette[i] >> 16), dg = g - static_cast<int>((kPalette[i] >> 8) & 0xFF),
        db = b - static_cast<int>(kPalette[i] & 0xFF);
    int d = dr * dr + dg * dg + db * db;
    if (d < bestDistance) best = i, bestDistance = d;
  }
  return static_cast<uint8_t>(best);
}

COLORREF ink(int index) {
  uint32_t c = kPalette[index];
  return RGB(c >> 16, (c >> 8) & 0xFF, c & 0xFF);
}

void box(HDC dc, int l, int t, int r, int b, int fill, int outline) {
  HBRUSH brush = CreateSolidBrush(ink(fill));
  HPEN pen = CreatePen(PS_SOLID, 1, ink(outline));
  HGDIOBJ oldBrush = SelectObject(dc, brush), oldPen = SelectObject(dc, pen);
  Rectangle(dc, l, t, r, b);
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
  DeleteObject(brush);
  DeleteObject(pen);
}

void line(HDC dc, int x0, int y0, int x1, int y1, int colour, int width = 1) {
  HPEN pen = CreatePen(PS_SOLID, width, ink(colour));
  HGDIOBJ old = SelectObject(dc, pen);
  MoveToEx(dc, x0, y0, nullptr);
  LineTo(dc, x1, y1);
  SelectObject(dc, old);
  DeleteObject(pen);
}

// A letter flies from the out-tray on the left to the right, trailing lines.
void sendFrame(HDC dc, int frame) {
  box(dc, 2, 34, 22, 44, 8, 0);  // the tray
  int x = 6 + frame * 5, y = 22 - (frame % 4 == 1 ? 1 : 0);
  for (int i = 1; i <= 3 && frame > 0; ++i) line(dc, x - 4 * i - 6, y + 3 * i, x - 4 * i, y + 3 * i, 8);
  box(dc, x, y, x + 24, y + 15, 15, 0);
  line(dc, x, y, x + 12, y + 8, 0);
  line(dc, x + 12, y + 8, x + 24, y, 0);
  box(dc, x + 18, y + 2, x + 22, y + 6, 9, 9);  // the stamp
}

// A magnifier goes down the lines of a page; a check mark ends it.
void validateFrame(HDC dc, int frame) {
  box(dc, 20, 4, 56, 45, 15, 0);
  for (int row = 0; row < 6; ++row) line(dc, 25, 10 + 6 * row, 51, 10 + 6 * row, row == 5 ? 8 : 4);
  if (frame >= kFrames - 3) {
    line(dc, 30, 26, 36, 34, 2, 3);
    line(dc, 36, 34, 50, 16, 2, 3);
    return;
  }
  int y = 6 + frame * 4;
  HPEN pen = CreatePen(PS_SOLID, 2, ink(0));
  HGDIOBJ oldPen = SelectObject(dc, pen), oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
  Ellipse(dc, 40, y, 54, y + 14);
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);
  DeleteObject(pen);
  line(dc, 52, y + 12, 60, y + 20, 3, 3);
}

Animation draw(const std::function<void(HDC, int)>& paint, uint32_t microseconds) {
  Animation a;
  a.width = kWidth;
  a.height = kHeight;
  a.bitCount = 8;
  a.microsecondsPerFrame = microseconds;
  a.palette.assign(std::begin(kPalette), std::end(kPalette));
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = kWidth;
  info.bmiHeader.biHeight = kHeight;  // bottom-up, as the frames are kept
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = BI_RGB;
  HDC dc = CreateCompatibleDC(nullptr);
  for (int frame = 0; frame < kFrames; ++frame) {
    void* bits = nullptr;
    HBITMAP picture = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(dc, picture);
    RECT all{0, 0, kWidth, kHeight};
    HBRUSH back = CreateSolidBrush(ink(7));
    FillRect(dc, &all, back);
    DeleteObject(back);
    paint(dc, frame);
    std::vector<uint8_t> out(a.stride() * kHeight);
    size_t from = (kWidth * 3 + 3) & ~size_t{3};
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        const uint8_t* p = static_cast<const uint8_t*>(bits) + y * from + 3 * x;
        out[y * a.stride() + x] = nearest(p[2], p[1], p[0]);
      }
    a.frames.push_back(std::move(out));
    SelectObject(dc, old);
    DeleteObject(picture);
  }
  DeleteDC(dc);
  return a;
}

bool save(const std::string& path, const Animation& a) {
  std::vector<uint8_t> bytes = vlm::comctl::writeAnimation(a);
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: vlmanim DIRECTORY\n");
    return 2;
  }
  std::string dir = argv[1];
  if (!save(dir + "/send.avi", draw(sendFrame, 100000)) || !save(dir + "/validate.avi", draw(validateFrame, 150000))) {
    std::fprintf(stderr, "vlmanim: cannot write the animations into %s\n", dir.c_str());
    return 1;
  }
  return 0;
}
