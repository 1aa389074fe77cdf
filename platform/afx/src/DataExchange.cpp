// Data exchange between a dialog's controls and its members, and the
// range checks with their messages.
#include <cerrno>
#include <cfloat>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "afx/afxwin.h"

// Moves values between a dialog's child windows and its variables, and checks them on the way in.
// One CDataExchange travels through the pass: m_bSaveAndValidate picks the direction, TRUE reading
// the controls and FALSE filling them, and the DDX functions record their control through
// PrepareCtrl or PrepareEditCtrl. A DDV check sees just a value and relies on that record to know
// which control to point at, so it must come straight after the DDX call for the same control. A
// failed check shows its message and calls Fail, which leaves by exception and so ends the pass.
CDataExchange::CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate)
    : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd) {}

// The control found becomes the last one, for Fail and DDV_MaxChars to use. The edit mark is
// cleared here so that one left by an earlier edit field cannot carry over to a button or a list.
HWND CDataExchange::PrepareCtrl(int nIDC) {
  HWND hWndCtrl = ::GetDlgItem(m_pDlgWnd->m_hWnd, nIDC);
  if (hWndCtrl == nullptr) AfxThrowNotSupportedException();  // the template lacks the control
  m_hWndLastControl = hWndCtrl;
  m_bEditLastControl = FALSE;
  return hWndCtrl;
}

HWND CDataExchange::PrepareEditCtrl(int nIDC) {
  HWND hWndCtrl = PrepareCtrl(nIDC);
  // PrepareCtrl has just cleared the mark, so it can be set only after that call.
  m_bEditLastControl = TRUE;
  return hWndCtrl;
}

// Does not return: both directions end in AfxThrowUserException, and callers such as exchangeWhole
// count on this to skip the assignment after it. The caller shows the message first, since nothing
// is displayed here.
void CDataExchange::Fail() {
  if (!m_bSaveAndValidate) AfxThrowUserException();  // nothing to point at
  if (m_hWndLastControl != nullptr) {
    ::SetFocus(m_hWndLastControl);
    // The range 0 to -1 selects the whole text, so the next keystroke replaces the rejected entry.
    if (m_bEditLastControl) ::SendMessageA(m_hWndLastControl, EM_SETSEL, 0, -1);
  }
  AfxThrowUserException();
}

namespace {

CString windowText(HWND hWnd) {
  int n = ::GetWindowTextLengthA(hWnd);
  CString text;
  // GetBuffer(n) has room for the terminator beyond the n characters, and GetWindowTextA counts
  // that terminator in its size, hence n + 1.
  int got = ::GetWindowTextA(hWnd, text.GetBuffer(n), n + 1);
  // The length really copied decides, as GetWindowTextLengthA may report more than the text has.
  text.ReleaseBuffer(got);
  return text;
}

// A whole number between blanks: an optional sign (when allowed), digits,
// nothing else; FALSE when it is none or does not fit in [lo, hi].
BOOL parseWhole(const CString& text, bool bSigned, long long lo, long long hi, long long& out) {
  LPCTSTR p = text;
  while (*p == ' ' || *p == '\t') p++;
  bool negative = false;
  if (*p == '-' || *p == '+') {
    // An unsigned field refuses the minus sign itself, so even "-0" fails, while "+5" passes.
    if (!bSigned && *p == '-') return FALSE;
    negative = *p == '-';
    p++;
  }
  // At least one digit is required: an empty field or a lone sign is refused, not read as 0.
  if (*p < '0' || *p > '9') return FALSE;
  long long value = 0;
  for (; *p >= '0' && *p <= '9'; p++) {
    // The limit below is tested after each digit, so value is at most 2^40 when it is multiplied
    // again and the product stays well inside long long.
    value = value * 10 + (*p - '0');
    if (value > (1LL << 40)) return FALSE;  // far beyond any field's type
  }
  while (*p == ' ' || *p == '\t') p++;
  if (*p != '\0') return FALSE;
  if (negative) value = -value;
  // The range is tested once the sign is applied: for a short, -32768 passes and 32768 does not.
  // The result is written only on success.
  if (value < lo || value > hi) return FALSE;
  out = value;
  return TRUE;
}

// The limits of T are the bounds given to parseWhole, so the cast back to T loses nothing. On bad
// input Fail throws before the assignment, and the member keeps its old value.
template <class T>
void exchangeWhole(CDataExchange* pDX, int nIDC, T& value) {
  HWND hWndCtrl = pDX->PrepareEditCtrl(nIDC);
  constexpr bool bSigned = std::numeric_limits<T>::is_signed;
  if (pDX->m_bSaveAndValidate) {
    long long parsed = 0;
    if (!parseWhole(windowText(hWndCtrl), bSigned, static_cast<long long>(std::numeric_limits<T>::min()),
                    static_cast<long long>(std::numeric_limits<T>::max()), parsed)) {
      AfxMessageBox(bSigned ? AFX_IDP_PARSE_INT : AFX_IDP_PARSE_UINT);
      pDX->Fail();
    }
    value = static_cast<T>(parsed);
  } else {
    char buf[32];
    if (bSigned) std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(value));
    else std::snprintf(buf, sizeof buf, "%llu", static_cast<unsigned long long>(value));
    ::SetWindowTextA(hWndCtrl, buf);
  }
}

