// Texts by string id from the running program's language library, KvString.
#include <memory>
#include <string>

#include "CoreTest.h"
#include "kernel/winbase.h"
#include "support/xecommon.h"
#include "user/msgboxlog.h"
#include "xebase/foundation/Flowcore.h"
#include "xebase/foundation/KvException.h"
#include "xebase/foundation/KvString.h"
#include "xebase/foundation/KvUtil.h"
#include "xebase/foundation/KvXebaseStr.h"
#include "xeglobal/KvRegData.h"

class StringsTest : public LanguageLibraryTest {
 protected:
  // The string ids in the tests below find their texts in this library.
  StringsTest() : LanguageLibraryTest("flowcoretest_strings.so") {}
};

TEST_F(StringsTest, TextsComeFromTheProgramsLibrary) {
  // The one-argument form hands over a CString that the caller must delete, hence the unique_ptr.
  std::unique_ptr<CString> text(KvXebaseStr::getString(10001));
  EXPECT_EQ(*text, "Cannot copy the file.");
  // Starts non-empty so that the check proves an id without a text clears the target instead of
  // leaving it alone.
  CString missing = "left over";
  KvXebaseStr::getString(missing, 9004);
  EXPECT_EQ(missing, "");
  CString joined = "A";
  KvXebaseStr::concatString(joined, 10059);
  EXPECT_EQ(joined, "A -s");
  // The comparison heeds case, and an id without a text counts as equal to the empty string.
  EXPECT_TRUE(KvXebaseStr::isStrEqual("exactly this", 20000));
  EXPECT_FALSE(KvXebaseStr::isStrEqual("Exactly this", 20000));
  EXPECT_TRUE(KvXebaseStr::isStrEqual("", 9004));
}

TEST_F(StringsTest, LibraryAddedTwiceToTheChainStillFindsTexts) {
  // Repeats the set-up on purpose: the lookup must still reach the text with the library in the
  // chain twice.
  initModule(nullptr);
  CString text;
  KvXebaseStr::getString(text, 10046);
  EXPECT_EQ(text, "File is not found");
}

TEST_F(StringsTest, ExceptionTextsUseTheCatalogue) {
  try {
    KvGenericException::shared().throwError("Here", 3, 5703, TRUE, nullptr);
  } catch (CException* e) {
    KvException* kv = static_cast<KvException*>(e);
    EXPECT_EQ(kv->getErrorClass(), "Generic failure\n");
    // The last number in the brackets is the code handed to throwError, 5703.
    EXPECT_EQ(kv->getErrorString(), "<217, 203, 5703> - Something went wrong.\n");
  }
}

TEST_F(StringsTest, UtilitiesLoadTheirTexts) {
  CString text;
  CFileException notFound(CFileException::fileNotFound);
  EXPECT_TRUE(CFileExceptionToString(&notFound, text));
  EXPECT_EQ(text, "File is not found");
  // badSeek gets the general text. The string still holds the previous message here, so the check
  // also shows that it is replaced.
  CFileException odd(CFileException::badSeek);
  CFileExceptionToString(&odd, text);
  EXPECT_EQ(text, "Unknown file error");

  CString command = "TASKRUN";
  addCommandLine(command);
  EXPECT_EQ(command, "TASKRUN -s");

  KvRegData registry;
  registry.setRegItem("Velmora1.0\\Version", "Velmora1.0 build 7");
  EXPECT_TRUE(isVelmoraInstall());
  EXPECT_FALSE(isHalvardInstall());
  // Overwrites the same registry value, so the last two checks hold only if both functions follow
  // the current value and not an earlier answer.
  registry.setRegItem("Velmora1.0\\Version", "Partner 2.0");
  EXPECT_FALSE(isVelmoraInstall());
  EXPECT_TRUE(isHalvardInstall());
}

TEST(KvString, PrintfFillsAndCutsTheBuffer) {
  KvString s;
  // 511 characters is the longest text kept, so this one fits exactly.
  std::string full(511, 'a');
  EXPECT_EQ(s.printf("%s", full.c_str()), 511);
  EXPECT_EQ(s.getLength(), 511);
  std::string longer(900, 'b');
  // 900 characters and the "!" make 901; the first 511 stay, the "!" is lost, and the result is
  // the length kept, not the length wanted.
  EXPECT_EQ(s.printf("%s!", longer.c_str()), 511);
  EXPECT_EQ(std::string(s), std::string(511, 'b'));
  // A short text after a full buffer: nothing of the earlier one may remain behind "42-x".
  EXPECT_EQ(s.printf("%d-%s", 42, "x"), 4);
  EXPECT_EQ(std::string(s), "42-x");
  KvString copy(s);
  KvString assigned;
  assigned = copy;
  EXPECT_EQ(std::string(assigned), "42-x");
}

class KvStringTest : public CoreTest {};

TEST_F(KvStringTest, CutIsRecordedInTheDebugLog) {
  // A fresh process reads the debug settings on its first trace.
  KvRegData registry;
  registry.setRegItem(XE_KEY_MAILDEBUG, "-1");
  registry.setRegItem(XE_KEY_DEBUGFILE, workWin("vlm.dbg").c_str());
  // The helper prints what printf returned, so its output shows the 511 kept while the log line
  // also names the 900 asked for.
  auto run = vlm::test::runProgram({vlm::test::binDir() + "/../tests/flowcore_testhelper", "printf", "900"});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(run.output, "511\n");
  EXPECT_NE(readFile(workDir() + "/vlm.dbg").find("printf: 900 characters cut to 511.\r\n"),
            std::string::npos);
}

TEST_F(StringsTest, FailedCopyIsShownToTheUser) {
  writeFile(workDir() + "/source.bin", "content");
  writeFile(workDir() + "/target.bin", "");
  CFile source(workWin("source.bin").c_str(), CFile::modeRead);
  // Opened for reading only, so the source can be read but writing its 7 bytes to the target
  // fails.
  CFile readOnlyTarget(workWin("target.bin").c_str(), CFile::modeRead);
  EXPECT_FALSE(copyCFile(source, readOnlyTarget, 7, 0, 0));
  auto boxes = vlm::user::readMsgBoxLog();
  // Stops the test here when no box was logged, since back() needs a non-empty list.
  ASSERT_FALSE(boxes.empty());
  EXPECT_EQ(boxes.back().text, "Cannot copy the file.");
}
