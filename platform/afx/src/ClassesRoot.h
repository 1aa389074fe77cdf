// What the class library writes under HKEY_CLASSES_ROOT: class objects'
// entries and the shell's file types share these.
#pragma once

#include "afx/afxstr.h"

// Sets the default value of HKEY_CLASSES_ROOT\<key> (made when missing).
BOOL AfxSetClassesRootValue(const CString& key, const CString& value);
// The default value of HKEY_CLASSES_ROOT\<key>; empty when there is none.
CString AfxGetClassesRootValue(const CString& key);
// The program's own path as a command line starts it: in double quotes when
// it holds a blank. Empty when the path cannot be had.
CString AfxGetProgramCommand();