// Checks only while saving, so a member outside its limits still loads without a message. Both
// limits are allowed values: with 1 to 10, 10 passes and 11 is refused. The DDX call before it has
// already stored the value, so the member holds the refused number when Fail throws.
template <class T>
void checkRange(CDataExchange* pDX, T value, T minVal, T maxVal, bool bSigned) {
  if (!pDX->m_bSaveAndValidate || (value >= minVal && value <= maxVal)) return;
  char lo[32], hi[32];
  if (bSigned) {
    std::snprintf(lo, sizeof lo, "%lld", static_cast<long long>(minVal));
    std::snprintf(hi, sizeof hi, "%lld", static_cast<long long>(maxVal));
  } else {
    std::snprintf(lo, sizeof lo, "%llu", static_cast<unsigned long long>(minVal));
    std::snprintf(hi, sizeof hi, "%llu", static_cast<unsigned long long>(maxVal));
  }
  CString prompt;
  AfxFormatString2(prompt, AFX_IDP_PARSE_INT_RANGE, lo, hi);
  AfxMessageBox(prompt, MB_ICONEXCLAMATION, AFX_IDP_PARSE_INT_RANGE);
  pDX->Fail();
}

}  // namespace

// The direction does not matter: the first pass binds the control, and later ones return before
// PrepareCtrl, leaving the last control as it was.
void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl) {
  if (rControl.m_hWnd != nullptr) return;  // bound already
  HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
  if (!rControl.SubclassWindow(hWndCtrl)) AfxThrowNotSupportedException();
}

void DDX_Text(CDataExchange* pDX, int nIDC, CString& value) {
  HWND hWndCtrl = pDX->PrepareEditCtrl(nIDC);
  // The text is taken as typed; blanks at either end are not trimmed.
  if (pDX->m_bSaveAndValidate) value = windowText(hWndCtrl);
  else ::SetWindowTextA(hWndCtrl, value);
}

void DDX_Text(CDataExchange* pDX, int nIDC, int& value) { exchangeWhole(pDX, nIDC, value); }
void DDX_Text(CDataExchange* pDX, int nIDC, UINT& value) { exchangeWhole(pDX, nIDC, value); }
void DDX_Text(CDataExchange* pDX, int nIDC, long& value) { exchangeWhole(pDX, nIDC, value); }
void DDX_Text(CDataExchange* pDX, int nIDC, short& value) { exchangeWhole(pDX, nIDC, value); }
void DDX_Text(CDataExchange* pDX, int nIDC, BYTE& value) { exchangeWhole(pDX, nIDC, value); }

