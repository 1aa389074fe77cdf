// The lighter exception family, not derived from the class library's
// CException: KvOdmaException is thrown and caught by value.
#pragma once

#include "afx/afx.h"
#include "xebase/foundation/KvErrorTuple.h"
#include "xebase/foundation/KvErrors.h"

class KvException32 : protected KvErrorTuple {
 public:
  KvException32(LONG code = KVERR_DEFAULT, BOOL showToUser = TRUE);
  KvException32(const KvException32& other);
  KvException32& operator=(const KvException32& other);
  virtual ~KvException32();

  // Fills the tuple and writes one application-log entry with the file, the
  // line and the code's text (no message box).
  virtual void set(const char* file, int line, LONG code, BOOL showToUser, const char* extra,
                   BOOL warning);
  // "<1217, class, code> - "
  virtual CString getErrorTuple();
  // The code's text, " |  ", the class text, then the extra message.
  virtual CString getErrorString();
  virtual CString getFileName();
  virtual int getLineNumber();
  virtual LONG getErrorCode();
  virtual BOOL getShowToUser();
  virtual void setShowToUser(BOOL show);
  virtual CString getExtraMsg();
  virtual BYTE getErrorClassID();
  virtual CString getErrorClass();
  virtual CString getFileAndLine();

  BOOL isWarning() const { return m_warning; }
  // Shows the code's text in a message box with an OK button.
  void displayError();

 protected:
  BOOL m_warning = FALSE;
};

class KvOdmaException : public KvException32 {
 public:
  KvOdmaException(LONG code = KVERR_DEFAULT, BOOL showToUser = TRUE)
      : KvException32(code, showToUser) {}
  BYTE getErrorClassID() override { return KVCLASS_ODMA; }
  // Fills the tuple through set and throws a copy of itself.
  [[noreturn]] void throwError(const char* file, int line, LONG code, BOOL showToUser,
                               const char* extra, BOOL warning = FALSE);
};
