// The application object. So far it holds what non-window code uses: the
// application's names and its profile (an INI file, "<exename>.INI" unless the
// program sets m_pszProfileName). The drawing objects (afxgdi.h) and the
// first windows and controls (afxwnd.h) come with it; the window side grows
// there.
#pragma once

#include "afx/afxgdi.h"
#include "afx/afxobject.h"
#include "afx/afxstr.h"
#include "afx/afxwnd.h"

class CWinApp : public CObject {
  DECLARE_DYNAMIC(CWinApp)
 public:
  // The application object registers itself: AfxGetApp() answers it.
  explicit CWinApp(LPCTSTR lpszAppName = nullptr);
  ~CWinApp() override;

  virtual BOOL InitInstance();
  virtual int ExitInstance();

  UINT GetProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nDefault);
  BOOL WriteProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nValue);
  CString GetProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszDefault = nullptr);
  BOOL WriteProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszValue);

  // Owned C strings (malloc): a program may free one and set its own.
  LPCTSTR m_pszAppName;
  LPCTSTR m_pszExeName;
  LPCTSTR m_pszProfileName;
  LPCTSTR m_pszHelpFilePath;
  HINSTANCE m_hInstance;
};

CWinApp* AfxGetApp();
// The application's name; the program's name when there is no application.
LPCTSTR AfxGetAppName();
