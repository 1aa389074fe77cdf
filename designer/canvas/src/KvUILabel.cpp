/*
 * Shows a node's caption in a small dialog window and lets the user rename it in place. A static
 * control displays the text, and an edit control takes its place between beginEdit and endEdit.
 * Changes of text end in reposition, which measures the text, gets a rectangle from
 * KvLabelPlacement and resizes the visible control together with the dialog. Left clicks that do
 * not start a rename are sent on to the node, as are right clicks. For printing, the text is drawn
 * straight onto the given DC.
 */
#include "canvas/KvUILabel.h"

#include <cstdlib>

#include "canvas/KvCanvasState.h"
#include "canvas/KvCanvasView.h"
#include "canvas/KvLabelPlacement.h"
#include "canvas/KvServerDoc.h"
#include "canvas/KvUIWflNode.h"
#include "xebase/foundation/KvUtil.h"

IMPLEMENT_SERIAL(KvUILabel, CDialog, 0)

namespace {
// The edit control of the label being renamed, shared by all labels: beginEdit sets it, endEdit
// and the destructor clear it.
CEdit* g_editedControl = nullptr;
}

BEGIN_MESSAGE_MAP(KvUILabel, CDialog)
  ON_WM_CTLCOLOR()
  ON_WM_LBUTTONDOWN()
  ON_WM_RBUTTONDOWN()
  ON_EN_UPDATE(KvUILabel::IDC_EDIT, OnEditUpdate)
  ON_EN_KILLFOCUS(KvUILabel::IDC_EDIT, OnEditKillFocus)
  ON_MESSAGE(WM_HELPHITTEST, OnHelpHitTest)
END_MESSAGE_MAP()

KvUILabel::KvUILabel() = default;

KvUILabel::KvUILabel(CWnd* parent, KvUIWflNode* node, const CString& text, int placement)
    : m_node(node), m_text(text), m_placement(placement) {
  // Create runs OnInitDialog before it returns, so node, text and placement must already be set.
  // The layout done there shows the window, which is why it is hidden again afterwards.
  Create(IDD, parent);
  ShowWindow(SW_HIDE);
}

KvUILabel::~KvUILabel() {
  // Compared first, so that destroying one label leaves a rename running in another label
  // registered.
  if (g_editedControl == &m_edit) g_editedControl = nullptr;
  delete m_highlightBrush;
  if (GetSafeHwnd()) DestroyWindow();
}

CEdit* KvUILabel::editedControl() { return g_editedControl; }

void KvUILabel::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_EDIT, m_edit);
  DDX_Control(pDX, IDC_TEXT, m_static);
}

BOOL KvUILabel::OnInitDialog() {
  CDialog::OnInitDialog();
  UpdateData(FALSE);
  applyFont();
  m_static.ShowWindow(SW_SHOW);
  m_edit.ShowWindow(SW_HIDE);
  if (m_node) setText(m_text, m_placement);
  return TRUE;
}

void KvUILabel::applyFont() {
  if (!m_fontCreated) m_fontCreated = createFont(this, &m_font);
  // A zero handle makes the control fall back to the system font.
  m_static.SendMessage(WM_SETFONT, m_fontCreated ? reinterpret_cast<WPARAM>(m_font.GetSafeHandle()) : 0);
  m_edit.SendMessage(WM_SETFONT, m_fontCreated ? reinterpret_cast<WPARAM>(m_font.GetSafeHandle()) : 0);
}

void KvUILabel::setText(const CString& text, int placement) {
  m_placement = placement;
  setText(text);
}

void KvUILabel::setText(const CString& text) {
  m_text = text;
  if (m_static.GetSafeHwnd()) m_static.SetWindowText(m_text);
  reposition();
}

CSize KvUILabel::getTextExtent(const CString& text) {
  // The font never changes once applied: a text measured before (its own or
  // "W") is not measured again.
  for (int i = 0; i < 2; ++i)
    if (m_fontCreated && m_measuredSize[i].cx > 0 && m_measuredText[i] == text) return m_measuredSize[i];
  CSize size = measure(text);
  // "W" has a slot of its own, so measuring it during a rename does not push out the label's own
  // text. An empty text has width 0, fails the cx > 0 test above and is measured anew each time.
  int slot = text == "W" ? 1 : 0;
  m_measuredText[slot] = text;
  m_measuredSize[slot] = size;
  return size;
}

