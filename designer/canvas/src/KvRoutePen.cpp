/*
 * Chooses the pen for a route from its state and the user's stored preferences. The state picks a
 * settings key and default values, and each setting that can be read then replaces its default.
 * While a PaintScope is alive, finished pens are kept in a map by key, so many routes in one state
 * cost a single read.
 */
#include "canvas/KvRoutePen.h"

#include <cstdio>
#include <map>
#include <string>

#include "xebase/foundation/KvException.h"
#include "xeglobal/KvRegData.h"

namespace {

// The text of setting `id` below the key; false when its name has no text or
// the setting is absent.
bool readSetting(KvRegData& reg, const CString& key, UINT id, CString& text) {
  CString name;
  if (!name.LoadString(id) || name.IsEmpty()) return false;
  CString path = key + "\\" + name;
  if (!reg.existRegItem(path)) return false;
  try {
    reg.getRegItem(path, text);
  } catch (KvException* e) {
    e->Delete();
    return false;
  }
  return true;
}

int styleNamed(const CString& text) {
  static const char* const names[] = {"PS_SOLID", "PS_DASH", "PS_DOT", "PS_DASHDOT", "PS_DASHDOTDOT"};
  // Relies on PS_SOLID to PS_DASHDOTDOT being consecutive from 0, in the order of the names.
  // Unknown text falls back to solid.
  for (int style = PS_SOLID; style <= PS_DASHDOTDOT; ++style)
    if (text == names[style]) return style;
  return PS_SOLID;
}

// The pens read during the paint in progress, by key; null outside a paint.
std::map<std::string, KvRoutePen>* g_paintPens = nullptr;
int g_paintDepth = 0;

KvRoutePen readPen(KvRoutePen pen);

}  // namespace

KvRoutePen::PaintScope::PaintScope() {
  // Scopes may nest: only the outermost creates the map, and its end frees it.
  if (g_paintDepth++ == 0) g_paintPens = new std::map<std::string, KvRoutePen>;
}

KvRoutePen::PaintScope::~PaintScope() {
  if (--g_paintDepth == 0) {
    delete g_paintPens;
    g_paintPens = nullptr;
  }
}

KvRoutePen KvRoutePen::forState(int state, BOOL canvasActive) {
  KvRoutePen pen;
  const char* kind = "Normal";
  if (state == STATE_SELECTED && canvasActive) {
    kind = "Selected";
    pen.colour = RGB(0, 0, 255);
  } else if (state == 2) {
    kind = "Completed";
    pen.colour = RGB(0, 255, 0);
  } else if (state == 3 || state == 4 || state == 6) {
    kind = "Unreachable";
    pen.style = PS_DOT;
  }
  pen.key = CString("Velmora1.0\\Preferences\\Routes\\") + kind;
  // Outside a paint the settings are read on each call; inside one, a changed setting shows only
  // from the next paint on.
  if (g_paintPens == nullptr) return readPen(pen);
  auto found = g_paintPens->find(std::string(pen.key));
  if (found != g_paintPens->end()) return found->second;
  KvRoutePen read = readPen(pen);
  g_paintPens->emplace(std::string(pen.key), read);
  return read;
}

namespace {

// The settings below the pen's key over its defaults.
KvRoutePen readPen(KvRoutePen pen) {
  KvRegData reg;
  CString text;
  unsigned long colour;
  // The hex digits go straight into a COLORREF, whose low byte is red, so ff0000 gives blue.
  if (readSetting(reg, pen.key, KvRoutePen::IDS_COLOUR_SETTING, text) && std::sscanf(text, "%lx", &colour) == 1)
    pen.colour = static_cast<COLORREF>(colour);
  if (readSetting(reg, pen.key, KvRoutePen::IDS_STYLE_SETTING, text)) pen.style = styleNamed(text);
  int width;
  if (pen.style == PS_SOLID && readSetting(reg, pen.key, KvRoutePen::IDS_WIDTH_SETTING, text) &&
      std::sscanf(text, "%d", &width) == 1)
    pen.width = width;
  // GDI draws dashed and dotted pens of this kind only at width 1.
  if (pen.style != PS_SOLID || pen.width < 1) pen.width = 1;
  return pen;
}

}  // namespace
