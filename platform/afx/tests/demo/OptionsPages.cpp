// The options pages.
#include "OptionsPages.h"

#include "resource.h"

// Edits copies of the document's settings for new shapes and writes them back on apply. Each page
// takes its copies when constructed, a change to a control enables Apply through SetModified, and
// OnApply stores the members that DoDataExchange filled.
BEGIN_MESSAGE_MAP(CGeneralPage, CPropertyPage)
  ON_EN_CHANGE(IDC_SIZE, OnChanged)
  ON_BN_CLICKED(IDC_FILLED, OnChanged)
END_MESSAGE_MAP()

CGeneralPage::CGeneralPage(CShapesDoc* pDoc)
    : CPropertyPage(IDD_GENERAL_PAGE), m_pDoc(pDoc), m_nSize(pDoc->m_nSize), m_bFilled(pDoc->m_bFilled) {}

void CGeneralPage::DoDataExchange(CDataExchange* pDX) {
  CPropertyPage::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_SIZE, m_nSize);
  // Checks the control exchanged just before it, so it must directly follow the size's DDX: 9 is
  // refused, 10 and 200 pass.
  DDV_MinMaxInt(pDX, m_nSize, 10, 200);
  DDX_Check(pDX, IDC_FILLED, m_bFilled);
}

void CGeneralPage::OnChanged() { SetModified(TRUE); }

BOOL CGeneralPage::OnApply() {
  m_pDoc->m_nSize = m_nSize;
  m_pDoc->m_bFilled = m_bFilled;
  return CPropertyPage::OnApply();
}

BEGIN_MESSAGE_MAP(CColourPage, CPropertyPage)
  ON_CONTROL_RANGE(BN_CLICKED, IDC_RED, IDC_BLUE, OnColour)
END_MESSAGE_MAP()

CColourPage::CColourPage(CShapesDoc* pDoc) : CPropertyPage(IDD_COLOUR_PAGE), m_pDoc(pDoc), m_nColour(pDoc->m_nColour) {}

void CColourPage::DoDataExchange(CDataExchange* pDX) {
  CPropertyPage::DoDataExchange(pDX);
  DDX_Radio(pDX, IDC_RED, m_nColour);
}

void CColourPage::OnColour(UINT) { SetModified(TRUE); }

BOOL CColourPage::OnApply() {
  m_pDoc->m_nColour = m_nColour;
  return CPropertyPage::OnApply();
}
