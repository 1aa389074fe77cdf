// The format pictures of times and dates: one reader of the picture syntax
// for both.
#pragma once

#include <string>

#include "kernel/windef.h"

namespace vlm::nls {

// The texts of a time before and after noon.
struct TimeMarkers {
  std::string am;
  std::string pm;
};

// `flags` are the TIME_* flags: a dropped element takes the separators
// before it.
std::string formatTime(const std::string& picture, const SYSTEMTIME& time,
                       const TimeMarkers& markers, DWORD flags);
std::string formatDate(const std::string& picture, const SYSTEMTIME& date);

}  // namespace vlm::nls
