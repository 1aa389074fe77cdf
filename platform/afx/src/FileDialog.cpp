// CFileDialog: the file dialog of the window layer with the object as its
// child dialog, whose hook hands the file dialog's news to the object's
// virtual functions.
#include <cstring>
#include <vector>

#include "afx/afxwin.h"
#include "afx/afxcommdlg.h"
#include "resources/winresrc.h"

IMPLEMENT_DYNAMIC(CCommonDialog, CDialog)
IMPLEMENT_DYNAMIC(CFileDialog, CCommonDialog)

namespace {

// The file dialogs shown on this thread, innermost last: the hook finds its
// object by the record the window layer hands it.
std::vector<CFileDialog*>& shownDialogs() {
  thread_local std::vector<CFileDialog*> shown;
  return shown;
}

// What a CDM_GET* question answers, as a string ("" for none).
CString AskParent(HWND hWndChild, UINT message) {
  HWND hWndDialog = ::GetParent(hWndChild);
  if (hWndDialog == nullptr) return CString();
  CString answer;
  LRESULT n = ::SendMessageA(hWndDialog, message, MAX_PATH, reinterpret_cast<LPARAM>(answer.GetBuffer(MAX_PATH)));
  answer.ReleaseBuffer(n > 0 && n <= MAX_PATH ? -1 : 0);
  if (n > MAX_PATH) {
    // Longer than a path: ask again with room for it.
    n = ::SendMessageA(hWndDialog, message, static_cast<WPARAM>(n),
                       reinterpret_cast<LPARAM>(answer.GetBuffer(static_cast<int>(n))));
    answer.ReleaseBuffer(n > 0 ? -1 : 0);
  }
  return answer;
}

// The name part of a path, after its last separator.
LPCTSTR NameOf(LPCTSTR path) {
  LPCTSTR name = path;
  for (LPCTSTR p = path; *p != '\0'; p++)
    if (*p == '\\' || *p == '/' || *p == ':') name = p + 1;
  return name;
}

}  // namespace

UINT_PTR CALLBACK AfxFileDialogHook(HWND hWnd, UINT message, WPARAM, LPARAM lParam) {
  if (message != WM_INITDIALOG) return 0;
  // The child dialog becomes the object's window; its messages go through
  // the object's map from now on.
  CFileDialog* pDlg = nullptr;
  for (CFileDialog* p : shownDialogs())
    if (reinterpret_cast<LPARAM>(&p->m_ofn) == lParam) pDlg = p;
  if (pDlg == nullptr || !pDlg->SubclassWindow(hWnd)) return TRUE;
  return pDlg->OnInitDialog();
}

CFileDialog::CFileDialog(BOOL bOpenFileDialog, LPCTSTR lpszDefExt, LPCTSTR lpszFileName, DWORD dwFlags,
                         LPCTSTR lpszFilter, CWnd* pParentWnd)
    : CCommonDialog(pParentWnd), m_bOpenFileDialog(bOpenFileDialog) {
  m_ofn.lStructSize = sizeof m_ofn;
  m_ofn.lpstrFile = m_szFileName;
  m_ofn.nMaxFile = sizeof m_szFileName;
  m_ofn.lpstrFileTitle = m_szFileTitle;
  m_ofn.nMaxFileTitle = sizeof m_szFileTitle;
  m_ofn.Flags = dwFlags | OFN_ENABLEHOOK | OFN_EXPLORER;
  m_ofn.lpfnHook = AfxFileDialogHook;
  if (lpszDefExt != nullptr) {
    m_strDefExt = lpszDefExt;
    m_ofn.lpstrDefExt = m_strDefExt;
  }
  if (lpszFileName != nullptr) {
    std::strncpy(m_szFileName, lpszFileName, sizeof m_szFileName - 1);
    m_szFileName[sizeof m_szFileName - 1] = '\0';
  }
  if (lpszFilter != nullptr && *lpszFilter != '\0') {
    // "a|b|c|d||" as the window layer takes it: "a\0b\0c\0d\0\0".
    m_strFilter = lpszFilter;
    if (m_strFilter.Right(1) != "|") m_strFilter += '|';
    m_strFilter += '|';
    for (int i = 0; i < m_strFilter.GetLength(); i++)
      if (m_strFilter[i] == '|') m_strFilter.SetAt(i, '\0');
    m_ofn.lpstrFilter = m_strFilter;
  }
}

INT_PTR CFileDialog::DoModal() {
  if (m_hWnd != nullptr) return IDCANCEL;
  // A template named but no module given: the module of the program's
  // resources that holds it.
  if ((m_ofn.Flags & OFN_ENABLETEMPLATE) && !(m_ofn.Flags & OFN_ENABLETEMPLATEHANDLE) && m_ofn.hInstance == nullptr)
    m_ofn.hInstance = AfxFindResourceHandle(m_ofn.lpTemplateName, RT_DIALOG);
  m_ofn.hwndOwner = PreModal();
  std::vector<CFileDialog*>& shown = shownDialogs();
  shown.push_back(this);
  BOOL bResult = m_bOpenFileDialog ? ::GetOpenFileNameA(&m_ofn) : ::GetSaveFileNameA(&m_ofn);
  shown.pop_back();
  // The child went with the file dialog; a window that is somehow left is
  // let go here.
  if (m_hWnd != nullptr) {
    if (::IsWindow(m_hWnd)) UnsubclassWindow();
    else Detach();
  }
  return bResult ? IDOK : IDCANCEL;
}

