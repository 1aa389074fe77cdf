// The shapes document and its file: a count, then each shape's position,
// size, colour and filling.
#include "ShapesDoc.h"

#include "ShapesItem.h"
#include "resource.h"

IMPLEMENT_DYNCREATE(CShapesDoc, COleServerDoc)

BEGIN_MESSAGE_MAP(CShapesDoc, COleServerDoc)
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

void CShapesDoc::AddShapes(const std::vector<Shape>& shapes, int dx, int dy) {
  for (const Shape& s : shapes) {
    if (m_shapes.size() >= kMaxShapes) break;
    m_shapes.push_back(Shape{s.x + dx, s.y + dy, s.size, s.colour, s.filled});
  }
  SetModifiedFlag();
  UpdateAllViews(nullptr);
}

void CShapesDoc::RemoveShape(size_t index) {
  if (index >= m_shapes.size()) return;
  m_shapes.erase(m_shapes.begin() + static_cast<std::ptrdiff_t>(index));
  SetModifiedFlag();
  UpdateAllViews(nullptr);
}

COleServerItem* CShapesDoc::OnGetEmbeddedItem() { return new CShapesItem(this, m_shapes, TRUE); }

void CShapesDoc::Serialize(CArchive& ar) { SerializeShapes(ar, m_shapes); }

void CShapesDoc::SerializeShapes(CArchive& ar, std::vector<Shape>& shapes) {
  if (ar.IsStoring()) {
    ar << static_cast<WORD>(shapes.size());
    for (const Shape& s : shapes) ar << s.x << s.y << s.size << static_cast<BYTE>(s.colour) << s.filled;
    return;
  }
  WORD count = 0;
  ar >> count;
  if (count > kMaxShapes) AfxThrowArchiveException(CArchiveException::badIndex, ar.m_strFileName);
  shapes.resize(count);
  for (Shape& s : shapes) {
    BYTE colour = 0;
    ar >> s.x >> s.y >> s.size >> colour >> s.filled;
    s.colour = colour % 3;
  }
}
