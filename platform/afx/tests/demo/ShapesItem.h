// A group of shapes as the clipboard and drags carry them, in the format
// "AfxDemo Shapes": the shapes' archive form, their positions relative to
// the group's top left, followed by the description of the group.
#pragma once

#include <vector>

#include "ShapesDoc.h"
#include "afx/afxole.h"

class CShapesItem : public COleServerItem {
 public:
  CShapesItem(CShapesDoc* pDoc, std::vector<Shape> shapes, BOOL bAutoDelete);

  static CLIPFORMAT Format();
  // The shapes a data object carries; FALSE when it carries none.
  static BOOL ReadShapes(COleDataObject* pData, std::vector<Shape>& shapes);

  void Serialize(CArchive& ar) override;
  BOOL OnDraw(CDC* pDC, CSize& rSize) override;
  BOOL OnGetExtent(DVASPECT nDrawAspect, CSize& rSize) override;
  COleDataSource* OnGetClipboardData(BOOL bIncludeLink, LPPOINT lpOffset, LPSIZE lpSize) override;

  std::vector<Shape> m_shapes;
};
