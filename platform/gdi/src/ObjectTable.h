// The process's GDI objects by handle. Handles count up and are never reused,
// so a deleted object's handle stays refused. The table shares its objects:
// whoever looks one up holds it for as long as it needs it, and changes to it
// are seen by every holder.
#pragma once

#include <functional>
#include <memory>

#include "gdi/wingdi.h"

namespace vlm::gdi {

struct GdiObject {
  virtual ~GdiObject() = default;
  virtual DWORD type() const = 0;  // OBJ_PEN, OBJ_DC, ...; 0 for icons
};

class ObjectTable {
 public:
  // A new handle for the object. Stock objects are never removed.
  static HGDIOBJ add(std::shared_ptr<GdiObject> object, bool stock = false);
  // The live object; none for a deleted or unknown handle.
  static std::shared_ptr<GdiObject> get(HGDIOBJ handle);
  template <class T>
  static std::shared_ptr<T> get(HGDIOBJ handle) {
    return std::dynamic_pointer_cast<T>(get(handle));
  }
  static bool isStock(HGDIOBJ handle);
  // Removes the live object when `accept` takes it; true when removed or when
  // it is an accepted stock object, which stays.
  static bool remove(HGDIOBJ handle, const std::function<bool(const GdiObject&)>& accept);
};

}  // namespace vlm::gdi
