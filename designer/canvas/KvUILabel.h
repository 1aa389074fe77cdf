// A node's name beside it: a modeless child dialog (template 11205 of the
// language library), sibling of its node, showing the text in a static
// control and renaming the step in place with an edit control. It sits
// below (placement 0) or right of (1) its node, shows the node's selection
// in highlight colours while its parent is the active pane, and passes
// presses on to its node.
#pragma once

#include "afx/afx.h"
#include "afx/afxctl.h"
#include "afx/afxdlgs.h"
#include "afx/afxgdi.h"

class KvUIWflNode;

class KvUILabel : public CDialog {
  DECLARE_SERIAL(KvUILabel)

 public:
  static constexpr UINT IDD = 11205;
  static constexpr UINT IDC_EDIT = 11421;
  static constexpr UINT IDC_TEXT = 11434;
  static constexpr DWORD HELP_ID = 111419;

  // For the archive.
  KvUILabel();
  // Creates the dialog, hidden, as a child of the parent.
  KvUILabel(CWnd* parent, KvUIWflNode* node, const CString& text, int placement);
  ~KvUILabel() override;

  // The edit control of the label being renamed, or null.
  static CEdit* editedControl();

  const CString& getText() const { return m_text; }
  int getPlacement() const { return m_placement; }
  BOOL isEditing() const { return m_editing; }
  BOOL isEditable() const { return m_editable; }
  void setEditable(BOOL editable) { m_editable = editable; }

  void setText(const CString& text, int placement);
  void setText(const CString& text);
  // Parent client pixels.
  CRect getLabelRect(int placement);
  CRect getLabelRect() { return getLabelRect(m_placement); }
  void reposition();
  CSize getTextExtent(const CString& text);
  void applyFont();
  void beginEdit();
  void endEdit();

  // The report's form: left at x, centred on y (logical units, y up); the
  // rectangle the text takes.
  CRect drawForPrint(CDC* dc, int x, int y, BOOL draw);
  virtual void printInPlace(CDC* dc);

  // The text, then the placement as 16 bits.
  void Serialize(CArchive& ar) override;
  BOOL OnInitDialog() override;
  BOOL PreTranslateMessage(MSG* pMsg) override;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnEditUpdate();
  afx_msg void OnEditKillFocus();
  afx_msg LRESULT OnHelpHitTest(WPARAM, LPARAM);

 private:
  CSize measure(const CString& text);
  // The press, in the node's client coordinates, to the node.
  void forwardToNode(UINT message, UINT nFlags, CPoint point);

  KvUIWflNode* m_node = nullptr;
  BOOL m_editing = FALSE;
  BOOL m_editable = TRUE;
  CString m_text;
  int m_placement = 0;
  CBrush* m_highlightBrush = nullptr;
  COLORREF m_highlightColour = 0;
  COLORREF m_highlightTextColour = 0;
  BOOL m_fontCreated = FALSE;
  CFont m_font;
  // The texts measured last in the label font, with their sizes.
  CString m_measuredText[2];
  CSize m_measuredSize[2];
  CEdit m_edit;
  CStatic m_static;

  DECLARE_MESSAGE_MAP()
};
