// The application log: entries, generations and exception entries.
#include <memory>

#include "CoreTest.h"
#include "xebase/KvException.h"
#include "xebase/KvLogger.h"

// Shares the naming of numbered log generations among the tests, which all log inside the work
// directory that CoreTest supplies.
class KvLoggerTest : public CoreTest {
 protected:
  // Pads the number to three digits, so gen(7) ends in velmora.007.
  std::string gen(int n) const {
    char name[32];
    std::snprintf(name, sizeof(name), "velmora.%03d", n);
    return workDir() + "/" + name;
  }
};

TEST_F(KvLoggerTest, FirstEntryWithoutLogFileDoesNotRotate) {
  KvLogger logger;
  logger.log(CString("Somefile"), 7, "first entry", FALSE);
  logger.log(CString(""), 0, "second entry", FALSE);
  // No log existed before the first entry, so there was nothing to move to generation 0.
  EXPECT_FALSE(exists(gen(0)));
  std::string log = readFile(workDir() + "/velmora.log");
  EXPECT_NE(log.find("--- \r\n"), std::string::npos);
  EXPECT_NE(log.find("Logged in file Somefile on line 7.\r\nfirst entry\r\n"), std::string::npos);
  EXPECT_NE(log.find("second entry\r\n"), std::string::npos);
  // The entry without a source file has no place line.
  EXPECT_EQ(log.find("Logged in file  on line"), std::string::npos);
}

TEST_F(KvLoggerTest, FirstEntryOfALoggerRotatesEveryGeneration) {
  writeFile(workDir() + "/velmora.log", "current");
  // Each file's text carries its own number, so the checks below can tell where its content ended
  // up.
  for (int n = 0; n < KvLogger::GENERATIONS; ++n) writeFile(gen(n), "generation " + std::to_string(n));
  {
    // The block destroys the logger before the files are read back.
    KvLogger logger;
    logger.log(CString(""), 0, "new entry", FALSE);
    logger.log(CString(""), 0, "same logger", FALSE);  // no second rotation
  }
  EXPECT_EQ(readFile(gen(0)), "current");
  // Every generation moves up by one: velmora.001 must now hold "generation 0". The text of the
  // highest generation is expected in none of these files, since no number is left for it.
  for (int n = 1; n < KvLogger::GENERATIONS; ++n)
    EXPECT_EQ(readFile(gen(n)), "generation " + std::to_string(n - 1));
  std::string log = readFile(workDir() + "/velmora.log");
  EXPECT_NE(log.find("new entry"), std::string::npos);
  EXPECT_NE(log.find("same logger"), std::string::npos);
  EXPECT_EQ(log.find("current"), std::string::npos);
}

TEST_F(KvLoggerTest, WrappedFileExceptionEntry) {
  // The exception lives on the stack and is passed by address, so logging must not delete it.
  CFileException error(CFileException::accessDenied);
  KvLogger logger;
  logger.log(CString("Dlgrole"), 120, &error, FALSE);
  std::string log = readFile(workDir() + "/velmora.log");
  EXPECT_NE(log.find("Korvane Exception class 153\r\n"), std::string::npos) << log;
  EXPECT_NE(log.find("Logged in file Dlgrole on line 120.\r\n"), std::string::npos) << log;
  EXPECT_NE(log.find("<217, 153, 5805> - "), std::string::npos) << log;
}

TEST_F(KvLoggerTest, ProductExceptionKeepsItsOwnPlace) {
  KvGenericException& shared = KvGenericException::shared();
  try {
    shared.throwError("Thrower", 33, 5703, TRUE, "extra text");
  } catch (CException* e) {
    // A new logger writes the entry from inside the handler, while the thrown exception is still
    // available.
    KvLogger logger;
    logger.log(CString("Catcher"), 44, e, FALSE);
  }
  std::string log = readFile(workDir() + "/velmora.log");
  EXPECT_NE(log.find("Thrown in file Thrower on line 33.\r\n"), std::string::npos) << log;
  // The place stored in the exception wins: the file and line given to log() must not show up at
  // all.
  EXPECT_EQ(log.find("Catcher"), std::string::npos) << log;
  // The extra text is expected twice in a row with no separator between.
  EXPECT_NE(log.find("extra textextra text"), std::string::npos) << log;
}

TEST_F(KvLoggerTest, ProfileNamesTheLogFileAndItsGenerations) {
  vlm::test::TempDirectory other;
  // The profile holds a Windows path with a backslash, while the checks below reach the same file
  // through the host path.
  std::string target = vlm::windowsPath(other.path()) + "\\run.txt";
  CWinApp app("vlmtest");
  app.WriteProfileString("Log", "File Path", target.c_str());
  // The target must exist already, or the first entry would have nothing to rotate.
  writeFile(other.path() + "/run.txt", "older run");
  KvLogger logger;
  logger.log(CString(""), 0, "entry", FALSE);
  // The generation number replaces the extension, so run.txt becomes run.000 in the same
  // directory.
  EXPECT_EQ(readFile(other.path() + "/run.000"), "older run");
  EXPECT_NE(readFile(other.path() + "/run.txt").find("entry"), std::string::npos);
}

TEST_F(KvLoggerTest, EmptyProfileValueIsWrittenBack) {
  CWinApp app("vlmtest");
  KvLogger logger;
  logger.log(CString(""), 0, "entry", FALSE);
  // The empty default makes this fail unless logging really stored the name in the profile.
  EXPECT_EQ(app.GetProfileString("Log", "File Path", ""), "velmora.log");
  EXPECT_TRUE(exists(workDir() + "/velmora.log"));
}
