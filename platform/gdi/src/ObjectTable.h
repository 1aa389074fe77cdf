// The process's GDI objects by handle. Handles count up and are never reused,
// so a deleted object's handle stays refused.
#pragma once

#include <functional>
#include <optional>
#include <variant>

#include "gdi/wingdi.h"

namespace vlm::gdi {

struct FontObject {
  LOGFONTA logFont;
};

struct DeviceContextObject {
  bool memory = false;  // of CreateCompatibleDC, else of GetDC
  HWND window = nullptr;
};

using GdiObject = std::variant<FontObject, DeviceContextObject>;

class ObjectTable {
 public:
  // A new handle for the object. Stock objects are never removed.
  static HGDIOBJ add(GdiObject object, bool stock = false);
  // A copy of the live object; none for a deleted or unknown handle.
  static std::optional<GdiObject> get(HGDIOBJ handle);
  // Removes the live object when `accept` takes it; true when removed or when
  // it is an accepted stock object, which stays.
  static bool remove(HGDIOBJ handle, const std::function<bool(const GdiObject&)>& accept);
};

}  // namespace vlm::gdi
