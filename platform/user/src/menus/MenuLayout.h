// Where a menu's items lie and how they are drawn: a pop-up's items one
// under the other (in its client area), a menu bar's side by side in rows
// (from the bar's top-left corner).
#pragma once

#include <vector>

#include "menus/MenuTable.h"

namespace vlm::user {

// The item rectangles of a pop-up and the size of its client area.
std::vector<RECT> layoutPopup(const std::vector<MenuEntry>& items, SIZE* size);
// The item rectangles of a menu bar `width` wide; its height.
std::vector<RECT> layoutBar(const std::vector<MenuEntry>& items, int width, int* height);

// `selected` is the highlighted item (-1: none).
void drawPopup(HDC dc, const std::vector<MenuEntry>& items, const std::vector<RECT>& rects, const RECT& client,
               int selected);
// `highlighted` is the bar item highlighted (-1: none): pressed in while
// its pop-up is `open`, raised while the keyboard is on the bar.
void drawBar(HDC dc, const std::vector<MenuEntry>& items, const std::vector<RECT>& rects, const RECT& bar,
             int highlighted, bool open);

// The item under a point (in the rectangles' coordinates), separators
// included; -1 for none.
int itemAt(const std::vector<RECT>& rects, POINT p);

}  // namespace vlm::user
