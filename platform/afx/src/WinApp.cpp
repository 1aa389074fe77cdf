// CWinApp: the application's names and its profile file.
#include <cstdlib>
#include <cstring>
#include <string>

#include "afx/afx.h"
#include "kernel/winbase.h"

IMPLEMENT_DYNAMIC(CWinApp, CObject)

namespace {

CWinApp* g_pApp = nullptr;

// The program's file name without directory and extension.
std::string ProgramTitle() {
  char szPath[MAX_PATH] = "";
  DWORD n = GetModuleFileNameA(nullptr, szPath, MAX_PATH);
  std::string path(szPath, n < MAX_PATH ? n : 0);
  size_t slash = path.find_last_of("\\/:");
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  size_t dot = name.rfind('.');
  if (dot != std::string::npos && dot > 0) name.erase(dot);
  return name;
}

void FreeName(LPCTSTR& psz) {
  free(const_cast<char*>(psz));
  psz = nullptr;
}

}  // namespace

CWinApp::CWinApp(LPCTSTR lpszAppName)
    : m_pszAppName(nullptr), m_pszExeName(nullptr), m_pszProfileName(nullptr), m_pszHelpFilePath(nullptr),
      m_hInstance(AfxGetInstanceHandle()) {
  std::string exe = ProgramTitle();
  m_pszExeName = strdup(exe.c_str());
  m_pszAppName = strdup(lpszAppName != nullptr ? lpszAppName : exe.c_str());
  m_pszProfileName = strdup((exe + ".INI").c_str());
  m_pszHelpFilePath = strdup((exe + ".HLP").c_str());
  g_pApp = this;
}

CWinApp::~CWinApp() {
  FreeName(m_pszAppName);
  FreeName(m_pszExeName);
  FreeName(m_pszProfileName);
  FreeName(m_pszHelpFilePath);
  if (g_pApp == this) g_pApp = nullptr;
}

BOOL CWinApp::InitInstance() { return TRUE; }
int CWinApp::ExitInstance() { return 0; }

UINT CWinApp::GetProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nDefault) {
  return GetPrivateProfileIntA(lpszSection, lpszEntry, nDefault, m_pszProfileName);
}

BOOL CWinApp::WriteProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nValue) {
  CString value;
  value.Format("%d", nValue);
  return WriteProfileString(lpszSection, lpszEntry, value);
}

CString CWinApp::GetProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszDefault) {
  CString result;
  // Grow the buffer while the value fills it.
  for (DWORD nSize = 256;; nSize *= 4) {
    DWORD n = GetPrivateProfileStringA(lpszSection, lpszEntry, lpszDefault != nullptr ? lpszDefault : "",
                                       result.GetBuffer(static_cast<int>(nSize)), nSize + 1, m_pszProfileName);
    if (n < nSize || nSize >= (1u << 20)) {
      result.ReleaseBuffer(static_cast<int>(n));
      return result;
    }
  }
}

BOOL CWinApp::WriteProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszValue) {
  return WritePrivateProfileStringA(lpszSection, lpszEntry, lpszValue, m_pszProfileName);
}

CWinApp* AfxGetApp() { return g_pApp; }

LPCTSTR AfxGetAppName() {
  if (g_pApp != nullptr && g_pApp->m_pszAppName != nullptr) return g_pApp->m_pszAppName;
  static const std::string* title = new std::string(ProgramTitle());
  return title->c_str();
}
