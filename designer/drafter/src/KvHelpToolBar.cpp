/*
 * Answers help hit tests on a toolbar: the message handler unpacks the point, and the search turns
 * the button or bar under it into a help context.
 */
#include "KvHelpToolBar.h"

#include "comctl/commctrl.h"

BEGIN_MESSAGE_MAP(KvHelpToolBar, CToolBar)
  ON_MESSAGE(WM_HELPHITTEST, OnHelpHitTest)
END_MESSAGE_MAP()

LRESULT KvHelpToolBar::helpHitTest(CPoint point) const {
  for (int i = 0; i < GetCount(); i++) {
    UINT id = GetItemID(i);
    if (id == ID_SEPARATOR) continue;
    RECT rect{};
    if (!::SendMessageA(m_hWnd, TB_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&rect))) continue;
    if (::PtInRect(&rect, point)) return kHelpBase + id;
  }
  RECT client{};
  ::GetClientRect(m_hWnd, &client);
  if (::PtInRect(&client, point)) return kHelpBase + ::GetDlgCtrlID(m_hWnd);
  return 0;
}

LRESULT KvHelpToolBar::OnHelpHitTest(WPARAM, LPARAM lParam) {
  // The casts keep negative coordinates: 0xFFFF becomes -1, not 65535.
  CPoint point(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
  return helpHitTest(point);
}