CSize KvUILabel::measure(const CString& text) {
  CClientDC dc(this);
  CFont* old = m_fontCreated ? dc.SelectObject(&m_font) : nullptr;
  CSize size = dc.GetTextExtent(text, text.GetLength());
  if (old) dc.SelectObject(old);
  return size;
}

// Works in client coordinates of the parent window. Without a node window the rectangle is worked
// out from an empty one at the origin.
CRect KvUILabel::getLabelRect(int placement) {
  CRect node(0, 0, 0, 0);
  if (m_node && m_node->GetSafeHwnd() && GetParent()) {
    m_node->GetWindowRect(&node);
    GetParent()->ScreenToClient(&node);
  }
  // An empty label on the right is measured as "W", so it is laid out with the width of one letter
  // instead of none.
  CString measured = placement == KvLabelPlacement::RIGHT && m_text.IsEmpty() ? CString("W") : m_text;
  return KvLabelPlacement::labelRect(placement, node, getTextExtent(measured));
}

// Lays out the control that is visible at this moment, so callers must switch static and edit
// before calling it. It ends by showing the window, which also brings back a label that was
// hidden.
void KvUILabel::reposition() {
  if (!GetSafeHwnd()) return;
  CRect rect = getLabelRect();
  BOOL editVisible = m_edit.GetSafeHwnd() && m_edit.IsWindowVisible();
  if (editVisible) rect = KvLabelPlacement::editingRect(rect, getTextExtent("W"), m_text.IsEmpty());
  CWnd& control = editVisible ? static_cast<CWnd&>(m_edit) : static_cast<CWnd&>(m_static);
  if (control.GetSafeHwnd()) control.MoveWindow(0, 0, rect.Width(), rect.Height(), TRUE);
  MoveWindow(&rect, TRUE);
  if (control.GetSafeHwnd()) control.Invalidate();
  ShowWindow(SW_SHOW);
}

void KvUILabel::beginEdit() {
  if (m_editing || !m_editable) return;
  m_static.ShowWindow(SW_HIDE);
  m_edit.SetWindowText(m_text);
  m_edit.ShowWindow(SW_SHOW);
  // Must follow the two ShowWindow calls: reposition takes the editing rectangle only if the edit
  // control is already visible.
  reposition();
  m_edit.SetFocus();
  m_edit.SetSel(0, 0xFFFF);
  m_editing = TRUE;
  g_editedControl = &m_edit;
}

// Ends a rename on Enter or on loss of focus. Once m_editing is cleared, a further call returns at
// once.
void KvUILabel::endEdit() {
  if (!m_editing) return;
  CString text;
  m_edit.GetWindowText(text);
  m_edit.ShowWindow(SW_HIDE);
  m_static.ShowWindow(SW_SHOW);
  m_editing = FALSE;
  g_editedControl = nullptr;
  if (m_node) {
    if (text != m_node->getLabelText()) {
      setText(text);
      m_node->setLabel(text, m_placement);
      m_node->onLabelChanged();
    } else {
      reposition();
    }
  }
}

// Keeps m_text equal to what is typed, because reposition measures m_text; the label thus changes
// its size with each edit.
void KvUILabel::OnEditUpdate() {
  CString text;
  m_edit.GetWindowText(text);
  if (text != m_text) {
    m_text = text;
    reposition();
  }
}

void KvUILabel::OnEditKillFocus() { endEdit(); }

BOOL KvUILabel::PreTranslateMessage(MSG* pMsg) {
  if (m_editing) {
    // Enter arrives here as a character. Returning TRUE marks it as handled, so it is not
    // dispatched to the edit control as well.
    if ((pMsg->message == WM_CHAR && pMsg->wParam == VK_RETURN) || pMsg->message == WM_KILLFOCUS) {
      endEdit();
      return TRUE;
    }
    // Delete edits the text; it never reaches the designer's delete command.
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_DELETE && pMsg->hwnd == m_edit.GetSafeHwnd()) {
      m_edit.SendMessage(WM_KEYDOWN, pMsg->wParam, pMsg->lParam);
      return TRUE;
    }
  }
  return CDialog::PreTranslateMessage(pMsg);
}

