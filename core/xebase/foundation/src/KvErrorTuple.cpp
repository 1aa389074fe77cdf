/*
 * Stores where and why an error arose, turning a null file or extra text into an empty string.
 */
#include "xebase/foundation/KvErrorTuple.h"

#include "xebase/foundation/KvErrorText.h"

void KvErrorTuple::fill(const char* file, int line, LONG code, BOOL showToUser, const char* extra) {
  m_sourceFile = file ? file : "";
  m_line = line;
  m_errorCode = code;
  m_showToUser = showToUser;
  m_extraMsg = extra ? extra : "";
}

CString KvErrorTuple::fileAndLine() const { return kvFileAndLine(m_sourceFile, m_line); }