void DDX_Text(CDataExchange* pDX, int nIDC, double& value) {
  HWND hWndCtrl = pDX->PrepareEditCtrl(nIDC);
  if (pDX->m_bSaveAndValidate) {
    CString text = windowText(hWndCtrl);
    text.TrimLeft();
    // strtod skips leading blanks but stops at trailing ones, so without this "1.5 " would fail
    // the test for the end of the text.
    text.TrimRight();
    char* end = nullptr;
    // strtod sets errno on overflow but does not clear it on success; an old ERANGE would make a
    // good number fail.
    errno = 0;
    double parsed = text.IsEmpty() ? 0 : std::strtod(text, &end);
    // The whole text must be used up, so "1.5x" is refused, as is an empty field.
    if (text.IsEmpty() || end == nullptr || *end != '\0' || errno == ERANGE) {
      AfxMessageBox(AFX_IDP_PARSE_REAL);
      pDX->Fail();
    }
    value = parsed;
  } else {
    char buf[64];
    // DBL_DIG is 15 significant digits, so 0.1 shows as 0.1 and not as 0.10000000000000001.
    std::snprintf(buf, sizeof buf, "%.*g", DBL_DIG, value);
    ::SetWindowTextA(hWndCtrl, buf);
  }
}

void DDX_Check(CDataExchange* pDX, int nIDC, int& value) {
  HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
  if (pDX->m_bSaveAndValidate) {
    value = static_cast<int>(::SendMessageA(hWndCtrl, BM_GETCHECK, 0, 0));
  } else {
    // The member itself is reset, not just what the control shows.
    if (value < 0 || value > 2) value = 0;  // not a state a check box has
    ::SendMessageA(hWndCtrl, BM_SETCHECK, static_cast<WPARAM>(value), 0);
  }
}

