// Exceptions, wrapping of class-library exceptions and the error tables.
#include <gtest/gtest.h>

#include "CoreTest.h"
#include "xebase/foundation/KvException.h"
#include "xebase/foundation/KvException32.h"
#include "xeglobal/Errreg.h"

// Every row assigns a stack exception to the wrapper, which picks its code from the cause under
// class 153. Cause 99 matches none of the listed causes and falls back to 5801, distinct from 5800
// for CFileException::none.
TEST(KvGenericException, WrapsFileExceptionsByCause) {
  struct Case {
    int cause;
    LONG code;
  } cases[] = {{CFileException::none, 5800},        {CFileException::fileNotFound, 5802},
               {CFileException::sharingViolation, 5811}, {CFileException::diskFull, 5813},
               {CFileException::endOfFile, 5817},   {99, 5801}};
  for (const Case& c : cases) {
    CFileException source(c.cause);
    // A new wrapper for each row keeps a code left by the previous row from satisfying the check.
    KvGenericException wrapper;
    wrapper = &source;
    EXPECT_EQ(wrapper.getErrorCode(), c.code) << "cause " << c.cause;
    EXPECT_EQ(wrapper.getErrorClassID(), 153);
    EXPECT_TRUE(wrapper.getShowToUser());
  }
}

TEST(KvGenericException, WrapsOtherClassLibraryExceptions) {
  struct Case {
    CException* source;
    BYTE classId;
    LONG code;
  };
  CArchiveException badSchema(CArchiveException::badSchema);
  // Cause 42 stands for a value without a code of its own: it gets 5826, while badSchema gets
  // 5832, both under class 154.
  CArchiveException odd(42);
  CMemoryException memory;
  CNotSupportedException notSupported;
  CResourceException resource;
  CUserException user;
  // The rows hold addresses of the locals above. Their static type is just CException*, so the
  // assignment has to tell the kinds apart at run time.
  Case cases[] = {{&badSchema, 154, 5832}, {&odd, 154, 5826},     {&memory, 152, 5702},
                  {&notSupported, 155, 5704}, {&resource, 156, 5705}, {&user, 157, 5706}};
  for (const Case& c : cases) {
    KvGenericException wrapper;
    wrapper = c.source;
    EXPECT_EQ(wrapper.getErrorClassID(), c.classId);
    EXPECT_EQ(wrapper.getErrorCode(), c.code);
  }
}

TEST(KvGenericException, OleStatusBecomesTheWholeErrorString) {
  COleException ole;
  // The top bit is set, so the SCODE is negative. The text must show it as unsigned: 0x80004005
  // prints as 2147500037.
  ole.m_sc = static_cast<SCODE>(0x80004005);
  KvGenericException wrapper;
  wrapper = &ole;
  EXPECT_EQ(wrapper.getErrorClassID(), 158);
  EXPECT_EQ(wrapper.getErrorString(), "Error code 2147500037");
}

TEST(KvGenericException, ItsOwnThrowForgetsAnEarlierWrapping) {
  COleException ole;
  ole.m_sc = 5;
  KvGenericException& shared = KvGenericException::shared();
  // Wrapping status 5 first leaves a text, "Error code 5", in the shared instance that the later
  // throw has to displace.
  shared = &ole;
  try {
    shared.throwError("Here", 1, 5703, TRUE, nullptr);
  } catch (CException*) {
  }
  // The class returns from the wrapped OLE class (158 in the test above) to the wrapper's own,
  // 203, and the tuple is built from that.
  EXPECT_EQ(shared.getErrorClassID(), 203);
  EXPECT_EQ(shared.getErrorTuple(), "<217, 203, 5703> - ");
  EXPECT_NE(shared.getErrorString(), "Error code 5");
}

TEST(KvGenericException, CopiesTheTupleOfAProductException) {
  KvRegistryException source;
  // Called through the base class, throwError fills in the fields and returns: there is no try
  // here, and the checks below depend on execution going on.
  source.KvException::throwError("Somefile", 12, 6009, FALSE, "more");
  KvGenericException wrapper;
  wrapper = &source;
  EXPECT_EQ(wrapper.getErrorCode(), 6009);
  // The class ID is the source's 202, not the 203 that the generic exception reports for its own
  // throws.
  EXPECT_EQ(wrapper.getErrorClassID(), 202);
  EXPECT_EQ(wrapper.getLineNumber(), 12);
  EXPECT_EQ(wrapper.getFileName(), "Somefile");
  EXPECT_EQ(wrapper.getExtraMsg(), "more");
  EXPECT_FALSE(wrapper.getShowToUser());
}

TEST(ThrowRegistryError, MapsResultsAndThrowsTheSharedInstance) {
  struct Case {
    LONG result;
    LONG code;
  } cases[] = {{1010, 6003}, {2, 6001}, {5, 6009}, {1021, 6017}, {14, 6007}};
  for (const Case& c : cases) {
    try {
      throwRegistryError(c.result, __LINE__, __FILE__);
      // FAIL leaves the test function at once, so a result that throws nothing also ends the
      // remaining rows.
      FAIL() << "no exception for " << c.result;
    } catch (CException* e) {
      // The kind is asserted before the static_cast below, which checks nothing itself.
      ASSERT_TRUE(e->IsKindOf(RUNTIME_CLASS(KvRegistryException)));
      KvRegistryException* kv = static_cast<KvRegistryException*>(e);
      EXPECT_EQ(kv, &KvRegistryException::shared());
      EXPECT_EQ(kv->getErrorCode(), c.code);
      // File and line are the fixed "Errreg" and 84, not the __FILE__ and __LINE__ passed in by
      // the caller.
      EXPECT_EQ(kv->getFileName(), "Errreg");
      EXPECT_EQ(kv->getLineNumber(), 84);
      e->Delete();
    }
  }
  // Result 0 means success and must return normally, so a caller can pass on a result without
  // testing it first.
  EXPECT_NO_THROW(throwRegistryError(0, __LINE__, __FILE__));
}

