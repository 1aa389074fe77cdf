// The test program's document: shapes on a page, in hundredths of an inch
// (y grows upwards, the page's top left at 0,0), and the size, filling and
// colour the next shape gets.
#pragma once

#include <vector>

#include "afx/afx.h"

struct Shape {
  int x;
  int y;
  int size;
  int colour;  // 0 red, 1 green, 2 blue
  BOOL filled;
};

class CShapesDoc : public CDocument {
  DECLARE_DYNCREATE(CShapesDoc)
 public:
  void AddShape(int x, int y, int size);
  int GetCount() const { return static_cast<int>(m_shapes.size()); }
  void ClearShapes();
  void DeleteContents() override;
  void Serialize(CArchive& ar) override;

  afx_msg void OnEditAdd();

  std::vector<Shape> m_shapes;
  int m_nSize = 50;
  BOOL m_bFilled = TRUE;
  int m_nColour = 2;

  DECLARE_MESSAGE_MAP()
};
