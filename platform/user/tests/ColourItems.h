// The owner-drawn items of the list and combo box tests: colours, whose
// item data is a pointer to a name and an RGB value; drawn as a swatch and
// the name, sorted by name.
#pragma once

#include <functional>
#include <optional>
#include <set>
#include <string>

#include "user/winuser.h"

namespace vlm::user::test {

struct Colour {
  const char* name;
  COLORREF rgb;
};
extern const Colour kColours[8];

std::string nameOf(ULONG_PTR data);
// WM_DRAWITEM: the swatch and the name, highlighted when selected, the
// focus rectangle; item -1 (an empty list or field) only its focus.
void drawColour(const DRAWITEMSTRUCT& d);
// WM_COMPAREITEM: -1, 0 or 1 by the names' bytes.
int compareColours(const COMPAREITEMSTRUCT& c);

// A window procedure's answers for the owner-drawn colour controls among
// its children, telling a test what it was asked: "measure:ID:ITEM",
// "compare:ID" (the first time a control compares), and
// "draw:ID:ITEM:ACTION:STATE" for the selection and focus drawing.
class ColourOwner {
 public:
  explicit ColourOwner(std::function<void(const std::string&)> note) : note_(std::move(note)) {}
  // The answer to WM_MEASUREITEM (19 pixels), WM_COMPAREITEM or
  // WM_DRAWITEM; nothing for other messages.
  std::optional<LRESULT> message(UINT msg, WPARAM wParam, LPARAM lParam);
  // Fills every owner-drawn list and combo box among the children with
  // the colours (with their names as strings where the control keeps them).
  static void fill(HWND parent);

 private:
  std::function<void(const std::string&)> note_;
  std::set<UINT> compared_;
};

}  // namespace vlm::user::test
