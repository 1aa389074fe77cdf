// What every GDI object answers: its description and its deletion.
#include <algorithm>
#include <cstring>

#include "ObjectTable.h"

using namespace vlm::gdi;

int WINAPI GetObjectA(HGDIOBJ h, int c, LPVOID pv) {
  auto object = ObjectTable::get(h);
  const FontObject* font = object ? std::get_if<FontObject>(&*object) : nullptr;
  if (!font) return 0;
  if (!pv) return static_cast<int>(sizeof(LOGFONTA));
  if (c <= 0) return 0;
  int n = std::min(c, static_cast<int>(sizeof(LOGFONTA)));
  std::memcpy(pv, &font->logFont, static_cast<size_t>(n));
  return n;
}

BOOL WINAPI DeleteObject(HGDIOBJ ho) {
  // Device contexts go with DeleteDC or ReleaseDC, never here.
  return ObjectTable::remove(ho, [](const GdiObject& o) {
    return !std::holds_alternative<DeviceContextObject>(o);
  });
}
