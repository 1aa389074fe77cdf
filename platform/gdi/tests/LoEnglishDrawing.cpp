#include "LoEnglishDrawing.h"

#include <initializer_list>

namespace vlm::gdi::test {

void drawLoEnglishPens(HDC dc) {
  RECT all = {0, 0, kLoEnglishWidth, kLoEnglishHeight};
  FillRect(dc, &all, reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1));
  SetMapMode(dc, MM_LOENGLISH);
  // The origin a little in from the top-left corner; y grows upwards, so
  // the drawing lies below the x axis, at negative y.
  SetViewportOrgEx(dc, 10, 10, nullptr);

  // One row per pen style, one pixel wide, over a grey band so the opaque
  // gaps show; then the same styles with transparent gaps.
  RECT band = {0, -10, 150, -130};
  FillRect(dc, &band, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
  const int styles[] = {PS_SOLID, PS_DASH, PS_DOT, PS_DASHDOT, PS_DASHDOTDOT};
  for (int mode : {OPAQUE, TRANSPARENT}) {
    SetBkMode(dc, mode);
    for (int i = 0; i < 5; ++i) {
      HPEN pen = CreatePen(styles[i], 1, RGB(0, 0, 160));
      HGDIOBJ old = SelectObject(dc, pen);
      int y = -20 - i * 20 - (mode == TRANSPARENT ? 10 : 0);
      MoveToEx(dc, 5, y, nullptr);
      LineTo(dc, 145, y);
      SelectObject(dc, old);
      DeleteObject(pen);
    }
  }
  SetBkMode(dc, OPAQUE);

  // Wide pens: 5 and 10 hundredths of an inch, a diagonal and a rectangle.
  HPEN wide = CreatePen(PS_SOLID, 5, RGB(200, 0, 0));
  HGDIOBJ oldPen = SelectObject(dc, wide);
  MoveToEx(dc, 170, -15, nullptr);
  LineTo(dc, 300, -60);
  HPEN wider = CreatePen(PS_SOLID, 10, RGB(0, 128, 0));
  SelectObject(dc, wider);
  HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
  Rectangle(dc, 180, -80, 300, -140);
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);
  DeleteObject(wide);
  DeleteObject(wider);

  // A filled polygon, an ellipse and a line of text.
  HBRUSH yellow = CreateSolidBrush(RGB(255, 230, 0));
  oldBrush = SelectObject(dc, yellow);
  POINT star[] = {{30, -150}, {60, -230}, {0, -180}, {70, -180}, {10, -230}};
  SetPolyFillMode(dc, ALTERNATE);
  Polygon(dc, star, 5);
  Ellipse(dc, 90, -150, 160, -230);
  SelectObject(dc, oldBrush);
  DeleteObject(yellow);
  HFONT font = CreateFontA(-14, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "MS Sans Serif");
  HGDIOBJ oldFont = SelectObject(dc, font);
  SetBkMode(dc, TRANSPARENT);
  TextOutA(dc, 175, -150, "MM_LOENGLISH", 12);
  SelectObject(dc, oldFont);
  DeleteObject(font);

  // Rubber bands in R2_NOT across everything: a rectangle outline and a
  // line, each inverting what lies under it.
  SetROP2(dc, R2_NOT);
  oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
  Rectangle(dc, 120, -40, 250, -200);
  MoveToEx(dc, 0, -240, nullptr);
  LineTo(dc, 320, 0);
  SelectObject(dc, oldBrush);
}

}  // namespace vlm::gdi::test
