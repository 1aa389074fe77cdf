// The time and date pictures of a locale: the user's settings in the
// registry over the US English defaults.
#pragma once

#include <optional>
#include <string>

#include "nls/winnls.h"

namespace vlm::nls {

struct LocaleSettings {
  std::string timeFormat = "h:mm:ss tt";
  std::string shortDate = "M/d/yy";
  std::string longDate = "dddd, MMMM dd, yyyy";
  std::string am = "AM";
  std::string pm = "PM";
};

// The settings of the user's locale (its own, or the neutral locale's or
// US English's by number) and of the system's; none for any other locale.
// LOCALE_NOUSEROVERRIDE in `flags` keeps the defaults.
std::optional<LocaleSettings> localeSettings(LCID locale, DWORD flags);

}  // namespace vlm::nls
