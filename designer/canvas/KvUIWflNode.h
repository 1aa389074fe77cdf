// Canvas nodes: child windows of a canvas (or of the address-book strip)
// showing a picture (the kit's bitmap control) with a label window beside
// it. KvServerNode knows its document; KvUIWflNode adds the picture, the
// label, the selection, the position in logical units and the extent (the
// node and its label, y up), and the drag outlines.
#pragma once

#include "afx/afx.h"
#include "afx/afxwnd.h"
#include "vlmui/KvBmpCtrl.h"

class KvServerDoc;
class KvUILabel;
class CPtrArray;

class KvServerNode : public CWnd {
  DECLARE_DYNAMIC(KvServerNode)

 public:
  // Without a document: the main window's active document when it is a
  // graph document.
  explicit KvServerNode(KvServerDoc* document = nullptr);
  KvServerDoc* getDocument() const { return m_document; }

 protected:
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);

  KvServerDoc* m_document;

  DECLARE_MESSAGE_MAP()
};

class KvUIWflNode : public KvServerNode {
  DECLARE_SERIAL(KvUIWflNode)

 public:
  static constexpr UINT IDB_USER_STEP = 11012;

  explicit KvUIWflNode(KvServerDoc* document = nullptr);
  // Deletes the label and destroys the window.
  ~KvUIWflNode() override;

  // The window at `point` (parent client pixels) with its picture and its
  // label: the node of an address-book entry, or the common steps of a
  // step node's construction.
  BOOL createNode(CWnd* parent, CPoint point, UINT defaultBitmapId, const CString& bitmapDir,
                  const CString& bitmapFile, const CString& labelText, int placement);

  BOOL isSelected() const { return m_selected; }
  virtual void select();
  virtual void deselect();
  void setLabelEditable(BOOL editable);
  KvBmpCtrl& getBitmapCtrl() { return m_bitmap; }
  UINT getDefaultBitmapId() const { return m_defaultBitmapId; }

  virtual void setBitmapDir(const CString& directory);
  virtual void setBitmapFile(const CString& file);
  virtual CString getLabelText();
  virtual void setLabel(const CString& text, int placement);
  virtual KvUILabel* getLabel() { return m_label; }
  virtual int getX() { return m_x; }
  virtual void setX(int x) { m_x = x; }
  virtual int getY() { return m_y; }
  virtual void setY(int y) { m_y = y; }
  // Moves the node's top-left to the point (parent client pixels); a label
  // never passes the document's left edge.
  virtual void moveTo(CPoint point);
  virtual void setIconSize(int pixels);
  virtual void invalidate(BOOL erase);
  virtual CRect getExtent() { return m_extent; }
  virtual void recalcExtent();
  virtual void hide(BOOL hide);
  virtual void draw(CDC* dc);
  // The node's outline, then its label's (placed below), in logical units
  // when a DC is given; the union is answered in `bounds`.
  virtual void getDragRects(CDC* dc, CPtrArray& rects, CRect& bounds);
  virtual CRect printAt(CDC* dc, int x, int y, BOOL draw);
  virtual void printNode(CDC* dc);
  virtual void onHook(int);
  virtual void onLabelChanged();
  virtual void refreshBitmap();
  virtual void fitToBitmap();
  virtual void getBitmapWindowRect(RECT* rect);

  void Serialize(CArchive& ar) override;

 protected:
  // A rectangle or point of the parent's client pixels in logical units
  // (the parent canvas's mapping; none for another parent).
  void toLogical(CRect& rect);
  void toLogical(CPoint& point);
  CRect rectInParent();

  afx_msg void OnPaint();
  afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);

  KvBmpCtrl m_bitmap;
  KvUILabel* m_label = nullptr;
  BOOL m_selected = FALSE;
  int m_x = 0;
  int m_y = 0;
  CRect m_extent;
  UINT m_defaultBitmapId = IDB_USER_STEP;

  DECLARE_MESSAGE_MAP()
};
