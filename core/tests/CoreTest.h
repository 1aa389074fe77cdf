// A fixture for tests that touch files and settings: a throw-away desktop and
// a temporary working directory for the duration of each test.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "afx/afx.h"
#include "kernel/desktop.h"
#include "kernel/winbase.h"
#include "testsupport/tempdesktop.h"
#include "xebase/foundation/KvDatabaseDir.h"

class CoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char cwd[4096];
    m_previousCwd = getcwd(cwd, sizeof(cwd)) ? cwd : "/";
    ASSERT_EQ(chdir(m_work.path().c_str()), 0);
    KvDatabaseDir::resetCachedSettings();
  }
  void TearDown() override {
    KvDatabaseDir::resetCachedSettings();
    if (chdir(m_previousCwd.c_str()) != 0) ADD_FAILURE() << "cannot go back to " << m_previousCwd;
  }

  // The working directory as a host path and as a Windows path.
  const std::string& workDir() const { return m_work.path(); }
  std::string workWin(const std::string& name = "") const {
    std::string path = vlm::windowsPath(m_work.path());
    return name.empty() ? path : path + "\\" + name;
  }

  static std::string readFile(const std::string& hostPath) { return vlm::test::readFile(hostPath); }
  static void writeFile(const std::string& hostPath, const std::string& content) {
    vlm::test::writeFile(hostPath, content);
  }
  static bool exists(const std::string& hostPath) { return access(hostPath.c_str(), F_OK) == 0; }

 private:
  vlm::test::TempDesktop m_desktop;
  vlm::test::TempDirectory m_work;
  std::string m_previousCwd;
};

// A CoreTest whose program texts come from a language library in build/bin
// (the base library USFC32 unless a test names another), as a program's do
// once it has loaded its library.
class LanguageLibraryTest : public CoreTest {
 protected:
  explicit LanguageLibraryTest(std::string file = "USFC32.DLL") : m_file(std::move(file)) {}

  void SetUp() override {
    CoreTest::SetUp();
    m_library = LoadLibraryA(vlm::windowsPath(vlm::test::binDir() + "/" + m_file).c_str());
    ASSERT_NE(m_library, nullptr) << m_file;
    m_previous = AfxGetResourceHandle();
    AfxSetResourceHandle(m_library);
  }
  void TearDown() override {
    AfxSetResourceHandle(m_previous);
    if (m_library) FreeLibrary(m_library);
    CoreTest::TearDown();
  }

 private:
  std::string m_file;
  HINSTANCE m_library = nullptr;
  HINSTANCE m_previous = nullptr;
};
