/*
 * Moves plain text to and from the clipboard as CF_TEXT. Both functions give up if the clipboard
 * cannot be opened, and otherwise close it again before they return.
 */
#include "controls/ClipboardText.h"

#include <cstring>

namespace vlm::user {

void setClipboardText(HWND owner, const std::string& text) {
  if (!OpenClipboard(owner)) return;
  if (EmptyClipboard()) {
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, text.size() + 1);
    if (h) {
      auto* p = static_cast<char*>(GlobalLock(h));
      std::memcpy(p, text.c_str(), text.size() + 1);
      GlobalUnlock(h);
      // Once SetClipboardData succeeds the system owns the block, so it is freed here only on
      // failure.
      if (!SetClipboardData(CF_TEXT, h)) GlobalFree(h);
    }
  }
  CloseClipboard();
}

std::string clipboardText(HWND reader) {
  std::string text;
  if (!OpenClipboard(reader)) return text;
  if (HANDLE h = GetClipboardData(CF_TEXT)) {
    // Text from another process ends at its NUL or with its block.
    const char* p = static_cast<const char*>(GlobalLock(h));
    if (p) text.assign(p, strnlen(p, GlobalSize(h)));
    GlobalUnlock(h);
  }
  CloseClipboard();
  return text;
}

}  // namespace vlm::user
