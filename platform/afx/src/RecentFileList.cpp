// CRecentFileList: the recent files of File's menu, kept in the profile.
#include <cstdio>

#include "afx/afxwin.h"

// Keeps up to m_nSize paths, newest first, and moves them between the profile and the File menu.
// ReadList and WriteList number the profile entries from 1, while m_arrNames counts from 0.
// UpdateMenu replaces the single placeholder item with one item per path. The size is at least 1,
// whatever the caller asks for.
CRecentFileList::CRecentFileList(UINT nStart, LPCTSTR lpszSection, LPCTSTR lpszEntryFormat, int nSize)
    : m_nSize(nSize < 1 ? 1 : nSize), m_nStart(nStart), m_strSectionName(lpszSection), m_strEntryFormat(lpszEntryFormat) {}

void CRecentFileList::Add(LPCTSTR lpszPathName) {
  if (lpszPathName == nullptr || *lpszPathName == '\0') return;
  // The copy comes first because the argument may point into an entry that the loop erases.
  CString path(lpszPathName);
  for (size_t i = 0; i < m_arrNames.size(); i++) {
    if (m_arrNames[i].CompareNoCase(path) == 0) {
      m_arrNames.erase(m_arrNames.begin() + static_cast<std::ptrdiff_t>(i));
      break;
    }
  }
  // With four places holding a, b, c, d, adding C gives C, a, b, d; adding e after that gives e,
  // C, a, b.
  m_arrNames.insert(m_arrNames.begin(), path);
  if (static_cast<int>(m_arrNames.size()) > m_nSize) m_arrNames.resize(static_cast<size_t>(m_nSize));
}

void CRecentFileList::Remove(int nIndex) {
  if (nIndex >= 0 && nIndex < GetSize()) m_arrNames.erase(m_arrNames.begin() + nIndex);
}

void CRecentFileList::ReadList() {
  CWinApp* pApp = AfxGetApp();
  m_arrNames.clear();
  if (pApp == nullptr) return;
  for (int i = 0; i < m_nSize; i++) {
    CString entry;
    entry.Format(m_strEntryFormat, i + 1);
    CString name = pApp->GetProfileString(m_strSectionName, entry);
    // Gaps close up: if just entries 1 and 3 exist, they become names 0 and 1.
    if (!name.IsEmpty()) m_arrNames.push_back(name);
  }
}

void CRecentFileList::WriteList() {
  CWinApp* pApp = AfxGetApp();
  if (pApp == nullptr) return;
  for (int i = 0; i < m_nSize; i++) {
    CString entry;
    entry.Format(m_strEntryFormat, i + 1);
    // Numbers past the end of the list are written as null, which removes entries left over from a
    // longer list.
    pApp->WriteProfileString(m_strSectionName, entry, i < GetSize() ? static_cast<LPCTSTR>(m_arrNames[static_cast<size_t>(i)]) : nullptr);
  }
}

void CRecentFileList::UpdateMenu(CCmdUI* pCmdUI) {
  if (pCmdUI->m_hMenu == nullptr) return;
  if (m_arrNames.empty()) {
    pCmdUI->Enable(FALSE);  // the item's own text stays: no recent files
    return;
  }
  HMENU hMenu = pCmdUI->m_hMenu;
  UINT nFirstID = ID_FILE_MRU_FILE1 + m_nStart;
  // Clears the whole id range, placeholder included, so a repeated update doesn't double the
  // items.
  for (int i = 0; i < m_nSize; i++) ::DeleteMenu(hMenu, nFirstID + static_cast<UINT>(i), MF_BYCOMMAND);
  UINT nIndex = pCmdUI->m_nIndex;
  for (int i = 0; i < GetSize(); i++) {
    CString text;
    text.Format("&%d %s", i + 1, static_cast<LPCTSTR>(m_arrNames[static_cast<size_t>(i)]));
    ::InsertMenuA(hMenu, nIndex++, MF_STRING | MF_BYPOSITION, nFirstID + static_cast<UINT>(i), text);
  }
  // The menu's loop goes on after the last one.
  pCmdUI->m_nIndex = nIndex - 1;
  // The count has changed, and the loop over the menu must run to its new end.
  pCmdUI->m_nIndexMax = static_cast<UINT>(::GetMenuItemCount(hMenu));
  pCmdUI->m_bEnableChanged = TRUE;
}
