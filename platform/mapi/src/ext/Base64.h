// Base64 (RFC 4648, with padding) for property values in message headers.
#pragma once

#include <optional>
#include <string>

namespace vlm::mapix {

std::string base64(const std::string& bytes);
// None for text that is not base64.
std::optional<std::string> unbase64(const std::string& text);

}  // namespace vlm::mapix
