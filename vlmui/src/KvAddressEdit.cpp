// KvAddressEdit: the keys that mean something to an address entry become
// requests to it; the edit keeps every other key.
#include "vlmui/KvAddressEntry.h"

BEGIN_MESSAGE_MAP(KvAddressEdit, CEdit)
  ON_MESSAGE(WM_GETDLGCODE, OnGetDlgCode)
  ON_WM_KEYDOWN()
  ON_WM_CHAR()
  ON_CONTROL_REFLECT(EN_CHANGE, OnChange)
END_MESSAGE_MAP()

// All keys, characters and Tab: a dialog around the entry never takes them.
LRESULT KvAddressEdit::OnGetDlgCode(WPARAM, LPARAM) { return DLGC_WANTALLKEYS | DLGC_WANTCHARS | DLGC_WANTTAB; }

void KvAddressEdit::OnKeyDown(UINT nChar, UINT /*nRepCnt*/, UINT /*nFlags*/) {
  CWnd* pEntry = GetParent();
  switch (nChar) {
    case VK_TAB: {
      // A name that cannot be resolved keeps the focus here.
      BOOL bMove = GetWindowTextLength() == 0 || pEntry->SendMessage(WM_ADDRESSEDIT_RESOLVE) != 0;
      if (bMove) pEntry->SendMessage(WM_ADDRESSEDIT_NEXTFIELD, (::GetKeyState(VK_SHIFT) & 0x8000) ? 1 : 0);
      return;
    }
    case VK_RETURN:
      pEntry->SendMessage(WM_ADDRESSEDIT_RESOLVE);
      return;
    case VK_ESCAPE:
      pEntry->SendMessage(WM_ADDRESSEDIT_CANCEL);
      return;
    default:
      Default();
  }
}

// The characters of the keys taken above are not typed.
void KvAddressEdit::OnChar(UINT nChar, UINT /*nRepCnt*/, UINT /*nFlags*/) {
  if (nChar == '\t' || nChar == '\r' || nChar == '\n' || nChar == 0x1B) return;
  Default();
}

void KvAddressEdit::OnChange() { GetParent()->SendMessage(WM_ADDRESSEDIT_CHANGED); }
