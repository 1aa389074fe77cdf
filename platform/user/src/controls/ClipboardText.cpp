#include "controls/ClipboardText.h"

#include <mutex>

namespace vlm::user {

namespace {
std::mutex lock;
std::string held;
}  // namespace

void setClipboardText(const std::string& text) {
  std::lock_guard<std::mutex> g(lock);
  held = text;
}

std::string clipboardText() {
  std::lock_guard<std::mutex> g(lock);
  return held;
}

}  // namespace vlm::user