HBRUSH KvUILabel::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
  HBRUSH brush = CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
  // While the static is hidden for a rename, the default colours stay in force.
  if (!m_node || !m_static.GetSafeHwnd() || !m_static.IsWindowVisible()) return brush;
  CWnd* parent = GetParent();
  if (m_node->isSelected() && parent && KvCanvasState::get().activePane == parent) {
    // The system colours are read at the first highlight and kept with the brush, which the
    // destructor deletes.
    if (m_highlightBrush == nullptr) {
      m_highlightColour = GetSysColor(COLOR_HIGHLIGHT);
      m_highlightTextColour = GetSysColor(COLOR_HIGHLIGHTTEXT);
      m_highlightBrush = new CBrush(m_highlightColour);
    }
    pDC->SetBkColor(m_highlightColour);
    pDC->SetTextColor(m_highlightTextColour);
    return static_cast<HBRUSH>(m_highlightBrush->GetSafeHandle());
  }
  if (parent && parent->IsKindOf(RUNTIME_CLASS(KvCanvasView))) {
    auto* canvas = static_cast<KvCanvasView*>(parent);
    pDC->SetBkColor(canvas->getBackgroundColor());
    return canvas->getBackgroundBrush();
  }
  return brush;
}

// Converts the point through screen coordinates. With the label at screen (100,140) and the node
// at (90,100), a click at (5,3) becomes (105,143) and then (15,43) in the node.
void KvUILabel::forwardToNode(UINT message, UINT nFlags, CPoint point) {
  if (!m_node || !m_node->GetSafeHwnd()) return;
  ClientToScreen(&point);
  m_node->ScreenToClient(&point);
  m_node->SendMessage(message, nFlags, MAKELPARAM(point.x, point.y));
}

void KvUILabel::OnLButtonDown(UINT nFlags, CPoint point) {
  CDialog::OnLButtonDown(nFlags, point);
  // A click on the label of a selected node starts renaming.
  if (m_editable && m_node && m_node->isSelected() && !(nFlags & (MK_SHIFT | MK_CONTROL))) {
    if (KvServerDoc* doc = m_node->getDocument()) doc->selectOnly(m_node);
    beginEdit();
    return;
  }
  forwardToNode(WM_LBUTTONDOWN, nFlags, point);
}

void KvUILabel::OnRButtonDown(UINT nFlags, CPoint point) {
  // Set before forwarding, so that it is in place while the node handles the click.
  KvCanvasState::get().pendingHelpId = HELP_ID;
  forwardToNode(WM_RBUTTONDOWN, nFlags, point);
}

LRESULT KvUILabel::OnHelpHitTest(WPARAM, LPARAM) { return HELP_ID; }

// Assumes that y grows upwards. A text of 80 by 20 at (10,100) gives left 10, top 110, right 190,
// bottom 80. With draw FALSE it just measures.
CRect KvUILabel::drawForPrint(CDC* dc, int x, int y, BOOL draw) {
  CSize extent = dc->GetTextExtent(m_text, m_text.GetLength());
  CRect out(x, y + extent.cy / 2, x + extent.cx + 100, y - extent.cy);
  if (draw) {
    dc->SetBkColor(RGB(255, 255, 255));
    dc->DrawText(m_text, m_text.GetLength(), &out, 0);
  }
  return out;
}

void KvUILabel::printInPlace(CDC* dc) {
  CWnd* canvas = GetParent();
  if (canvas && canvas->IsKindOf(RUNTIME_CLASS(KvUIWflNode))) canvas = canvas->GetParent();
  if (!canvas || !canvas->IsKindOf(RUNTIME_CLASS(CView))) return;
  CClientDC canvasDC(canvas);
  static_cast<CView*>(canvas)->OnPrepareDC(&canvasDC);
  CRect rect;
  GetClientRect(&rect);
  MapWindowPoints(canvas, &rect);
  CSize extent = dc->GetTextExtent(m_text, m_text.GetLength());
  canvasDC.LPtoDP(&extent);
  extent.cx = std::abs(extent.cx);
  extent.cy = std::abs(extent.cy);
  // Resizes around the centre, in pixels. With a width of 40 and a text of 51, each side moves out
  // by (51-40+1)/2 = 6, giving 52; a narrower text shrinks the rectangle.
  rect.InflateRect((extent.cx - rect.Width() + 1) / 2, (extent.cy - rect.Height() + 1) / 2);
  canvasDC.DPtoLP(&rect);
  dc->SetBkColor(RGB(255, 255, 255));
  dc->DrawText(m_text, m_text.GetLength(), &rect, DT_CENTER);
}

void KvUILabel::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << m_text << static_cast<WORD>(m_placement);
  } else {
    WORD placement;
    ar >> m_text >> placement;
    // The cast through short keeps negative values: -1 is stored as 65535 and comes back as -1.
    m_placement = static_cast<short>(placement);
  }
}
