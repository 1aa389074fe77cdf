// The program's documents in the desktop's file associations, as the shell
// reads them: HKCR\<extension> names the file type, HKCR\<type> its name,
// DefaultIcon and shell\<verb>\command the command lines that open (and,
// when asked, print) a file of the type with the program.
#include "ClassesRoot.h"
#include "afx/afx.h"

void CWinApp::EnableShellOpen() {
  // A document opened from the desktop starts the program with the file on
  // its command line; no conversation reaches a copy already running.
  m_bShellOpen = TRUE;
}

void CWinApp::RegisterShellFileTypes(BOOL bCompat) {
  CString program = AfxGetProgramCommand();
  if (program.IsEmpty()) return;
  int index = 0;
  for (CDocTemplate* pTemplate : m_templateList) {
    int icon = index++;
    CString typeId, typeName, extension;
    if (!pTemplate->GetDocString(typeId, CDocTemplate::regFileTypeId) || typeId.Find('\\') >= 0) continue;
    if (!pTemplate->GetDocString(typeName, CDocTemplate::regFileTypeName)) typeName = typeId;
    AfxSetClassesRootValue(typeId, typeName);
    CString iconText;
    iconText.Format("%s,%d", static_cast<LPCTSTR>(program), icon);
    AfxSetClassesRootValue(typeId + "\\DefaultIcon", iconText);
    AfxSetClassesRootValue(typeId + "\\shell\\open\\command", program + " \"%1\"");
    if (bCompat) {
      AfxSetClassesRootValue(typeId + "\\shell\\print\\command", program + " /p \"%1\"");
      AfxSetClassesRootValue(typeId + "\\shell\\printto\\command", program + " /pt \"%1\" \"%2\" \"%3\" \"%4\"");
    }
    // The extension names this type unless another program's type has it.
    pTemplate->GetDocString(extension, CDocTemplate::filterExt);
    if (extension.Left(1) == "*") extension = extension.Mid(1);
    if (extension.GetLength() < 2 || extension[0] != '.' || extension.Find('\\') >= 0) continue;
    CString holder = AfxGetClassesRootValue(extension);
    if (holder.IsEmpty() || holder.CompareNoCase(typeId) == 0) AfxSetClassesRootValue(extension, typeId);
  }
}
