// Pictures compared pixel for pixel with the golden PNGs in data/: a
// drawing in MM_LOENGLISH (y up) with every pen style, wide pens, shapes,
// text and R2_NOT rubber bands.
#include <gtest/gtest.h>

#include "LoEnglishDrawing.h"
#include "TestCanvas.h"

using namespace vlm::gdi::test;

TEST(GdiGolden, LoEnglishPenStylesAndNot) {
  TestCanvas canvas(kLoEnglishWidth, kLoEnglishHeight);
  HDC dc = canvas.dc();
  drawLoEnglishPens(dc);
  EXPECT_EQ(GetMapMode(dc), MM_LOENGLISH);
  int differences = vlm::gdi::test::differencesFromGolden(canvas.image(), "loenglish_pens.png");
  EXPECT_EQ(differences, 0) << "see " << vlm::gdi::test::goldenPath("loenglish_pens.png");
  if (differences != 0) canvas.image().writePng(::testing::TempDir() + "loenglish_pens.actual.png");
}