TEST(ThrowRegistryError, TupleOfAccessDenied) {
  try {
    throwRegistryError(5, __LINE__, __FILE__);
  } catch (CException* e) {
    EXPECT_EQ(static_cast<KvException*>(e)->getErrorTuple(), "<217, 202, 6009> - ");
    e->Delete();
  }
}

TEST(KvException, SharedInstanceSurvivesACatchThatDeletes) {
  // Two rounds are needed: the second throw uses the same object after the first handler has
  // called Delete on it.
  for (int round = 0; round < 2; ++round) {
    try {
      KvGenericException::shared().throwError("Here", 10 + round, 5703, TRUE, nullptr);
    } catch (CException* e) {
      EXPECT_EQ(e, &KvGenericException::shared());
      e->Delete();  // auto-delete is off: nothing happens
    }
  }
  // The second round passed 10 + 1, so 11 shows that its throw overwrote the line kept from the
  // first.
  EXPECT_EQ(KvGenericException::shared().getLineNumber(), 11);
}

class KvExceptionTexts : public CoreTest {};

TEST_F(KvExceptionTexts, FallBackWhenTheProgramHasNoStrings) {
  KvArchVersionException e;
  e.KvException::throwError("Dbfile", 205, 99999, FALSE, "extra");
  EXPECT_EQ(e.getErrorTuple(), "<217, 204, 99999> - ");
  // Without a string for 99999, the text is the tuple, a fallback sentence naming the ID, then a
  // newline and the extra text.
  EXPECT_EQ(e.getErrorString(),
            "<217, 204, 99999> - Cannot load Korvane exception error string, ID = 99999\nextra");
  EXPECT_EQ(e.getFileAndLine(), "Thrown in file Dbfile on line 205.\n");
  EXPECT_EQ(e.getVersion().getMajorVersion(), 3u);
  // An exception that was never thrown has no place to report, so the file-and-line text is empty,
  // but it already carries the default code 5701.
  KvException unthrown;
  EXPECT_EQ(unthrown.getFileAndLine(), "");
  EXPECT_EQ(unthrown.getErrorCode(), 5701);
}

TEST_F(KvExceptionTexts, Exception32TupleAndStringForm) {
  KvException32 e;
  EXPECT_EQ(e.getErrorCode(), 5701);
  EXPECT_EQ(e.getErrorTuple(), "<1217, 201, 5701> - ");
  KvOdmaException odma;
  try {
    odma.throwError("Odmadll", 7, 18551, TRUE, "x");
  } catch (KvOdmaException& caught) {
    EXPECT_EQ(caught.getErrorClassID(), 205);
    EXPECT_EQ(caught.getErrorCode(), 18551);
    EXPECT_FALSE(caught.isWarning());
    // The layout differs from KvException: no tuple in front, and the class number follows the
    // message after a bar.
    EXPECT_EQ(caught.getErrorString(),
              "Cannot load Korvane exception error string, ID = 18551 |  "
              "Korvane Exception class 205\nx");
  }
}

class KvExceptionMessages : public LanguageLibraryTest {};

// What a catch site shows of a library exception is the text of its code
// (a grave-marker refusal says why the item is refused), then the extra
// text; a buffer too small gets what fits.
TEST_F(KvExceptionMessages, GetErrorMessageGivesTheCodesText) {
  // The buffer starts with "x" so that a call which writes nothing cannot pass the comparison.
  char text[256] = "x";
  try {
    KvTwayGraveMarkerException::shared().throwError("Filerpos", 1, 5712, TRUE, nullptr);
  } catch (CException* e) {
    EXPECT_TRUE(e->GetErrorMessage(text, sizeof text));
    e->Delete();
  }
  EXPECT_STREQ(text, "You already sent the work item, so it cannot be opened.");
  KvArchVersionException version;
  version.KvException::throwError("Filerpos", 2, 5709, TRUE, "TASKWAY.WFL");
  // Twelve bytes leave room for eleven characters and the terminator, hence "The workflo". The
  // call still returns TRUE for a cut text.
  char small[12] = "";
  EXPECT_TRUE(version.GetErrorMessage(small, sizeof small));
  EXPECT_STREQ(small, "The workflo");
  EXPECT_TRUE(version.GetErrorMessage(text, sizeof text));
  EXPECT_STREQ(text, "The workflow was made by a newer version of QuillPost Velmora.\nTASKWAY.WFL");
}

TEST(OdmaErrors, NamesAndTexts) {
  EXPECT_EQ(odmaErrorName(1), "ODM_E_FAIL");
  EXPECT_EQ(odmaErrorName(16), "ODM_E_NOT_LOADED");
  // Codes outside the name table, here 17 and 0, come out in hexadecimal: 17 becomes 0x11.
  EXPECT_EQ(odmaErrorName(17), "ODMA Error 0x11");
  EXPECT_EQ(odmaErrorName(0), "ODMA Error 0x0");
  EXPECT_EQ(odmaErrorText(3, 40, "Odmadll"), "Error code: ODM_E_NODMS (3) in file Odmadll, line 40.\n");
  // A null file name drops the whole place from the text, including the line number 40 that was
  // passed.
  EXPECT_EQ(odmaErrorText(3, 40, nullptr), "Error code: ODM_E_NODMS (3).\n");
}
