// The text the edit controls copy, cut and paste: the process's own.
#pragma once

#include <string>

namespace vlm::user {

void setClipboardText(const std::string& text);
std::string clipboardText();

}  // namespace vlm::user
