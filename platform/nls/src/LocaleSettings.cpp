/*
 * Starts from the built-in US English defaults and replaces them one value at a time with text
 * from the user's registry key. Each value stands alone, so one that cannot be used leaves its
 * default without affecting the others. Unsupported locales are turned away before the registry is
 * touched.
 */
#include "LocaleSettings.h"

#include <cstring>

#include "registry/winreg.h"

namespace vlm::nls {

namespace {

constexpr LCID kNeutral = 0x0000;
constexpr LCID kUsEnglish = 0x0409;
// The longest picture or marker taken from the user's settings; a longer or
// non-text value keeps the default.
constexpr DWORD kMaxSetting = 80;

// On any failure `value` is left as it was, which is how the default survives.
void readSetting(HKEY key, const char* name, std::string& value) {
  // Room for 80 characters and a terminator; longer data makes the query fail.
  char buffer[kMaxSetting + 1];
  DWORD type = 0;
  DWORD size = sizeof(buffer);
  if (RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size) !=
          ERROR_SUCCESS ||
      type != REG_SZ)
    return;
  // Registry text may lack a terminator, so the search for one stops at the bytes received.
  value.assign(buffer, strnlen(buffer, size));
}

}  // namespace

std::optional<LocaleSettings> localeSettings(LCID locale, DWORD flags) {
  LocaleSettings settings;
  // The system's locale returns here, so the user's settings never reach it.
  if (locale == LOCALE_SYSTEM_DEFAULT) return settings;
  if (locale != LOCALE_USER_DEFAULT && locale != kNeutral && locale != kUsEnglish)
    return std::nullopt;
  if (flags & LOCALE_NOUSEROVERRIDE) return settings;
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, "Control Panel\\International", 0, KEY_READ, &key) !=
      ERROR_SUCCESS)
    return settings;
  readSetting(key, "sTimeFormat", settings.timeFormat);
  readSetting(key, "sShortDate", settings.shortDate);
  readSetting(key, "sLongDate", settings.longDate);
  readSetting(key, "s1159", settings.am);
  readSetting(key, "s2359", settings.pm);
  RegCloseKey(key);
  return settings;
}

}  // namespace vlm::nls
