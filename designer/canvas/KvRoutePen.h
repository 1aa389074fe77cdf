// The pen a route is drawn with, chosen by its state and read from the
// settings below "Velmora1.0\Preferences\Routes\<Selected|Completed|
// Unreachable|Normal>": one key each for the colour (hexadecimal COLORREF),
// the style ("PS_SOLID", "PS_DASH", "PS_DOT", "PS_DASHDOT", "PS_DASHDOTDOT")
// and the width in pixels (solid pens only; a styled pen is 1 wide), named
// by the language library's strings 11746, 11748 and 11747. A setting that
// is absent, or whose name has no text, keeps the default.
#pragma once

#include "afx/afx.h"
#include "gdi/wingdi.h"

struct KvRoutePen {
  static constexpr UINT IDS_COLOUR_SETTING = 11746;
  static constexpr UINT IDS_WIDTH_SETTING = 11747;
  static constexpr UINT IDS_STYLE_SETTING = 11748;
  // The state a selected route has outside status mode.
  static constexpr int STATE_SELECTED = 5;

  int style = PS_SOLID;
  int width = 1;  // pixels
  COLORREF colour = RGB(0, 0, 0);
  // The key below HKEY_CLASSES_ROOT the settings were read from.
  CString key;

  // The pen of a route in `state` (5 for a selected route outside status
  // mode); the Selected pen shows only while a canvas is the active pane.
  static KvRoutePen forState(int state, BOOL canvasActive);

  // While one lives (one paint of a canvas), each key's settings are read
  // once: a screen of routes costs one read per pen, not three per route.
  class PaintScope {
   public:
    PaintScope();
    ~PaintScope();
    PaintScope(const PaintScope&) = delete;
    PaintScope& operator=(const PaintScope&) = delete;
  };
};
