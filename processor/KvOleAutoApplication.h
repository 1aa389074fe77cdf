// The application object of a program's object model: FullName, Name,
// Visible and Quit. It is its own parent; the first one made in a process
// is the process's application object. The programs override getVisible,
// setVisible and quit.
#pragma once

#include "processor/KvOleAutoObject.h"

class KvOleAutoApplication : public KvOleAutoObject {
  DECLARE_DYNCREATE(KvOleAutoApplication)
 public:
  KvOleAutoApplication();

  virtual BOOL getVisible();
  virtual void setVisible(BOOL visible);
  virtual void quit();

 protected:
  CString GetFullName();
  void SetFullName(LPCTSTR value);
  CString GetName();
  void SetName(LPCTSTR value);
  short GetVisible();
  void SetVisible(short value);
  void Quit();

  DECLARE_DISPATCH_MAP()
};
