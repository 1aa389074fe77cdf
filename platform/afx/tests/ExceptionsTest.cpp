// Exceptions: thrown by pointer, run-time classes, Delete and auto-delete,
// causes and the OS error mapping.
#include <gtest/gtest.h>

#include <cerrno>

#include "afx/afx.h"

namespace {

// Counts destructions so the tests can see whether Delete freed the object.
class CountingException : public CException {
 public:
  // The counter belongs to the test and must outlive the exception, since the destructor writes to
  // it.
  explicit CountingException(BOOL bAutoDelete, int* pDeleted) : CException(bAutoDelete), m_pDeleted(pDeleted) {}
  ~CountingException() override { ++*m_pDeleted; }
  int* m_pDeleted;
};

// The count goes to 1 when Delete frees the heap object, stays at 1 when Delete is called on the
// stack object, and reaches 2 when that object leaves its scope.
TEST(Exceptions, DeleteHonoursAutoDelete) {
  int deleted = 0;
  (new CountingException(TRUE, &deleted))->Delete();
  EXPECT_EQ(deleted, 1);
  {
    CountingException onStack(FALSE, &deleted);
    onStack.Delete();  // not allocated for throwing: left alone
    EXPECT_EQ(deleted, 1);
  }
  EXPECT_EQ(deleted, 2);
}

TEST(Exceptions, ThrownByPointerWithRunTimeClasses) {
  // Pairs a call that throws with the run-time class its exception must report.
  struct ThrowCase {
    std::function<void()> raise;
    CRuntimeClass* pClass;
  };
  const ThrowCase cases[] = {
      {[] { AfxThrowMemoryException(); }, RUNTIME_CLASS(CMemoryException)},
      {[] { AfxThrowNotSupportedException(); }, RUNTIME_CLASS(CNotSupportedException)},
      {[] { AfxThrowResourceException(); }, RUNTIME_CLASS(CResourceException)},
      {[] { AfxThrowUserException(); }, RUNTIME_CLASS(CUserException)},
      {[] { AfxThrowFileException(CFileException::sharingViolation, 32, "C:\\x.db"); }, RUNTIME_CLASS(CFileException)},
      {[] { AfxThrowArchiveException(CArchiveException::badSchema, "x"); }, RUNTIME_CLASS(CArchiveException)},
      {[] { AfxThrowOleException(static_cast<SCODE>(0x80004005)); }, RUNTIME_CLASS(COleException)},
      {[] { AfxThrowOleDispatchException(1001, "failed", 7); }, RUNTIME_CLASS(COleDispatchException)},
  };
  for (const ThrowCase& c : cases) {
    // Names the expected class in any failure message, since all the cases share the same checks.
    SCOPED_TRACE(c.pClass->m_lpszClassName);
    // Stays null if nothing is thrown, so a helper that returns quietly fails the comparison after
    // the catch.
    CRuntimeClass* caught = nullptr;
    try {
      c.raise();
    } catch (CException* e) {
      // Read before Delete, which may free the object. The CRuntimeClass it points to is static
      // and stays valid for the comparison below.
      caught = e->GetRuntimeClass();
      EXPECT_TRUE(e->IsKindOf(RUNTIME_CLASS(CException)));
      EXPECT_TRUE(e->IsKindOf(RUNTIME_CLASS(CObject)));
      e->Delete();
    }
    EXPECT_EQ(caught, c.pClass);
  }
}

TEST(Exceptions, FieldsOfTheThrownObjects) {
  try {
    AfxThrowFileException(CFileException::sharingViolation, 32, "C:\\data\\x.db");
  } catch (CFileException* e) {
    EXPECT_EQ(e->m_cause, CFileException::sharingViolation);
    EXPECT_EQ(e->m_lOsError, 32);
    EXPECT_EQ(e->m_strFileName, "C:\\data\\x.db");
    char text[200];
    EXPECT_TRUE(e->GetErrorMessage(text, sizeof text));
    // The message has to include the file name, not just the cause.
    EXPECT_NE(strstr(text, "C:\\data\\x.db"), nullptr);
    e->Delete();
  }
  try {
    AfxThrowOleDispatchException(1001, "failed", 7);
  } catch (COleDispatchException* e) {
    EXPECT_EQ(e->m_wCode, 1001);
    EXPECT_EQ(e->m_strDescription, "failed");
    EXPECT_EQ(e->m_dwHelpContext, 7u);
    e->Delete();
  }
  try {
    AfxThrowOleException(static_cast<SCODE>(0x80004005));
  } catch (COleException* e) {
    // SCODE is signed, so this code is negative in m_sc; the cast compares the same bits as an
    // unsigned value.
    EXPECT_EQ(static_cast<DWORD>(e->m_sc), 0x80004005u);
    e->Delete();
  }
  // A short buffer still gets a terminated message.
  CArchiveException ae(CArchiveException::endOfFile);
  // Room for seven characters and the terminator. A length of exactly 7 shows that the longer
  // message was cut to fit and still ended properly.
  char tiny[8];
  ae.GetErrorMessage(tiny, sizeof tiny);
  EXPECT_EQ(strlen(tiny), 7u);
}

// The memory exception is preallocated: Delete leaves it for the next throw.
TEST(Exceptions, MemoryExceptionIsShared) {
  // Both throws are compared by address alone; neither pointer is dereferenced after its handler
  // ends.
  CException* first = nullptr;
  CException* second = nullptr;
  try {
    AfxThrowMemoryException();
  } catch (CException* e) {
    first = e;
    e->Delete();
  }
  try {
    AfxThrowMemoryException();
  } catch (CException* e) {
    second = e;
    e->Delete();
  }
  EXPECT_EQ(first, second);
}

TEST(Exceptions, OsErrorsAndErrnoToCauses) {
  // Windows error codes and the causes they map to. Code 87 has no cause of its own and falls to
  // generic, while 0 means no error and gives none.
  const std::pair<LONG, int> osErrors[] = {
      {2, CFileException::fileNotFound},      {3, CFileException::badPath},
      {4, CFileException::tooManyOpenFiles},  {5, CFileException::accessDenied},
      {6, CFileException::invalidFile},       {32, CFileException::sharingViolation},
      {33, CFileException::lockViolation},    {112, CFileException::diskFull},
      {38, CFileException::endOfFile},        {87, CFileException::generic},
      {0, CFileException::none},
  };
  for (auto [os, cause] : osErrors) EXPECT_EQ(CFileException::OsErrorToException(os), cause) << os;

  // The same mapping for the C library's errno values, which are numbered differently and so need
  // a function of their own.
  const std::pair<int, int> errnos[] = {
      {ENOENT, CFileException::fileNotFound}, {EACCES, CFileException::accessDenied},
      {ENOSPC, CFileException::diskFull},     {EMFILE, CFileException::tooManyOpenFiles},
  };
  for (auto [err, cause] : errnos) EXPECT_EQ(CFileException::ErrnoToException(err), cause) << err;

  // Not a cause the test expects, so a missing throw shows up as a mismatch. Error 33 must arrive
  // as lockViolation, as in the table above.
  int cause = -1;
  try {
    CFileException::ThrowOsError(33, "f");
  } catch (CFileException* e) {
    cause = e->m_cause;
    e->Delete();
  }
  EXPECT_EQ(cause, CFileException::lockViolation);
  // Nothing here would catch an exception, so the call has to return normally for the test to
  // pass.
  CFileException::ThrowOsError(0);  // no error: no throw
}

TEST(Exceptions, TryCatchMacros) {
  int cause = 0;
  TRY { AfxThrowArchiveException(CArchiveException::badIndex); }
  CATCH(CArchiveException, e) {
    // Copied out because e exists only inside the CATCH block and is deleted there, while the
    // check comes after END_CATCH.
    cause = e->m_cause;
    e->Delete();
  }
  END_CATCH
  EXPECT_EQ(cause, CArchiveException::badIndex);
}

}  // namespace
