/*
 * Keeps services for the whole program on the application object: the modified flag, the bracket
 * around a sheet's apply, the default font and the help file path. Callers reach it through a
 * dynamic_cast of AfxGetApp and do nothing if the application is of another class.
 */
#include "vlmui/KvWinApp.h"

#include <cstdlib>
#include <cstring>

#include "xebase/foundation/KvUtil.h"

IMPLEMENT_DYNAMIC(KvWinApp, CWinApp)

KvWinApp::KvWinApp(LPCTSTR lpszAppName) : CWinApp(lpszAppName) {}

void KvWinApp::setModifiedFlag(BOOL) {}

void KvWinApp::markDocumentModified(BOOL modified) {
  if (auto* app = dynamic_cast<KvWinApp*>(AfxGetApp())) app->setModifiedFlag(modified);
}

KvSheetApply::KvSheetApply() : m_app(dynamic_cast<KvWinApp*>(AfxGetApp())) {
  if (m_app != nullptr) m_app->beginSheetApply();
}

// Runs on an exception too, so each begin gets its end.
KvSheetApply::~KvSheetApply() {
  if (m_app != nullptr) m_app->endSheetApply();
}

void KvWinApp::initFontAndHelp(UINT fontStringId) {
  createPointFont(fontStringId, &defaultFont, nullptr);
  CString helpFile;
  getHelpFileNameForApp(helpFile);
  if (helpFile.IsEmpty()) return;
  char full[MAX_PATH];
  DWORD length = GetFullPathNameA(helpFile, sizeof full, full, nullptr);
  // On failure, or a path too long for the buffer, the previous help path stays.
  if (length == 0 || length >= sizeof full) return;
  std::free(const_cast<LPTSTR>(m_pszHelpFilePath));
  m_pszHelpFilePath = ::strdup(full);
}

int KvWinApp::ExitInstance() {
  // The font goes with the program's windows: the application object itself
  // outlives the class library's table of drawing objects.
  defaultFont.DeleteObject();
  std::free(const_cast<LPTSTR>(m_pszHelpFilePath));
  // Cleared so that no later cleanup frees the same string again.
  m_pszHelpFilePath = nullptr;
  return CWinApp::ExitInstance();
}
