// A printer context's document: pages drawn on an image at the printer's
// resolution, each put on a page of a PDF file when it ends. The image is
// made once a document and white again after each page: a page costs what
// is drawn on it, not the 33 MB of a page at 300 dpi.
#pragma once

#include <cairo.h>

#include <memory>
#include <string>

#include "gdi/devicetarget.h"
#include "kernel/winbase.h"

namespace vlm::gdi {

struct PrintJob {
  static constexpr int kDpi = 300;
  int widthPixels = 0;   // the page at kDpi
  int heightPixels = 0;
  std::string output;    // from CreateDC; StartDoc may name another
  std::shared_ptr<Image> page;  // the page drawn on, white between pages
  bool pageOpen = false;        // between StartPage and EndPage
  cairo_surface_t* pdf = nullptr;
  HANDLE file = INVALID_HANDLE_VALUE;
  bool failed = false;
  ~PrintJob();
  void close();
};

}  // namespace vlm::gdi
