// A dialog's controls by id: their texts, numbers and check states.
#include <cerrno>
#include <cstdlib>
#include <string>

#include "dialogs/DialogState.h"
#include "link/Errors.h"

using namespace vlm::user;

// Searches direct children only, in z-order, so the first of several controls with one id wins.
// Ids compare as 16 bits, as createControls stores them: -1 finds a control with id 65535.
HWND WINAPI GetDlgItem(HWND hDlg, int nIDDlgItem) {
  for (HWND h = GetWindow(hDlg, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT))
    if (static_cast<WORD>(GetDlgCtrlID(h)) == static_cast<WORD>(nIDDlgItem)) return h;
  return fail<HWND>(nullptr, ERROR_CONTROL_ID_NOT_FOUND);
}

BOOL WINAPI SetDlgItemTextA(HWND hDlg, int nIDDlgItem, LPCSTR lpString) {
  HWND h = GetDlgItem(hDlg, nIDDlgItem);
  return h ? SetWindowTextA(h, lpString) : FALSE;
}

UINT WINAPI GetDlgItemTextA(HWND hDlg, int nIDDlgItem, LPSTR lpString, int cchMax) {
  HWND h = GetDlgItem(hDlg, nIDDlgItem);
  if (!h) {
    // A missing control leaves an empty string, so the caller does not read old buffer contents.
    if (lpString && cchMax > 0) *lpString = '\0';
    return 0;
  }
  return static_cast<UINT>(GetWindowTextA(h, lpString, cchMax));
}

BOOL WINAPI SetDlgItemInt(HWND hDlg, int nIDDlgItem, UINT uValue, BOOL bSigned) {
  // The same bits give "-1" when signed and "4294967295" when not.
  std::string s = bSigned ? std::to_string(static_cast<int>(uValue)) : std::to_string(uValue);
  return SetDlgItemTextA(hDlg, nIDDlgItem, s.c_str());
}

UINT WINAPI GetDlgItemInt(HWND hDlg, int nIDDlgItem, BOOL* lpTranslated, BOOL bSigned) {
  if (lpTranslated) *lpTranslated = FALSE;
  char buf[64] = "";
  GetDlgItemTextA(hDlg, nIDDlgItem, buf, sizeof buf);
  const char* p = buf;
  while (*p == ' ') ++p;
  // strtoll would accept a minus sign, so an unsigned read refuses it beforehand.
  if (!*p || (!bSigned && *p == '-')) return 0;
  char* end = nullptr;
  // strtoll sets errno on overflow but does not clear it on success.
  errno = 0;
  long long v = std::strtoll(p, &end, 10);
  while (end && *end == ' ') ++end;
  // Trailing spaces pass but other text does not: "12 " gives 12, "12a" gives 0 with lpTranslated
  // FALSE.
  if (end == p || (end && *end) || errno == ERANGE) return 0;
  if (bSigned ? (v < INT32_MIN || v > INT32_MAX) : (v < 0 || v > UINT32_MAX)) return 0;
  if (lpTranslated) *lpTranslated = TRUE;
  return static_cast<UINT>(v);
}

BOOL WINAPI CheckDlgButton(HWND hDlg, int nIDButton, UINT uCheck) {
  // The message's own result is dropped; the return value says whether the control exists.
  return SendDlgItemMessageA(hDlg, nIDButton, BM_SETCHECK, uCheck, 0), GetDlgItem(hDlg, nIDButton) != nullptr;
}

UINT WINAPI IsDlgButtonChecked(HWND hDlg, int nIDButton) {
  return static_cast<UINT>(SendDlgItemMessageA(hDlg, nIDButton, BM_GETCHECK, 0, 0));
}

BOOL WINAPI CheckRadioButton(HWND hDlg, int nIDFirstButton, int nIDLastButton, int nIDCheckButton) {
  // Ids without a control are skipped, and a check id outside the range clears the whole range.
  for (int id = nIDFirstButton; id <= nIDLastButton; ++id)
    if (HWND h = GetDlgItem(hDlg, id)) SendMessageA(h, BM_SETCHECK, id == nIDCheckButton ? BST_CHECKED : BST_UNCHECKED, 0);
  return TRUE;
}

LRESULT WINAPI SendDlgItemMessageA(HWND hDlg, int nIDDlgItem, UINT Msg, WPARAM wParam, LPARAM lParam) {
  HWND h = GetDlgItem(hDlg, nIDDlgItem);
  // A missing control also answers 0, which IsDlgButtonChecked passes on as BST_UNCHECKED.
  return h ? SendMessageA(h, Msg, wParam, lParam) : 0;
}

BOOL WINAPI MapDialogRect(HWND hDlg, LPRECT lpRect) {
  DialogStatePtr s = dialogState(hDlg);
  if (!s || !lpRect) return FALSE;
  // MulDiv rounds to nearest: with units of 7 by 13, a left of 10 becomes 18 and a top of 10
  // becomes 16.
  lpRect->left = MulDiv(lpRect->left, s->units.cx, 4);
  lpRect->right = MulDiv(lpRect->right, s->units.cx, 4);
  lpRect->top = MulDiv(lpRect->top, s->units.cy, 8);
  lpRect->bottom = MulDiv(lpRect->bottom, s->units.cy, 8);
  return TRUE;
}

LONG WINAPI GetDialogBaseUnits(void) {
  static const SIZE units = baseUnitsOf(nullptr);
  return MAKELONG(units.cx, units.cy);
}
