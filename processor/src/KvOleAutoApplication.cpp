/*
 * Serves as the root of the automation object tree, giving clients the program's path, title,
 * visibility and a quit call. Its defaults report the application as hidden and ignore quit.
 */
#include "processor/KvOleAutoApplication.h"

#include "afx/afxres.h"

IMPLEMENT_DYNCREATE(KvOleAutoApplication, KvOleAutoObject)

BEGIN_DISPATCH_MAP(KvOleAutoApplication, KvOleAutoObject)
  DISP_PROPERTY_EX(KvOleAutoApplication, "FullName", GetFullName, SetFullName, VT_BSTR)
  DISP_PROPERTY_EX(KvOleAutoApplication, "Name", GetName, SetName, VT_BSTR)
  DISP_PROPERTY_EX(KvOleAutoApplication, "Visible", GetVisible, SetVisible, VT_I2)
  DISP_FUNCTION(KvOleAutoApplication, "Quit", Quit, VT_EMPTY, VTS_NONE)
END_DISPATCH_MAP()

KvOleAutoApplication::KvOleAutoApplication() {
  // Being its own parent marks the root: upward notifications stop here, and it is not entered
  // among its own children.
  setParent(this);
  setApplicationObject(this);
}

BOOL KvOleAutoApplication::getVisible() { return FALSE; }
void KvOleAutoApplication::setVisible(BOOL) {}
void KvOleAutoApplication::quit() {}

CString KvOleAutoApplication::GetFullName() {
  // The array is zero filled and one longer than the size passed, so even a cut-off path stays
  // terminated.
  char path[257] = "";
  GetModuleFileName(nullptr, path, 256);
  return path;
}
void KvOleAutoApplication::SetFullName(LPCTSTR) { throwError(10303); }

CString KvOleAutoApplication::GetName() {
  CString name;
  if (!name.LoadString(AFX_IDS_APP_TITLE)) throwError(10304);
  return name;
}
void KvOleAutoApplication::SetName(LPCTSTR) { throwError(10302); }

short KvOleAutoApplication::GetVisible() { return static_cast<short>(getVisible()); }
void KvOleAutoApplication::SetVisible(short value) {
  // Any nonzero short counts as visible.
  BOOL visible = value != 0;
  setVisible(visible);
  if (CWnd* main = AfxGetMainWnd()) main->ShowWindow(visible ? SW_SHOWNORMAL : SW_HIDE);
}

void KvOleAutoApplication::Quit() { quit(); }