// The value is the zero-based position of the checked button in its group, or -1 for none. The
// walk only goes forward, so nIDC must name the group's first button.
void DDX_Radio(CDataExchange* pDX, int nIDC, int& value) {
  HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
  if (pDX->m_bSaveAndValidate) value = -1;
  int iButton = 0;
  // The group runs from its first button to the next control with WS_GROUP.
  do {
    if (::SendMessageA(hWndCtrl, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON) {
      if (pDX->m_bSaveAndValidate) {
        if (::SendMessageA(hWndCtrl, BM_GETCHECK, 0, 0) != 0) value = iButton;
      } else {
        ::SendMessageA(hWndCtrl, BM_SETCHECK, iButton == value, 0);
      }
      // Only radio buttons are counted, so a label between two of them does not shift the index.
      iButton++;
    }
    // Stepping before the WS_GROUP test keeps the first button's own WS_GROUP from ending the loop
    // at once.
    hWndCtrl = ::GetWindow(hWndCtrl, GW_HWNDNEXT);
  } while (hWndCtrl != nullptr && !(::GetWindowLongA(hWndCtrl, GWL_STYLE) & WS_GROUP));
}

// No selection is -1 both ways: CB_GETCURSEL answers CB_ERR, which is -1, and CB_SETCURSEL with -1
// clears the selection.
void DDX_CBIndex(CDataExchange* pDX, int nIDC, int& index) {
  HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
  if (pDX->m_bSaveAndValidate) index = static_cast<int>(::SendMessageA(hWndCtrl, CB_GETCURSEL, 0, 0));
  else ::SendMessageA(hWndCtrl, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

void DDX_LBIndex(CDataExchange* pDX, int nIDC, int& index) {
  HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
  if (pDX->m_bSaveAndValidate) index = static_cast<int>(::SendMessageA(hWndCtrl, LB_GETCURSEL, 0, 0));
  else ::SendMessageA(hWndCtrl, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

void DDX_CBString(CDataExchange* pDX, int nIDC, CString& value) {
  HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
  if (pDX->m_bSaveAndValidate) {
    value = windowText(hWndCtrl);
    return;
  }
  // The search starts at the top (-1) and takes an item that begins with the text. When there is
  // none, the text goes into the combo box's own edit part.
  if (::SendMessageA(hWndCtrl, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(static_cast<LPCTSTR>(value))) ==
      CB_ERR)
    ::SetWindowTextA(hWndCtrl, value);
}

void DDX_LBString(CDataExchange* pDX, int nIDC, CString& value) {
  HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
  if (pDX->m_bSaveAndValidate) {
    int nIndex = static_cast<int>(::SendMessageA(hWndCtrl, LB_GETCURSEL, 0, 0));
    // Emptied first, so that no selection or a failed length query gives an empty string and not
    // the old value.
    value.Empty();
    if (nIndex == LB_ERR) return;
    int n = static_cast<int>(::SendMessageA(hWndCtrl, LB_GETTEXTLEN, static_cast<WPARAM>(nIndex), 0));
    if (n < 0) return;
    int got = static_cast<int>(::SendMessageA(hWndCtrl, LB_GETTEXT, static_cast<WPARAM>(nIndex),
                                              reinterpret_cast<LPARAM>(value.GetBuffer(n))));
    value.ReleaseBuffer(got < 0 ? 0 : got);
    return;
  }
  ::SendMessageA(hWndCtrl, LB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(static_cast<LPCTSTR>(value)));
}

void DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal) { checkRange(pDX, value, minVal, maxVal, true); }
void DDV_MinMaxUInt(CDataExchange* pDX, UINT value, UINT minVal, UINT maxVal) {
  checkRange(pDX, value, minVal, maxVal, false);
}
void DDV_MinMaxLong(CDataExchange* pDX, long value, long minVal, long maxVal) {
  checkRange(pDX, value, minVal, maxVal, true);
}
void DDV_MinMaxDWord(CDataExchange* pDX, DWORD value, DWORD minVal, DWORD maxVal) {
  checkRange(pDX, value, minVal, maxVal, false);
}
void DDV_MinMaxShort(CDataExchange* pDX, short value, short minVal, short maxVal) {
  checkRange(pDX, value, minVal, maxVal, true);
}
void DDV_MinMaxByte(CDataExchange* pDX, BYTE value, BYTE minVal, BYTE maxVal) {
  checkRange(pDX, value, minVal, maxVal, false);
}

void DDV_MinMaxDouble(CDataExchange* pDX, const double& value, double minVal, double maxVal) {
  // A NaN fails both comparisons and is therefore refused while saving.
  if (!pDX->m_bSaveAndValidate || (value >= minVal && value <= maxVal)) return;
  char lo[64], hi[64];
  std::snprintf(lo, sizeof lo, "%.*g", DBL_DIG, minVal);
  std::snprintf(hi, sizeof hi, "%.*g", DBL_DIG, maxVal);
  CString prompt;
  AfxFormatString2(prompt, AFX_IDP_PARSE_REAL_RANGE, lo, hi);
  AfxMessageBox(prompt, MB_ICONEXCLAMATION, AFX_IDP_PARSE_REAL_RANGE);
  pDX->Fail();
}

// Works in both directions: loading limits what can be typed, and saving checks the length, since
// EM_LIMITTEXT does not restrict text set by code. A length of exactly nChars is accepted.
void DDV_MaxChars(CDataExchange* pDX, const CString& value, int nChars) {
  if (pDX->m_bSaveAndValidate) {
    if (value.GetLength() <= nChars) return;
    char count[32];
    std::snprintf(count, sizeof count, "%d", nChars);
    CString prompt;
    AfxFormatString1(prompt, AFX_IDP_PARSE_STRING_SIZE, count);
    AfxMessageBox(prompt, MB_ICONEXCLAMATION, AFX_IDP_PARSE_STRING_SIZE);
    pDX->Fail();
  } else if (pDX->m_hWndLastControl != nullptr && pDX->m_bEditLastControl) {
    ::SendMessageA(pDX->m_hWndLastControl, EM_LIMITTEXT, static_cast<WPARAM>(nChars), 0);
  }
}
