// The error tuple both exception families carry (KvException and
// KvException32): the code (a string id of the running program's language
// library), whether the failure is shown to the user, the source file and
// line of the throw and an extra text.
#pragma once

#include "afx/afx.h"

class KvErrorTuple {
 protected:
  KvErrorTuple(LONG code, BOOL showToUser) : m_errorCode(code), m_showToUser(showToUser) {}

  // Fills the tuple; a null file or extra text becomes empty.
  void fill(const char* file, int line, LONG code, BOOL showToUser, const char* extra);
  // "Thrown in file %s on line %d.\n", or empty when no file is known.
  CString fileAndLine() const;

  CString m_sourceFile;
  int m_line = 0;
  LONG m_errorCode;
  BOOL m_showToUser;
  CString m_extraMsg;
};
