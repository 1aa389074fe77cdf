// Windows paths at the kernel boundary: drives, separators, case, the current
// directory and the desktop's fixed directories.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include "kernel/desktop.h"
#include "kernel/winbase.h"
#include "testsupport/tempdesktop.h"

using vlm::test::TempDesktop;

namespace {

void touch(const std::string& host) { std::ofstream(host) << "x"; }

class PathsTest : public ::testing::Test {
 protected:
  TempDesktop desktop;
  std::string c = desktop.driveC();
};

TEST_F(PathsTest, DrivesAndSeparatorsMapToHostPaths) {
  ::symlink("/usr", (desktop.path() + "/dosdevices/d:").c_str());
  struct Case {
    std::string windows, host;
  } cases[] = {
      {"Z:\\opt\\x", "/opt/x"},
      {"z:/opt/x", "/opt/x"},
      {"Z:\\", "/"},
      {"\\opt\\x", "/opt/x"},
      {"/opt/x", "/opt/x"},
      {"C:\\new\\File.TXT", c + "/new/File.TXT"},
      {"c:/a/./b/../d", c + "/a/d"},
      {"C:\\..\\..\\x", c + "/x"},  // never above the drive's root
      {"C:\\..\\x", c + "/x"},
      {"C:\\a\\..\\..\\x", c + "/x"},
      {"D:\\bin", desktop.path() + "/dosdevices/d:/bin"},
      {"C:\\name. ", c + "/name"},  // trailing dots and blanks go, as on the original
  };
  for (const auto& k : cases) EXPECT_EQ(vlm::hostPath(k.windows), k.host) << k.windows;
  // A file made through ".." at the root lands on the drive.
  HANDLE h = CreateFileA("C:\\..\\above.txt", GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  CloseHandle(h);
  struct stat st;
  EXPECT_EQ(::stat((c + "/above.txt").c_str(), &st), 0);
  EXPECT_NE(::stat((desktop.path() + "/above.txt").c_str(), &st), 0);
}

TEST_F(PathsTest, ExistingComponentsResolveIgnoringCase) {
  ::mkdir((c + "/Data").c_str(), 0777);
  touch(c + "/Data/Report.Txt");
  EXPECT_EQ(vlm::hostPath("C:\\DATA\\REPORT.TXT"), c + "/Data/Report.Txt");
  EXPECT_EQ(vlm::hostPath("c:\\data\\NewFile.txt"), c + "/Data/NewFile.txt");
  EXPECT_EQ(vlm::hostPath("C:\\data\\Missing\\Deeper"), c + "/Data/Missing/Deeper");
  // A new file keeps the case given and is then found in any case.
  HANDLE h = CreateFileA("C:\\DATA\\MiXed.dat", GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  CloseHandle(h);
  struct stat st;
  EXPECT_EQ(::stat((c + "/Data/MiXed.dat").c_str(), &st), 0);
  EXPECT_NE(GetFileAttributesA("c:\\data\\mixed.DAT"), INVALID_FILE_ATTRIBUTES);
}

// A directory of many files (a store's) has its names kept between look-ups:
// every change made to it afterwards, by this process through the host's
// calls or by another process, is seen by the next look-up in any case.
TEST_F(PathsTest, NamesOfALargeDirectoryFollowEveryChange) {
  const std::string dir = c + "/Store";
  ::mkdir(dir.c_str(), 0777);
  for (int i = 0; i < 600; ++i) touch(dir + "/item" + std::to_string(i) + ".dat");
  auto found = [&](const std::string& name) { return vlm::hostPath("C:\\store\\" + name); };
  EXPECT_EQ(found("ITEM7.DAT"), dir + "/item7.dat");
  EXPECT_EQ(found("Fresh.Txt"), dir + "/Fresh.Txt");  // not there: the case given

  touch(dir + "/fresh.TXT");
  EXPECT_EQ(found("FRESH.txt"), dir + "/fresh.TXT");
  ::rename((dir + "/item1.dat").c_str(), (dir + "/Moved.DAT").c_str());
  EXPECT_EQ(found("ITEM1.DAT"), dir + "/ITEM1.DAT");
  EXPECT_EQ(found("moved.dat"), dir + "/Moved.DAT");
  ::unlink((dir + "/fresh.TXT").c_str());
  EXPECT_EQ(found("FRESH.txt"), dir + "/FRESH.txt");

  // Another process's change, and a child process of this one that looks up
  // names after the parent has kept them.
  pid_t child = ::fork();
  if (child == 0) {
    touch(dir + "/FromChild.txt");
    ::_exit(found("ITEM2.DAT") == dir + "/item2.dat" ? 0 : 1);
  }
  int status = -1;
  ::waitpid(child, &status, 0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(found("fromchild.TXT"), dir + "/FromChild.txt");

  // The directory moved away and another made in its place.
  ::rename(dir.c_str(), (c + "/Old").c_str());
  ::mkdir(dir.c_str(), 0777);
  touch(dir + "/Other.txt");
  EXPECT_EQ(found("ITEM7.DAT"), dir + "/ITEM7.DAT");
  EXPECT_EQ(found("OTHER.TXT"), dir + "/Other.txt");
}

TEST_F(PathsTest, WindowsPathIsTheReverse) {
  EXPECT_EQ(vlm::windowsPath(c + "/Data/x.txt"), "C:\\Data\\x.txt");
  EXPECT_EQ(vlm::windowsPath(c), "C:\\");
  EXPECT_EQ(vlm::windowsPath("/opt/x"), "Z:\\opt\\x");
  EXPECT_EQ(vlm::windowsPath("/"), "Z:\\");
}

TEST_F(PathsTest, RelativePathsFollowTheCurrentDirectory) {
  char saved[4096];
  ASSERT_TRUE(::getcwd(saved, sizeof saved));
  ::mkdir((c + "/Work").c_str(), 0777);
  ASSERT_TRUE(SetCurrentDirectoryA("C:\\WORK"));
  char buf[MAX_PATH];
  EXPECT_EQ(GetCurrentDirectoryA(sizeof buf, buf), strlen("C:\\Work"));
  EXPECT_STREQ(buf, "C:\\Work");
  EXPECT_EQ(vlm::hostPath("sub\\f.txt"), c + "/Work/sub/f.txt");
  EXPECT_EQ(vlm::hostPath("..\\f.txt"), c + "/f.txt");
  EXPECT_EQ(vlm::hostPath("C:f.txt"), c + "/Work/f.txt");  // drive-relative

  LPSTR part = nullptr;
  DWORD n = GetFullPathNameA("sub/../g.txt", sizeof buf, buf, &part);
  EXPECT_EQ(n, strlen("C:\\Work\\g.txt"));
  EXPECT_STREQ(buf, "C:\\Work\\g.txt");
  ASSERT_NE(part, nullptr);
  EXPECT_STREQ(part, "g.txt");
  // A short buffer answers the size needed, the NUL included.
  EXPECT_EQ(GetCurrentDirectoryA(3, buf), strlen("C:\\Work") + 1);
  ASSERT_EQ(::chdir(saved), 0);

  EXPECT_FALSE(SetCurrentDirectoryA("C:\\nowhere"));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
}

TEST_F(PathsTest, UnmappedDrivesAndSharesGoThroughTheResolver) {
  EXPECT_EQ(vlm::hostPath("M:\\x"), "");
  EXPECT_EQ(GetFileAttributesA("M:\\x"), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_PATH_NOT_FOUND));
  EXPECT_EQ(GetFileAttributesA("\\\\server\\share\\x"), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_BAD_NETPATH));

  ::mkdir((c + "/Shares").c_str(), 0777);
  vlm::setPathResolver([&](const std::string& root) -> std::string {
    if (root == "\\\\server\\share" || root == "M:") return c + "/Shares";
    return "";
  });
  EXPECT_EQ(vlm::hostPath("\\\\server\\share\\a\\b"), c + "/Shares/a/b");
  EXPECT_EQ(vlm::hostPath("m:\\a"), c + "/Shares/a");
  vlm::setPathResolver(nullptr);
}

TEST_F(PathsTest, DesktopDirectoriesAreCreatedOnDemand) {
  char buf[MAX_PATH];
  EXPECT_EQ(GetTempPathA(sizeof buf, buf), strlen("C:\\TEMP\\"));
  EXPECT_STREQ(buf, "C:\\TEMP\\");
  EXPECT_EQ(GetFileAttributesA(buf), DWORD(FILE_ATTRIBUTE_DIRECTORY));
  EXPECT_EQ(GetWindowsDirectoryA(buf, sizeof buf), strlen("C:\\WINDOWS"));
  EXPECT_STREQ(buf, "C:\\WINDOWS");
  EXPECT_EQ(GetFileAttributesA("C:\\windows"), DWORD(FILE_ATTRIBUTE_DIRECTORY));
  EXPECT_EQ(vlm::desktopDirectory(), desktop.path());
}

}  // namespace
