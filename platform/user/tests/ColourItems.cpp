/*
 * Fills owner-drawn list and combo boxes with colours, then sorts, measures and paints them when
 * the controls ask. ColourOwner::fill hands each control pointers into kColours, and those
 * pointers come back as item data in the compare and draw messages that ColourOwner::message
 * answers. The table has static storage, so the pointers stay valid for as long as the controls
 * can send them back.
 */
#include "ColourItems.h"

#include <cstring>

namespace vlm::user::test {

const Colour kColours[8] = {
    {"Red", RGB(200, 0, 0)},     {"Green", RGB(0, 160, 0)},   {"Blue", RGB(0, 0, 200)},
    {"Yellow", RGB(230, 220, 0)}, {"Teal", RGB(0, 128, 128)}, {"Orange", RGB(240, 140, 0)},
    {"Grey", RGB(128, 128, 128)}, {"Purple", RGB(128, 0, 128)},
};

// Zero item data gives an empty name, so an item without a colour still compares and draws.
std::string nameOf(ULONG_PTR data) { return data ? reinterpret_cast<const Colour*>(data)->name : ""; }

void drawColour(const DRAWITEMSTRUCT& d) {
  if (d.itemID == static_cast<UINT>(-1)) {
    if (d.itemAction & ODA_FOCUS) DrawFocusRect(d.hDC, &d.rcItem);
    return;
  }
  auto* c = reinterpret_cast<const Colour*>(d.itemData);
  bool selected = d.itemState & ODS_SELECTED;
  FillRect(d.hDC, &d.rcItem, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
  // In an item 19 pixels high the swatch is 15 by 15, and the text starts 4 pixels to its right.
  RECT swatch{d.rcItem.left + 2, d.rcItem.top + 2, d.rcItem.left + 17, d.rcItem.bottom - 2};
  HBRUSH brush = CreateSolidBrush(c ? c->rgb : 0);
  FillRect(d.hDC, &swatch, brush);
  // Just this brush was created here; the system colour brushes and the stock brush must not be
  // deleted.
  DeleteObject(brush);
  FrameRect(d.hDC, &swatch, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  SetBkMode(d.hDC, TRANSPARENT);
  SetTextColor(d.hDC, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
  std::string name = nameOf(d.itemData);
  TextOutA(d.hDC, d.rcItem.left + 21, d.rcItem.top + 3, name.c_str(), static_cast<int>(name.size()));
  // DrawFocusRect inverts pixels, so it comes last, over the freshly filled background; a second
  // call on the same rectangle would erase it.
  if (d.itemState & ODS_FOCUS) DrawFocusRect(d.hDC, &d.rcItem);
}

int compareColours(const COMPAREITEMSTRUCT& c) {
  int r = std::strcmp(nameOf(c.itemData1).c_str(), nameOf(c.itemData2).c_str());
  // strcmp promises a sign, not a size, so the result is reduced to the three answers the message
  // allows.
  return r < 0 ? -1 : r > 0 ? 1 : 0;
}

std::optional<LRESULT> ColourOwner::message(UINT msg, WPARAM wParam, LPARAM lParam) {
  std::string ctl = std::to_string(LOWORD(wParam));
  switch (msg) {
    case WM_MEASUREITEM: {
      auto* m = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
      // The cast makes an itemID of 0xFFFFFFFF read as -1 in the note.
      note_("measure:" + ctl + ":" + std::to_string(static_cast<int>(m->itemID)));
      m->itemHeight = 19;
      return TRUE;
    }
    case WM_COMPAREITEM: {
      // How often a control compares depends on its way of sorting, so the set lets one note
      // through per control ID.
      if (compared_.insert(LOWORD(wParam)).second) note_("compare:" + ctl);
      return compareColours(*reinterpret_cast<const COMPAREITEMSTRUCT*>(lParam));
    }
    case WM_DRAWITEM: {
      auto* d = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (d->itemAction != ODA_DRAWENTIRE)
        note_("draw:" + ctl + ":" + std::to_string(static_cast<int>(d->itemID)) + ":" + std::to_string(d->itemAction) +
              ":" + std::to_string(d->itemState & (ODS_SELECTED | ODS_FOCUS)));
      drawColour(*d);
      return TRUE;
    }
    default: return std::nullopt;
  }
}

void ColourOwner::fill(HWND parent) {
  for (HWND h = GetWindow(parent, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT)) {
    char cls[16] = "";
    GetClassNameA(h, cls, sizeof cls);
    DWORD style = static_cast<DWORD>(GetWindowLongA(h, GWL_STYLE));
    // The class name is checked first because the same style bit can mean something else in
    // another class.
    bool list = std::strcmp(cls, "ListBox") == 0 && (style & LBS_OWNERDRAWFIXED);
    bool combo = std::strcmp(cls, "ComboBox") == 0 && (style & CBS_OWNERDRAWFIXED);
    if (!list && !combo) continue;
    bool strings = style & (list ? LBS_HASSTRINGS : CBS_HASSTRINGS);
    UINT add = list ? LB_ADDSTRING : CB_ADDSTRING, setData = list ? LB_SETITEMDATA : CB_SETITEMDATA;
    for (const Colour& c : kColours) {
      if (!strings) {
        // Without strings, the value passed as the text becomes the item data itself.
        SendMessageA(h, add, 0, reinterpret_cast<LPARAM>(&c));
        continue;
      }
      // A sorting control chooses the place, so the data must go to the index the add returned.
      LRESULT at = SendMessageA(h, add, 0, reinterpret_cast<LPARAM>(c.name));
      SendMessageA(h, setData, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(&c));
    }
  }
}

}  // namespace vlm::user::test
