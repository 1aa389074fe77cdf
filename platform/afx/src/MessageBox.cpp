// AfxMessageBox through the application (the main window owns the box, the
// application's name is its caption), the class library's built-in texts,
// and the exceptions' ReportError that uses them.
#include <cstring>

#include "afx/afx.h"
#include "user/winuser.h"

namespace {

// Finds message texts by number, fills in their arguments and shows them in a box. A text is
// looked up in the loaded modules' resources first and in the table below second, so a resource
// with the same number overrides the built-in wording. The formatting functions, the message box
// that takes a number and ReportError all share that look-up. The box is shown by the application
// object when there is one, and directly by MessageBoxA otherwise.
struct BuiltinText {
  UINT nID;
  LPCTSTR text;
};

// What a program's language library may word differently.
const BuiltinText kBuiltin[] = {
    {AFX_IDS_IDLEMESSAGE, "Ready"},
    {AFX_IDS_UNTITLED, "Untitled"},
    {AFX_IDS_SAVEFILE, "Save As"},
    {AFX_IDS_SAVEFILECOPY, "Save As"},
    {AFX_IDS_OPENFILE, "Open"},
    {AFX_IDS_ALLFILTER, "All Files (*.*)"},
    {AFX_IDS_PRINTFILTER, "PDF Files (*.pdf)"},
    {AFX_IDP_FAILED_TO_LAUNCH_HELP, "Failed to launch help."},
    {AFX_IDS_PRINTPAGENUM, "Page %u"},
    {AFX_IDP_INVALID_FILENAME, "Invalid filename."},
    {AFX_IDP_FAILED_TO_OPEN_DOC, "Failed to open document."},
    {AFX_IDP_FAILED_TO_SAVE_DOC, "Failed to save document."},
    {AFX_IDP_ASK_TO_SAVE, "Save changes to %1?"},
    {AFX_IDP_FAILED_TO_CREATE_DOC, "Failed to create empty document."},
    {AFX_IDP_FILE_TOO_LARGE, "The file is too large to open."},
    {AFX_IDP_FAILED_TO_START_PRINT, "Could not start print job."},
    {AFX_IDP_INTERNAL_FAILURE, "An unsupported operation was attempted."},
    {AFX_IDP_COMMAND_FAILURE, "Command failed."},
    {AFX_IDP_PARSE_INT, "Please enter an integer."},
    {AFX_IDP_PARSE_REAL, "Please enter a number."},
    {AFX_IDP_PARSE_INT_RANGE, "Please enter an integer between %1 and %2."},
    {AFX_IDP_PARSE_REAL_RANGE, "Please enter a number between %1 and %2."},
    {AFX_IDP_PARSE_STRING_SIZE, "Please enter no more than %1 characters."},
    {AFX_IDP_PARSE_RADIO_BUTTON, "Please select a button."},
    {AFX_IDP_PARSE_UINT, "Please enter a positive integer."},
    {AFX_IDP_FAILED_INVALID_FORMAT, "Unexpected file format."},
    {AFX_IDP_FAILED_INVALID_PATH, "%1\nCannot find this file.\nPlease verify that the correct path and file name are given."},
    {AFX_IDP_FAILED_ACCESS_READ, "Unable to read from %1, it is opened by someone else."},
    {AFX_IDP_FAILED_ACCESS_WRITE, "Unable to write to %1, it is read-only or opened by someone else."},
};

}  // namespace

// Returns a pointer to a literal in the table, which the caller must not free, or null for an
// unknown number.
LPCTSTR AfxBuiltinString(UINT nID) {
  for (const BuiltinText& t : kBuiltin)
    if (t.nID == nID) return t.text;
  return nullptr;
}

BOOL AfxLoadStringOrBuiltin(UINT nID, CString& rString) {
  char buf[1024];
  // An empty resource string counts as missing, so the built-in text is used for it too.
  if (AfxLoadString(nID, buf, sizeof buf) > 0) {
    rString = buf;
    return TRUE;
  }
  LPCTSTR builtin = AfxBuiltinString(nID);
  // On failure the string is emptied, so callers that ignore the result work with an empty text
  // and not with old content.
  rString = builtin ? builtin : "";
  return builtin != nullptr;
}

namespace {

// %1 and %2 replaced by their arguments (other % signs stay).
CString Substitute(const CString& format, LPCTSTR lpsz1, LPCTSTR lpsz2) {
  CString result;
  LPCTSTR p = format;
  while (*p != '\0') {
    // Reading p[1] stays inside the string, as p[0] is not the terminator. Inserted arguments are
    // not scanned again: "Save changes to %1?" with "a%2.txt" gives "Save changes to a%2.txt?".
    if (p[0] == '%' && (p[1] == '1' || p[1] == '2')) {
      LPCTSTR arg = p[1] == '1' ? lpsz1 : lpsz2;
      result += arg ? arg : "";
      p += 2;
    } else {
      result += *p++;
    }
  }
  return result;
}

}  // namespace

void AfxFormatString1(CString& rString, UINT nIDS, LPCTSTR lpsz1) {
  CString format;
  AfxLoadStringOrBuiltin(nIDS, format);
  // A %2 in the text becomes empty here. The result is built apart and assigned last, so lpsz1 may
  // point into rString itself.
  rString = Substitute(format, lpsz1, nullptr);
}

void AfxFormatString2(CString& rString, UINT nIDS, LPCTSTR lpsz1, LPCTSTR lpsz2) {
  CString format;
  AfxLoadStringOrBuiltin(nIDS, format);
  rString = Substitute(format, lpsz1, lpsz2);
}

int AfxMessageBox(LPCTSTR lpszText, UINT nType, UINT nIDHelp) {
  if (lpszText == nullptr) lpszText = "";
  if (CWinApp* pApp = AfxGetApp()) return pApp->DoMessageBox(lpszText, nType, nIDHelp);
  return MessageBoxA(nullptr, lpszText, AfxGetAppName(), nType);
}

int AfxMessageBox(UINT nIDPrompt, UINT nType, UINT nIDHelp) {
  CString text;
  AfxLoadStringOrBuiltin(nIDPrompt, text);
  // A help number of -1 stands for none given, and the prompt's own number takes its place.
  return AfxMessageBox(text, nType, nIDHelp == static_cast<UINT>(-1) ? nIDPrompt : nIDHelp);
}

int CException::ReportError(UINT nType, UINT nMessageID) {
  char szMessage[512];
  // The exception's own description comes first; nMessageID is only the fallback, and the fixed
  // sentence covers a number that is 0 or has no text.
  if (GetErrorMessage(szMessage, sizeof szMessage)) return AfxMessageBox(szMessage, nType);
  CString text;
  if (nMessageID == 0 || !AfxLoadStringOrBuiltin(nMessageID, text)) text = "An unknown error has occurred.";
  return AfxMessageBox(text, nType);
}
