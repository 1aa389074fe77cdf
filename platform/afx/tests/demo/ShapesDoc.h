// The test program's document: shapes on a page, in hundredths of an inch
// (y grows upwards, the page's top left at 0,0), and the size, filling and
// colour the next shape gets.
#pragma once

#include <vector>

#include "afx/afxole.h"

struct Shape {
  int x;
  int y;
  int size;
  int colour;  // 0 red, 1 green, 2 blue
  BOOL filled;
};

// The document hands its shapes to the clipboard and to drags as a server
// document's items.
class CShapesDoc : public COleServerDoc {
  DECLARE_DYNCREATE(CShapesDoc)
 public:
  void AddShape(int x, int y, int size);
  // Shapes from elsewhere, moved by (dx, dy), each with its own colour.
  void AddShapes(const std::vector<Shape>& shapes, int dx, int dy);
  void RemoveShape(size_t index);
  // The shapes' archive form: a count, then each shape.
  static void SerializeShapes(CArchive& ar, std::vector<Shape>& shapes);
  COleServerItem* OnGetEmbeddedItem() override;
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
