// AfxMessageBox over the window system's MessageBoxA, and the exceptions'
// ReportError that uses it.
#include "afx/afx.h"
#include "user/winuser.h"

int AfxMessageBox(LPCTSTR lpszText, UINT nType, UINT) {
  return MessageBoxA(nullptr, lpszText != nullptr ? lpszText : "", AfxGetAppName(), nType);
}

int AfxMessageBox(UINT nIDPrompt, UINT nType, UINT nIDHelp) {
  CString text;
  text.LoadString(nIDPrompt);
  return AfxMessageBox(text, nType, nIDHelp == static_cast<UINT>(-1) ? nIDPrompt : nIDHelp);
}

int CException::ReportError(UINT nType, UINT nMessageID) {
  char szMessage[512];
  if (GetErrorMessage(szMessage, sizeof szMessage)) return AfxMessageBox(szMessage, nType);
  CString text;
  if (nMessageID == 0 || !text.LoadString(nMessageID)) text = "An unknown error has occurred.";
  return AfxMessageBox(text, nType);
}
