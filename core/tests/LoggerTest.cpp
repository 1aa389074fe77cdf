// The application log: entries, generations and exception entries.
#include <functional>
#include <memory>
#include <new>

#include "CoreTest.h"
#include "user/msgboxlog.h"
#include "xebase/foundation/KvException.h"
#include "xebase/foundation/KvException32.h"
#include "xebase/foundation/KvLogger.h"
#include "xeglobal/Errreg.h"

class KvLoggerTest : public CoreTest {
 protected:
  // Generation numbers have three digits, so gen(0) is velmora.000. The lowest number is the
  // youngest file.
  std::string gen(int n) const {
    char name[32];
    std::snprintf(name, sizeof(name), "velmora.%03d", n);
    return workDir() + "/" + name;
  }
};

TEST_F(KvLoggerTest, FirstEntryWithoutLogFileDoesNotRotate) {
  KvLogger logger;
  // A logger rotates at its first entry, but here there is no file to move, so velmora.000 must
  // not appear. The second entry shows that the file just created is not rotated either.
  logger.log(CString("Somefile"), 7, "first entry", FALSE);
  logger.log(CString(""), 0, "second entry", FALSE);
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
  // All generation files exist beforehand, so the rotation has to drop the oldest one to make room
  // for the shift.
  for (int n = 0; n < KvLogger::GENERATIONS; ++n) writeFile(gen(n), "generation " + std::to_string(n));
  {
    KvLogger logger;
    logger.log(CString(""), 0, "new entry", FALSE);
    logger.log(CString(""), 0, "same logger", FALSE);  // no second rotation
  }
  // Each file moves up by one: the log becomes velmora.000, and velmora.001 then holds "generation
  // 0".
  EXPECT_EQ(readFile(gen(0)), "current");
  for (int n = 1; n < KvLogger::GENERATIONS; ++n)
    EXPECT_EQ(readFile(gen(n)), "generation " + std::to_string(n - 1));
  std::string log = readFile(workDir() + "/velmora.log");
  EXPECT_NE(log.find("new entry"), std::string::npos);
  EXPECT_NE(log.find("same logger"), std::string::npos);
  // The old text went away with the rotated file; the new log starts empty and is not appended to
  // the old one.
  EXPECT_EQ(log.find("current"), std::string::npos);
}

TEST_F(KvLoggerTest, WrappedFileExceptionEntry) {
  CFileException error(CFileException::accessDenied);
  KvLogger logger;
  // A CFileException carries no source place of its own, so the entry names the file and line
  // passed by the caller. The class number 153 appears again as the middle number of the triple.
  logger.log(CString("Dlgrole"), 120, &error, FALSE);
  std::string log = readFile(workDir() + "/velmora.log");
  EXPECT_NE(log.find("Korvane Exception class 153\r\n"), std::string::npos) << log;
  EXPECT_NE(log.find("Logged in file Dlgrole on line 120.\r\n"), std::string::npos) << log;
  EXPECT_NE(log.find("<217, 153, 5805> - "), std::string::npos) << log;
}

TEST_F(KvLoggerTest, ProductExceptionKeepsItsOwnPlace) {
  KvGenericException& shared = KvGenericException::shared();
  try {
    // throwError throws a pointer to the shared object, so the handler must not delete it. If
    // nothing were thrown, no entry would be written and the checks below would fail.
    shared.throwError("Thrower", 33, 5703, TRUE, "extra text");
  } catch (CException* e) {
    KvLogger logger;
    logger.log(CString("Catcher"), 44, e, FALSE);
  }
  std::string log = readFile(workDir() + "/velmora.log");
  // The place recorded at the throw wins over the one given to log, so "Catcher" must not appear
  // anywhere in the entry.
  EXPECT_NE(log.find("Thrown in file Thrower on line 33.\r\n"), std::string::npos) << log;
  EXPECT_EQ(log.find("Catcher"), std::string::npos) << log;
  // The extra text stands in the entry twice, with nothing between the two.
  EXPECT_NE(log.find("extra textextra text"), std::string::npos) << log;
}

TEST_F(KvLoggerTest, ProfileNamesTheLogFileAndItsGenerations) {
  vlm::test::TempDirectory other;
  // The profile holds a Windows path, while the test reads and writes the same file by its host
  // path.
  std::string target = vlm::windowsPath(other.path()) + "\\run.txt";
  CWinApp app("vlmtest");
  app.WriteProfileString("Log", "File Path", target.c_str());
  writeFile(other.path() + "/run.txt", "older run");
  KvLogger logger;
  logger.log(CString(""), 0, "entry", FALSE);
  // The generation number replaces the extension of the configured file, so run.txt becomes
  // run.000 in the same directory.
  EXPECT_EQ(readFile(other.path() + "/run.000"), "older run");
  EXPECT_NE(readFile(other.path() + "/run.txt").find("entry"), std::string::npos);
}

TEST_F(KvLoggerTest, EmptyProfileValueIsWrittenBack) {
  CWinApp app("vlmtest");
  KvLogger logger;
  logger.log(CString(""), 0, "entry", FALSE);
  // The default passed here is empty, so the name can only come from the profile, where the logger
  // wrote it.
  EXPECT_EQ(app.GetProfileString("Log", "File Path", ""), "velmora.log");
  EXPECT_TRUE(exists(workDir() + "/velmora.log"));
}

