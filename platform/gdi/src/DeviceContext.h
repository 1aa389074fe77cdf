// A device context: its selections and modes (saved and restored as a
// whole), and where its drawing lands.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "Mapping.h"
#include "Objects.h"

namespace vlm::gdi {

struct DcState {
  std::shared_ptr<Pen> pen;
  std::shared_ptr<Brush> brush;
  std::shared_ptr<Font> font;
  std::shared_ptr<Bitmap> bitmap;  // memory contexts only
  HGDIOBJ penHandle = nullptr;
  HGDIOBJ brushHandle = nullptr;
  HGDIOBJ fontHandle = nullptr;
  HGDIOBJ bitmapHandle = nullptr;
  Mapping map;
  COLORREF textColor = RGB(0, 0, 0);
  COLORREF bkColor = RGB(255, 255, 255);
  int bkMode = OPAQUE;
  int rop2 = R2_COPYPEN;
  int polyFill = ALTERNATE;
  int stretchMode = BLACKONWHITE;
  UINT textAlign = TA_LEFT | TA_TOP;
  POINT position = {0, 0};  // logical
  std::optional<Rgn> clip;  // device units; none: no clip of the program's
};

// Where a drawing call lands: pixels of `image` at device point + origin,
// limited to `allowed` (device units). Nothing lands when it is empty.
struct Canvas {
  Image* image = nullptr;
  POINT origin = {0, 0};
  Rgn allowed;
  bool empty() const { return !image || allowed.empty(); }
  uint32_t* row(int deviceY) const;  // the row's pixel at device x 0
};

struct PrintJob;

struct DeviceContext : GdiObject {
  enum Kind { Display, Memory, Printer, Information };
  explicit DeviceContext(Kind k);
  ~DeviceContext() override;

  Kind kind;
  DcState state;
  std::vector<DcState> saved;
  DeviceTarget target;  // display contexts
  int dpi = 96;
  std::unique_ptr<PrintJob> print;  // printer contexts

  // The device's own surface and size (a memory context's bitmap, the
  // printer's page) before the program's clip.
  Canvas canvas();
  // The device area a program's clip starts from (for GetClipBox).
  Rgn deviceArea();
  DWORD type() const override { return kind == Memory ? OBJ_MEMDC : OBJ_DC; }
};

std::shared_ptr<DeviceContext> dcOf(HDC hdc);
// A new context in its initial state, added to the table.
HDC addDeviceContext(std::shared_ptr<DeviceContext> dc);

// Drawing on a context: loads a selected DIB section's pixels before and
// writes them back after.
class Drawing {
 public:
  explicit Drawing(DeviceContext& dc);
  ~Drawing();
  Drawing(const Drawing&) = delete;
  Drawing& operator=(const Drawing&) = delete;
  Canvas& canvas() { return canvas_; }
  DeviceContext& dc() { return dc_; }

 private:
  DeviceContext& dc_;
  Canvas canvas_;
};

}  // namespace vlm::gdi
