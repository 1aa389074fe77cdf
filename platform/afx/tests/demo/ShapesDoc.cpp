// The shapes document and its file: a count, then each shape's position,
// size, colour and filling.
#include "ShapesDoc.h"

#include "resource.h"

IMPLEMENT_DYNCREATE(CShapesDoc, CDocument)

BEGIN_MESSAGE_MAP(CShapesDoc, CDocument)
  ON_COMMAND(ID_EDIT_ADD, OnEditAdd)
END_MESSAGE_MAP()

namespace {
// A page holds at most this many shapes: a file that says more is refused.
constexpr WORD kMaxShapes = 1000;
}  // namespace

void CShapesDoc::AddShape(int x, int y, int size) {
  if (m_shapes.size() >= kMaxShapes) return;
  m_shapes.push_back(Shape{x, y, size, m_nColour, m_bFilled});
  SetModifiedFlag();
  UpdateAllViews(nullptr);
}

void CShapesDoc::OnEditAdd() {
  // Each new shape a step down and right of the last.
  int n = GetCount() % 8;
  AddShape(50 + n * 60, -(50 + n * 60), m_nSize);
}

void CShapesDoc::ClearShapes() {
  if (m_shapes.empty()) return;
  m_shapes.clear();
  SetModifiedFlag();
  UpdateAllViews(nullptr);
}

void CShapesDoc::DeleteContents() { m_shapes.clear(); }

void CShapesDoc::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << static_cast<WORD>(m_shapes.size());
    for (const Shape& s : m_shapes) ar << s.x << s.y << s.size << static_cast<BYTE>(s.colour) << s.filled;
    return;
  }
  WORD count = 0;
  ar >> count;
  if (count > kMaxShapes) AfxThrowArchiveException(CArchiveException::badIndex, ar.m_strFileName);
  m_shapes.resize(count);
  for (Shape& s : m_shapes) {
    BYTE colour = 0;
    ar >> s.x >> s.y >> s.size >> colour >> s.filled;
    s.colour = colour % 3;
  }
}
