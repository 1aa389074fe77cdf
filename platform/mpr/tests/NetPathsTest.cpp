// Network paths in file calls: shares and connected drives map to host
// folders through the desktop's network table.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "kernel/desktop.h"
#include "kernel/winbase.h"
#include "mpr/netshares.h"
#include "mpr/winnetwk.h"
#include "testsupport/tempdesktop.h"

namespace {

// Gives every test a desktop that knows \\Server\Docs as a temporary host folder with a subfolder
// Plans. Files can thus be written through the network path and checked on the host, or the other
// way round.
class NetPathsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::mkdir((shared.path() + "/Plans").c_str(), 0777);
    ASSERT_TRUE(vlm::net::setShareFolder("\\\\Server\\Docs", shared.path()));
  }
  // Returns void because ASSERT_NE leaves the function with a plain return.
  static void put(const char* path, const std::string& text) {
    HANDLE h = CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE) << path << " error " << GetLastError();
    DWORD n = 0;
    WriteFile(h, text.data(), DWORD(text.size()), &n, nullptr);
    CloseHandle(h);
  }
  // On failure gives the error code in angle brackets, so a failed comparison shows why the file
  // did not open. Reads at most 256 bytes, enough for the short texts here.
  static std::string get(const char* path) {
    HANDLE h = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return "<" + std::to_string(GetLastError()) + ">";
    char buf[256];
    DWORD n = 0;
    ReadFile(h, buf, sizeof buf, &n, nullptr);
    CloseHandle(h);
    return std::string(buf, n);
  }

  vlm::test::TempDirectory shared;
  vlm::test::TempDesktop desktop;
};

TEST_F(NetPathsTest, SharesAndDrivesReachTheSameFolder) {
  // Share and folder are written in another case than they were created with; the file must still
  // land in the existing Plans folder, not in a new one beside it.
  put("\\\\SERVER\\docs\\plans\\a.txt", "written by share");
  EXPECT_EQ(vlm::test::readFile(shared.path() + "/Plans/a.txt"), "written by share");

  ASSERT_EQ(WNetAddConnectionA("\\\\server\\DOCS", nullptr, "X:"), DWORD(NO_ERROR));
  // The drive was connected as "X:" to yet another spelling of the share, so letter, share and
  // file name are all matched ignoring case.
  EXPECT_EQ(get("x:\\PLANS\\A.TXT"), "written by share");
  EXPECT_EQ(GetFileAttributesA("X:\\Plans"), DWORD(FILE_ATTRIBUTE_DIRECTORY));

  // The other file calls take the same way.
  EXPECT_TRUE(MoveFileA("X:\\Plans\\a.txt", "\\\\Server\\Docs\\b.txt"));
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA("\\\\Server\\Docs\\*.txt", &found);
  ASSERT_NE(search, INVALID_HANDLE_VALUE);
  EXPECT_STREQ(found.cFileName, "b.txt");
  FindClose(search);
  EXPECT_TRUE(DeleteFileA("x:\\b.txt"));
  // The file held text before, so an empty result shows that the delete reached the host folder.
  EXPECT_FALSE(vlm::test::readFile(shared.path() + "/b.txt").size());

  // A connection that names a drive letter rather than a share maps nowhere.
  ASSERT_EQ(WNetAddConnectionA("Y:\\elsewhere", nullptr, "W:"), DWORD(NO_ERROR));
  EXPECT_EQ(GetFileAttributesA("W:\\x"), INVALID_FILE_ATTRIBUTES);
}

TEST_F(NetPathsTest, UnknownSharesAndEscapesAreRefused) {
  EXPECT_EQ(GetFileAttributesA("\\\\Server\\Other\\x"), INVALID_FILE_ATTRIBUTES);
  // The two failures differ: an unknown share is a bad network path, while a letter with no
  // connection is a path not found.
  EXPECT_EQ(GetLastError(), DWORD(ERROR_BAD_NETPATH));
  EXPECT_EQ(GetFileAttributesA("Q:\\x"), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_PATH_NOT_FOUND));
  // ".." stops at the share's root.
  EXPECT_EQ(vlm::hostPath("\\\\Server\\Docs\\..\\..\\etc\\passwd"), shared.path() + "/etc/passwd");

  // The refusals in turn: no share name, a path below a share, ".." as a name, and a host folder
  // that is not absolute.
  EXPECT_FALSE(vlm::net::setShareFolder("\\\\Server", shared.path()));
  EXPECT_FALSE(vlm::net::setShareFolder("\\\\Server\\Docs\\sub", shared.path()));
  EXPECT_FALSE(vlm::net::setShareFolder("\\\\Server\\..", shared.path()));
  EXPECT_FALSE(vlm::net::setShareFolder("\\\\Server\\Docs", "relative/dir"));
  EXPECT_TRUE(vlm::net::removeShare("\\\\server\\docs"));
  EXPECT_EQ(vlm::net::shareFolder("\\\\Server\\Docs"), "");
}

// A path made on one desktop opens on another desktop of the same machine
// that knows the share, also in a program that links only the kernel.
TEST_F(NetPathsTest, AnotherDesktopAndAKernelOnlyProgramFollowThePath) {
  put("\\\\Server\\Docs\\Plans\\report.txt", "from the first desktop");
  // The new desktop becomes the current one and has its own registry, so the share is unknown
  // there until it is published again.
  vlm::test::TempDesktop second;
  EXPECT_EQ(GetFileAttributesA("\\\\Server\\Docs\\Plans\\report.txt"), INVALID_FILE_ATTRIBUTES);
  ASSERT_TRUE(vlm::net::setShareFolder("\\\\SERVER\\DOCS", shared.path()));
  EXPECT_EQ(get("\\\\Server\\Docs\\Plans\\report.txt"), "from the first desktop");

  // The helper runs as a separate process on the second desktop and writes its arguments to the
  // network path; the host file proves that it resolved the share.
  auto run = vlm::test::runProgram(
      {"ktesthelper", "report", "\\\\Server\\Docs\\Plans\\seen.txt", "args", "one"});
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(vlm::test::readFile(shared.path() + "/Plans/seen.txt"), "[one]\n");
}

}  // namespace
