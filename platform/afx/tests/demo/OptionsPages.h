// The pages of the test program's options: the size and filling of new
// shapes, and their colour. Each keeps its values until applied to the
// document.
#pragma once

#include "ShapesDoc.h"

class CGeneralPage : public CPropertyPage {
 public:
  explicit CGeneralPage(CShapesDoc* pDoc);
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnApply() override;
  afx_msg void OnChanged();

  CShapesDoc* m_pDoc;
  int m_nSize;
  int m_bFilled;

  DECLARE_MESSAGE_MAP()
};

class CColourPage : public CPropertyPage {
 public:
  explicit CColourPage(CShapesDoc* pDoc);
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnApply() override;
  afx_msg void OnColour(UINT nID);

  CShapesDoc* m_pDoc;
  int m_nColour;

  DECLARE_MESSAGE_MAP()
};
