// The standard icons and cursors, drawn here: icons at 32 by 32 with this
// library's own drawing calls, cursors from small pictures. The size and
// move cursors share the arrow's picture; a display that has shapes of its
// own tells them apart by their numbers.
#include <cstring>
#include <map>
#include <mutex>

#include "IconLoader.h"
#include "ImageImpl.h"

namespace vlm::gdi {

namespace {

constexpr int kIconSide = 32;
// Must equal the brush colour drawnIcon clears with. Red and blue are both 255, so the value reads
// the same in either byte order.
constexpr uint32_t kKey = 0xFF00FF;  // no icon draws in this colour

// '#' black, '.' white, ' ' see-through.
const char* const kArrow[] = {
    "#          ", "##         ", "#.#        ", "#..#       ", "#...#      ", "#....#     ", "#.....#    ",
    "#......#   ", "#.......#  ", "#........# ", "#.....#####", "#..#..#    ", "#.# #..#   ", "##  #..#   ",
    "#    #..#  ", "     #..#  ", "      ##   "};
const char* const kBeam[] = {"### ###", "   #   ", "   #   ", "   #   ", "   #   ", "   #   ", "   #   ", "   #   ",
                             "   #   ", "   #   ", "   #   ", "   #   ", "   #   ", "   #   ", "   #   ", "### ###"};
const char* const kHourglass[] = {"###########", "#.........#", " #.......# ", " #.#.#.#.# ", "  #.#.#.#  ",
                                  "   #.#.#   ", "    #.#    ", "    #.#    ", "   #...#   ", "  #..#..#  ",
                                  " #...#...# ", " #..#.#..# ", "#..#.#.#..#", "###########"};
const char* const kCross[] = {"       #       ", "       #       ", "       #       ", "       #       ",
                              "       #       ", "       #       ", "               ", "######   ######",
                              "               ", "       #       ", "       #       ", "       #       ",
                              "       #       ", "       #       ", "       #       "};

// Copies a picture into the top-left corner of a square, see-through cursor. The rows must number
// no more than `side` and be no longer than it, as the position isn't checked against the buffers.
template <size_t N>
std::shared_ptr<Icon> cursorFrom(const char* const (&rows)[N], int hotX, int hotY, int side = 32) {
  auto icon = std::make_shared<Icon>();
  icon->isIcon = false;
  icon->width = icon->height = side;
  icon->colour.assign(size_t(side) * side, 0);
  // In the mask 1 is see-through and 0 is drawn, so what lies outside the picture stays
  // see-through.
  icon->mask.assign(size_t(side) * side, 1);
  for (size_t y = 0; y < N; ++y)
    for (size_t x = 0; rows[y][x]; ++x) {
      char c = rows[y][x];
      if (c == ' ') continue;
      // Rows follow one another: column 3 of row 2 is at 2 * 32 + 3 = 67.
      size_t at = y * size_t(side) + x;
      icon->mask[at] = 0;
      icon->colour[at] = c == '.' ? 0xFFFFFF : 0;
    }
  icon->hotX = hotX, icon->hotY = hotY;
  // Marks an object handed out again and again by standardCursor, not made for one caller.
  icon->shared = true;
  return icon;
}

// An icon drawn by `draw` on a memory context; what it leaves in the key
// colour is see-through.
template <class Draw>
std::shared_ptr<Icon> drawnIcon(Draw draw) {
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateCompatibleBitmap(dc, kIconSide, kIconSide);
  HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
  HBRUSH key = CreateSolidBrush(RGB(255, 0, 255));
  RECT all = {0, 0, kIconSide, kIconSide};
  // Clears the bitmap to the key colour before drawing, so that untouched pixels can be told apart
  // afterwards.
  FillRect(dc, &all, key);
  DeleteObject(key);
  draw(dc);
  auto icon = std::make_shared<Icon>();
  icon->width = icon->height = kIconSide;
  auto b = ObjectTable::get<Bitmap>(bitmap);
  for (int y = 0; y < kIconSide; ++y)
    for (int x = 0; x < kIconSide; ++x) {
      uint32_t v = b->image->pixel(x, y);
      // Pushed row by row, the same order cursorFrom uses. A see-through pixel gets colour 0 so
      // that no trace of the key colour is left in the icon.
      icon->mask.push_back(v == kKey ? 1 : 0);
      icon->colour.push_back(v == kKey ? 0 : v);
    }
  icon->shared = true;
  // The bitmap has to leave the context before it is deleted, and the context goes last. The icon
  // holds its own copy of the pixels by now.
  SelectObject(dc, oldBitmap);
  DeleteObject(bitmap);
  DeleteDC(dc);
  return icon;
}

// A filled circle with a character in it.
std::shared_ptr<Icon> badge(COLORREF fill, COLORREF ink, const char* mark) {
  return drawnIcon([&](HDC dc) {
    HBRUSH brush = CreateSolidBrush(fill);
    HGDIOBJ oldBrush = SelectObject(dc, brush);
    // The box runs from 1 to 31, which leaves a one-pixel see-through margin in the 32-pixel icon;
    // the outline comes from the context's default pen.
    Ellipse(dc, 1, 1, 31, 31);
    SelectObject(dc, oldBrush);
    DeleteObject(brush);
    // A negative height asks for the size of the characters themselves, 22 units, without the
    // internal leading.
    HFONT font = CreateFontA(-22, 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
    HGDIOBJ oldFont = SelectObject(dc, font);
    // Otherwise the text's background would paint a box over the circle.
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, ink);
    RECT r = {1, 1, 31, 31};
    // Centred in the circle's own box. DT_VCENTER takes effect only together with DT_SINGLELINE,
    // and -1 has the length taken from the terminator.
    DrawTextA(dc, mark, -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(dc, oldFont);
    DeleteObject(font);
  });
}

}  // namespace

std::shared_ptr<Icon> standardIcon(int id) {
  static std::mutex mu;
  static std::shared_ptr<Icon> icons[5];
  if (id < 32512 || id > 32516) return nullptr;
  // Held while the icon is drawn, so two threads can't build the same one. The mutex isn't
  // recursive: drawing code run from here mustn't ask for a standard icon.
  std::lock_guard lock(mu);
  // 32512 to 32516 map to slots 0 to 4; 32514, the question mark, is slot 2. A slot is filled on
  // first use and kept.
  auto& slot = icons[id - 32512];
  if (slot) return slot;
  switch (id) {
    case 32512:  // the application: a window with a caption
      slot = drawnIcon([](HDC dc) {
        Rectangle(dc, 2, 4, 30, 28);
        // Lies just inside the window's one-pixel border, which occupies columns 2 and 29 and row
        // 4.
        RECT caption = {3, 5, 29, 10};
        // A system colour number plus one stands in for a brush handle, so there is no brush to
        // delete.
        FillRect(dc, &caption, reinterpret_cast<HBRUSH>(COLOR_ACTIVECAPTION + 1));
      });
      break;
    case 32513: slot = badge(RGB(255, 0, 0), RGB(255, 255, 255), "X"); break;
    case 32514: slot = badge(RGB(255, 255, 255), RGB(0, 0, 128), "?"); break;
    case 32515: slot = badge(RGB(255, 255, 0), RGB(0, 0, 0), "!"); break;
    default: slot = badge(RGB(255, 255, 255), RGB(0, 0, 255), "i"); break;
  }
  return slot;
}

std::shared_ptr<Icon> standardCursor(int id) {
  static std::mutex mu;
  // Allocated once and not freed, so the cursors remain usable while other static objects are
  // being destroyed at exit.
  static std::map<int, std::shared_ptr<Icon>>* cursors = new std::map<int, std::shared_ptr<Icon>>;
  bool known = (id >= 32512 && id <= 32516) || (id >= 32642 && id <= 32651);
  // Unknown numbers leave before the map is indexed, which would add an empty entry for them.
  if (!known) return nullptr;
  std::lock_guard lock(mu);
  // Each number has its own entry, so cursors that share the arrow's picture are still separate
  // objects.
  auto& slot = (*cursors)[id];
  if (slot) return slot;
  switch (id) {
    // The hot spots sit on the pictures' middles: column 3 is the beam's stem, and (7, 7) is the
    // gap at the centre of the 15 by 15 cross, which leaves the pixel pointed at visible. The
    // arrow's is its tip.
    case 32513: slot = cursorFrom(kBeam, 3, 8); break;
    case 32514: slot = cursorFrom(kHourglass, 5, 7); break;
    case 32515: slot = cursorFrom(kCross, 7, 7); break;
    default: slot = cursorFrom(kArrow, 0, 0); break;
  }
  return slot;
}

}  // namespace vlm::gdi
