/*
 * Carries an error code together with the source position it came from, and turns it into text for
 * the log or a message box. A throw goes through set, which stores the values and logs them before
 * the exception leaves, so the error is on record even if a handler swallows it. The getters build
 * their text from the stored code on each call.
 */
#include "xebase/foundation/KvException32.h"

#include "user/winuser.h"
#include "xebase/foundation/KvErrorText.h"
#include "xebase/foundation/KvLogger.h"

KvException32::KvException32(LONG code, BOOL showToUser)
    : KvErrorTuple(code, showToUser) {}

KvException32::KvException32(const KvException32& other) = default;
KvException32& KvException32::operator=(const KvException32& other) = default;
KvException32::~KvException32() = default;

void KvException32::set(const char* file, int line, LONG code, BOOL showToUser,
                        const char* extra, BOOL warning) {
  // The log call below reads the stored fields, not the parameters, so the fill has to come first.
  // The error code doubles as the string id of the logged text.
  fill(file, line, code, showToUser, extra);
  m_warning = warning;
  // The process's one logger: a burst of errors must not start a new
  // generation of the log with every entry.
  kvLogger.log(m_sourceFile, m_line, static_cast<UINT>(m_errorCode), FALSE);
}

CString KvException32::getErrorTuple() {
  return kvErrorTuple(1217, getErrorClassID(), getErrorCode());
}

CString KvException32::getErrorString() {
  CString text = kvErrorMessage(getErrorCode());
  text += " |  ";
  text += getErrorClass();
  text += getExtraMsg();
  return text;
}

CString KvException32::getFileName() { return m_sourceFile; }
int KvException32::getLineNumber() { return m_line; }
LONG KvException32::getErrorCode() { return m_errorCode; }
BOOL KvException32::getShowToUser() { return m_showToUser; }
void KvException32::setShowToUser(BOOL show) { m_showToUser = show; }
CString KvException32::getExtraMsg() { return m_extraMsg; }
BYTE KvException32::getErrorClassID() { return KVCLASS_EXCEPTION; }

CString KvException32::getErrorClass() { return kvErrorClassText(getErrorClassID()); }
CString KvException32::getFileAndLine() { return fileAndLine(); }

// Shows the message whatever getShowToUser returns; a caller that honours the flag tests it first.
void KvException32::displayError() {
  AfxMessageBox(kvErrorMessage(getErrorCode()), MB_OK);
}

void KvOdmaException::throwError(const char* file, int line, LONG code, BOOL showToUser,
                                 const char* extra, BOOL warning) {
  set(file, line, code, showToUser, extra, warning);
  // The throw copies the object, so the instance may be a local; handlers catch the class itself,
  // not a CException pointer.
  throw *this;
}