BOOL CFileDialog::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  auto* pNotify = reinterpret_cast<OFNOTIFY*>(lParam);
  UINT code = pNotify->hdr.code;
  if (code > CDN_FIRST || code < CDN_LAST) return CCommonDialog::OnNotify(wParam, lParam, pResult);
  LRESULT result = 0;
  switch (code) {
    case CDN_INITDONE: OnInitDone(); break;
    case CDN_SELCHANGE: OnFileNameChange(); break;
    case CDN_FOLDERCHANGE: OnFolderChange(); break;
    case CDN_TYPECHANGE: OnTypeChange(); break;
    case CDN_FILEOK:
      // The answer is laid out in m_ofn by now (the default extension
      // added): the paths asked for while the user confirms are its.
      m_bConfirming = TRUE;
      result = OnFileNameOK();
      m_bConfirming = FALSE;
      break;
    default: return CCommonDialog::OnNotify(wParam, lParam, pResult);
  }
  // The dialog manager's way of answering, and the message's own.
  ::SetWindowLongPtrA(m_hWnd, DWLP_MSGRESULT, result);
  *pResult = result;
  return TRUE;
}

BOOL CFileDialog::OnFileNameOK() { return FALSE; }
void CFileDialog::OnInitDone() {}
void CFileDialog::OnFileNameChange() {}
void CFileDialog::OnFolderChange() {}
void CFileDialog::OnTypeChange() {}

CString CFileDialog::GetPathName() const {
  if (m_hWnd != nullptr && !m_bConfirming) return AskParent(m_hWnd, CDM_GETFILEPATH);
  // Several files: the first one's path.
  if ((m_ofn.Flags & OFN_ALLOWMULTISELECT) && m_ofn.nFileOffset > 0 &&
      m_ofn.lpstrFile[m_ofn.nFileOffset - 1] == '\0') {
    POSITION pos = GetStartPosition();
    return GetNextPathName(pos);
  }
  return CString(m_ofn.lpstrFile);
}

CString CFileDialog::GetFileName() const { return CString(NameOf(GetPathName())); }

CString CFileDialog::GetFileExt() const {
  CString name = GetFileName();
  int dot = name.ReverseFind('.');
  return dot < 0 ? CString() : name.Mid(dot + 1);
}

CString CFileDialog::GetFileTitle() const {
  CString name = GetFileName();
  int dot = name.ReverseFind('.');
  return dot < 0 ? name : name.Left(dot);
}

CString CFileDialog::GetFolderPath() const {
  return m_hWnd != nullptr ? AskParent(m_hWnd, CDM_GETFOLDERPATH) : CString();
}

POSITION CFileDialog::GetStartPosition() const {
  return m_ofn.lpstrFile[0] == '\0' ? nullptr : reinterpret_cast<POSITION>(m_ofn.lpstrFile);
}

CString CFileDialog::GetNextPathName(POSITION& pos) const {
  LPCTSTR p = reinterpret_cast<LPCTSTR>(pos);
  LPCTSTR buffer = m_ofn.lpstrFile;
  // One file: the buffer is its path.
  bool several = (m_ofn.Flags & OFN_ALLOWMULTISELECT) && m_ofn.nFileOffset > 0 &&
                 buffer[m_ofn.nFileOffset - 1] == '\0';
  if (!several) {
    pos = nullptr;
    return CString(buffer);
  }
  // The folder, then each name after its NUL; the list ends with two.
  if (p == buffer) p = buffer + m_ofn.nFileOffset;
  CString folder(buffer);
  CString path = folder + (folder.Right(1) == "\\" ? "" : "\\") + p;
  LPCTSTR next = p + std::strlen(p) + 1;
  pos = *next != '\0' ? reinterpret_cast<POSITION>(const_cast<LPTSTR>(next)) : nullptr;
  return path;
}

void CFileDialog::SetControlText(int nID, LPCTSTR lpsz) {
  if (m_hWnd != nullptr) ::SendMessageA(::GetParent(m_hWnd), CDM_SETCONTROLTEXT, nID, reinterpret_cast<LPARAM>(lpsz));
}

void CFileDialog::HideControl(int nID) {
  if (m_hWnd != nullptr) ::SendMessageA(::GetParent(m_hWnd), CDM_HIDECONTROL, nID, 0);
}

void CFileDialog::SetDefExt(LPCTSTR lpsz) {
  if (m_hWnd != nullptr) ::SendMessageA(::GetParent(m_hWnd), CDM_SETDEFEXT, 0, reinterpret_cast<LPARAM>(lpsz));
}