// Which reports reach the user: every path that may show a message box, with
// the box it shows (or none) and the entry it leaves in the log.
TEST_F(KvLoggerTest, MessageBoxesFollowTheShowFlags) {
  KvRegistryException shown;
  // The qualified call selects the base class version, which has to return here for the test to go
  // on. It leaves file, line, number and show flag in the object for the cases below.
  shown.KvException::throwError("Regdata", 5, 6009, TRUE, nullptr);
  KvRegistryException quiet;
  quiet.KvException::throwError("Regdata", 6, 6004, FALSE, nullptr);
  // A box appears for an exception only if both the caller and the exception ask for one; either
  // FALSE suppresses it, but the entry is still logged. The cancelled ODMA call leaves neither box
  // nor entry.
  struct Case {
    const char* name;
    std::function<void()> report;
    const char* box;    // the text shown, or null for no box
    const char* entry;  // a text the log entry holds
  } cases[] = {
      {"text shown", [] { kvLogger.log(CString("A"), 1, "shown text", TRUE); }, "shown text",
       "shown text"},
      {"text quiet", [] { kvLogger.log(CString("A"), 2, "quiet text", FALSE); }, nullptr,
       "quiet text"},
      {"string id without text", [] { kvLogger.log(CString("C"), 7, 9004u, FALSE); }, nullptr,
       "Logged in file C on line 7.\r\n\r\n"},
      {"exception shown", [&] { kvLogger.log(CString("B"), 3, &shown, TRUE); },
       "<217, 202, 6009> - ", "<217, 202, 6009> - "},
      {"caller says quiet", [&] { kvLogger.log(CString("B"), 4, &shown, FALSE); }, nullptr,
       "Thrown in file Regdata on line 5."},
      {"exception says quiet", [&] { kvLogger.log(CString("B"), 5, &quiet, TRUE); }, nullptr,
       "<217, 202, 6004> - "},
      {"odma failure", [] { odmaCheck(1, 9, "Odmadll"); },
       "Error code: ODM_E_FAIL (1) in file Odmadll, line 9.\n",
       "Logged in file Odmadll on line 9.\r\nError code: ODM_E_FAIL (1)"},
      {"odma cancel", [] { EXPECT_EQ(odmaCheck(2, 9, "Odmadll"), 2); }, nullptr, nullptr},
      {"exception32 set", [] { KvException32().set("Odmadll", 12, 18551, TRUE, nullptr, FALSE); },
       nullptr, "Logged in file Odmadll on line 12.\r\n"},
  };
  for (const Case& c : cases) {
    // The box log keeps growing from case to case, so only the difference in its size tells what
    // this report has shown.
    size_t boxesBefore = vlm::user::readMsgBoxLog().size();
    // Each case starts without a log file, so a logger of its own does not rotate.
    std::remove((workDir() + "/velmora.log").c_str());
    c.report();
    auto boxes = vlm::user::readMsgBoxLog();
    if (c.box) {
      // This has to be an ASSERT: back() on an empty vector would be undefined behaviour.
      ASSERT_EQ(boxes.size(), boxesBefore + 1) << c.name;
      // The box must begin with the expected text and may go on after it, whereas the log entry
      // may hold its text anywhere.
      EXPECT_EQ(boxes.back().text.find(c.box), 0u) << c.name << ": " << boxes.back().text;
    } else {
      EXPECT_EQ(boxes.size(), boxesBefore) << c.name;
    }
    // A report that logs nothing leaves no file, because the old one was removed above. That
    // counts as an empty entry.
    std::string added = exists(workDir() + "/velmora.log") ? readFile(workDir() + "/velmora.log") : "";
    if (c.entry)
      EXPECT_NE(added.find(c.entry), std::string::npos) << c.name << ": " << added;
    else
      EXPECT_EQ(added, "") << c.name;
  }
}

// ODMA reports and 32-bit exceptions go through the process's logger, so a
// burst of them keeps the log's older generations.
TEST_F(KvLoggerTest, ABurstOfOdmaErrorsRotatesTheLogOnce) {
  // As in a process that has logged nothing yet, whatever tests ran before.
  kvLogger.~KvLogger();
  // The global is rebuilt in its own storage, so the code that uses it by name finds a logger that
  // has not rotated yet. It also has to be a live object again when its destructor runs at exit.
  new (&kvLogger) KvLogger();
  writeFile(workDir() + "/velmora.log", "history");
  // Six reports are made, three of each kind. A logger created per report would rotate each time
  // and push "history" further up.
  for (int i = 0; i < 3; ++i) {
    odmaCheck(1, 10 + i, "Odmadll");
    KvException32().set("Odmadll", 20 + i, 18551, TRUE, nullptr, FALSE);
  }
  EXPECT_EQ(readFile(gen(0)), "history");
  EXPECT_FALSE(exists(gen(1)));
  std::string log = readFile(workDir() + "/velmora.log");
  EXPECT_NE(log.find("line 12."), std::string::npos) << log;
  EXPECT_NE(log.find("Logged in file Odmadll on line 20."), std::string::npos) << log;
}
