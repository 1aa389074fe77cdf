// The library's exceptions. Every failure carries one error tuple: a code (a
// string id of the running program's language library), an error class, the
// source file and line of the throw, a show-to-user flag and an extra text.
//
// The library keeps one pre-built instance per class (auto-delete off). Code
// that fails fills the shared instance through throwError, which throws a
// pointer to it; a catch site must never delete it (Delete() leaves it alone).
#pragma once

#include "afx/afx.h"
#include "xebase/foundation/KvArchVersion.h"
#include "xebase/foundation/KvErrorTuple.h"
#include "xebase/foundation/KvErrors.h"
#include "xebase/foundation/KvString.h"

class KvException : public CException, protected KvErrorTuple {
  DECLARE_DYNAMIC(KvException)

 public:
  KvException(BOOL autoDelete = FALSE, LONG code = KVERR_DEFAULT, BOOL showToUser = TRUE);
  ~KvException() override;

  // Fills the tuple (a null extra text becomes empty). The base class only
  // fills; every subclass then throws its own pointer.
  virtual void throwError(const char* file, int line, LONG code, BOOL showToUser,
                          const char* extra);

  // "<217, class, code> - "
  virtual CString getErrorTuple();
  // The tuple, the code's text, a line end and the extra message.
  virtual CString getErrorString();
  virtual CString getFileName();
  virtual int getLineNumber();
  virtual LONG getErrorCode();
  virtual BOOL getShowToUser();
  virtual void setShowToUser(BOOL show);
  virtual CString getExtraMsg();
  virtual BYTE getErrorClassID();
  // The text of the class id (or a fallback naming the id), then "\n".
  virtual CString getErrorClass();
  // "Thrown in file %s on line %d.\n", or empty when no file is known.
  virtual CString getFileAndLine();

  // The code's text, then the extra message on a line of its own when there
  // is one: what a catch site shows or logs for the failure.
  BOOL GetErrorMessage(LPTSTR error, UINT maxError, UINT* helpContext = nullptr) override;

};

// The frame of the library's thrown exceptions: throwError fills the tuple
// and throws a pointer to the object as its own class, and each class has one
// shared instance per process (auto-delete off).
template <class Derived>
class KvThrownException : public KvException {
 public:
  KvThrownException(BOOL autoDelete, LONG code, BOOL showToUser)
      : KvException(autoDelete, code, showToUser) {}

  void throwError(const char* file, int line, LONG code, BOOL showToUser,
                  const char* extra) override {
    fill(file, line, code, showToUser, extra);
    throw static_cast<Derived*>(this);
  }

  static Derived& shared() {
    static Derived instance;
    return instance;
  }
};

class KvGenericException : public KvThrownException<KvGenericException> {
  DECLARE_DYNAMIC(KvGenericException)

 public:
  KvGenericException(LONG code = KVERR_GENERIC, BOOL showToUser = TRUE);

  // A throw of its own is a generic failure: what an earlier wrapping left
  // (class id, description) does not carry over to it.
  void throwError(const char* file, int line, LONG code, BOOL showToUser,
                  const char* extra) override;
  CString getErrorString() override;
  BYTE getErrorClassID() override { return m_errorClassID; }
  void setErrorClassID(BYTE id) { m_errorClassID = id; }

  // Takes over the tuple of any class-library exception (see the .cpp).
  virtual KvGenericException& operator=(CException* source);

 private:
  BYTE m_errorClassID = KVCLASS_GENERIC;
  KvString m_wrappedDescription;
};

class KvRegistryException : public KvThrownException<KvRegistryException> {
  DECLARE_DYNAMIC(KvRegistryException)

 public:
  KvRegistryException(BOOL autoDelete = FALSE, LONG code = KVERR_REGISTRY_INITIAL, BOOL showToUser = TRUE)
      : KvThrownException(autoDelete, code, showToUser) {}
  BYTE getErrorClassID() override { return KVCLASS_REGISTRY; }
};

// The stamp a reader found may be set by the thrower; it reads 3.0 otherwise.
class KvArchVersionException : public KvThrownException<KvArchVersionException> {
  DECLARE_DYNAMIC(KvArchVersionException)

 public:
  KvArchVersionException(BOOL autoDelete = FALSE, LONG code = KVERR_ARCH_VERSION, BOOL showToUser = TRUE)
      : KvThrownException(autoDelete, code, showToUser) {}
  BYTE getErrorClassID() override { return KVCLASS_ARCH_VERSION; }
  void setVersion(const KvArchVersion& version) { m_version = version; }
  const KvArchVersion& getVersion() const { return m_version; }

 private:
  KvArchVersion m_version;
};

// A workflow the user already finished with on this desktop.
class KvTwayGraveMarkerException : public KvThrownException<KvTwayGraveMarkerException> {
  DECLARE_DYNAMIC(KvTwayGraveMarkerException)

 public:
  KvTwayGraveMarkerException(BOOL autoDelete = FALSE, LONG code = KVERR_GRAVE_MARKER, BOOL showToUser = TRUE)
      : KvThrownException(autoDelete, code, showToUser) {}
  BYTE getErrorClassID() override { return KVCLASS_ARCH_VERSION; }
};
