// The headless display: top-level windows paint into their images and are
// shown nowhere; pictures of them are taken on request.
#pragma once

#include "display/Display.h"

namespace vlm::user {

class HeadlessDisplay : public Display {
 public:
  void shown(const WindowPtr& top) override { imageOf(top); }
  void hidden(const Window&) override {}
  void moved(const WindowPtr& top) override {
    if (top->top) imageOf(top);
  }
  void retitled(const Window&) override {}
  void destroyed(const Window&) override {}
  void present() override {}
  void setCursor(HCURSOR) override {}
  void warpPointer(POINT) override {}
  void focus(const Window&) override {}
};

}  // namespace vlm::user
