// Files and directories by name: move, copy, delete, directories, temporary
// names and directory search.
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>
#include <vector>

#include "kernel/winbase.h"
#include "FileText.h"
#include "testsupport/tempdesktop.h"

using vlm::test::TempDesktop;

namespace {

// googletest builds a new fixture for each test, so each gets its own TempDesktop; the exact
// directory listings below count on a drive without leftovers.
class FileOpsTest : public ::testing::Test {
 protected:
  TempDesktop desktop;

  // A failed ASSERT leaves only this helper, so the calling test goes on after it.
  void write(const char* name, const std::string& text) { ASSERT_TRUE(vlm::test::writeText(name, text)) << name; }
  std::string read(const char* name) { return vlm::test::readText(name); }
  // Collects the names in the order the search delivers them, and the callers compare that order
  // too. No match gives an empty list.
  std::vector<std::string> find(const char* pattern) {
    std::vector<std::string> names;
    WIN32_FIND_DATAA data;
    HANDLE h = FindFirstFileA(pattern, &data);
    if (h == INVALID_HANDLE_VALUE) return names;
    do names.push_back(data.cFileName);
    while (FindNextFileA(h, &data));
    // The search must end because the names ran out; the code is read before FindClose can change
    // it.
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NO_MORE_FILES));
    FindClose(h);
    return names;
  }
};

TEST_F(FileOpsTest, MoveReplacesOnlyWhenAsked) {
  write("C:\\a.txt", "A");
  write("C:\\b.txt", "B");
  EXPECT_FALSE(MoveFileA("C:\\a.txt", "C:\\b.txt"));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_ALREADY_EXISTS));
  // B.TXT names the existing b.txt, so the refusal must ignore case just as the exact spelling
  // above does.
  EXPECT_FALSE(MoveFileExA("C:\\a.txt", "C:\\B.TXT", 0));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_ALREADY_EXISTS));
  EXPECT_TRUE(MoveFileExA("C:\\a.txt", "C:\\B.TXT", MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH));
  EXPECT_EQ(read("C:\\b.txt"), "A");
  EXPECT_EQ(GetFileAttributesA("C:\\a.txt"), INVALID_FILE_ATTRIBUTES);
  // The replaced entry keeps its spelling b.txt although the move named B.TXT.
  EXPECT_EQ(find("C:\\*"), (std::vector<std::string>{".", "..", "b.txt"}));  // no second file by case

  // The target found without regard to case is the source itself, so this must not count as an
  // existing file.
  EXPECT_TRUE(MoveFileA("C:\\b.txt", "C:\\B.txt"));  // a change of case only
  EXPECT_EQ(find("C:\\*.txt"), std::vector<std::string>{"B.txt"});
  EXPECT_FALSE(MoveFileA("C:\\missing.txt", "C:\\x.txt"));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
}

TEST_F(FileOpsTest, CopyKeepsContentsAndHonoursFailIfExists) {
  write("C:\\src.txt", "source");
  write("C:\\dst.txt", "old");
  // The refusal has to come before the target is opened for writing, or "old" would be lost.
  EXPECT_FALSE(CopyFileA("C:\\src.txt", "C:\\dst.txt", TRUE));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_EXISTS));
  EXPECT_EQ(read("C:\\dst.txt"), "old");
  EXPECT_TRUE(CopyFileA("C:\\src.txt", "C:\\dst.txt", FALSE));
  EXPECT_EQ(read("C:\\dst.txt"), "source");
  // The source is found in another case, and TRUE does no harm while the target is absent.
  EXPECT_TRUE(CopyFileA("C:\\SRC.TXT", "C:\\new.txt", TRUE));
  EXPECT_EQ(read("C:\\new.txt"), "source");
  EXPECT_FALSE(CopyFileA("C:\\none.txt", "C:\\x.txt", FALSE));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));

  // A source held exclusively cannot be copied.
  HANDLE h = CreateFileA("C:\\src.txt", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  // The holder only reads and belongs to this same process, yet its share mode of 0 still shuts
  // the copy out.
  EXPECT_FALSE(CopyFileA("C:\\src.txt", "C:\\y.txt", FALSE));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_SHARING_VIOLATION));
  CloseHandle(h);
}

// The steps build on each other: the directory made first is refused a second time, filled,
// emptied and finally removed.
TEST_F(FileOpsTest, DirectoriesCreateAndRemoveWithTheOriginalCodes) {
  EXPECT_TRUE(CreateDirectoryA("C:\\Dir", nullptr));
  EXPECT_FALSE(CreateDirectoryA("C:\\DIR", nullptr));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_ALREADY_EXISTS));
  // A missing parent is told apart from a missing last component, which gives ERROR_FILE_NOT_FOUND
  // further down.
  EXPECT_FALSE(CreateDirectoryA("C:\\none\\sub", nullptr));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_PATH_NOT_FOUND));
  write("C:\\dir\\f.txt", "x");
  EXPECT_FALSE(RemoveDirectoryA("C:\\dir"));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_DIR_NOT_EMPTY));
  // Each call refuses the other's kind with its own code: ERROR_DIRECTORY for removing a file,
  // ERROR_ACCESS_DENIED for deleting a directory.
  EXPECT_FALSE(RemoveDirectoryA("C:\\dir\\f.txt"));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_DIRECTORY));
  EXPECT_FALSE(DeleteFileA("C:\\dir"));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
  EXPECT_TRUE(DeleteFileA("C:\\dir\\f.txt"));
  EXPECT_FALSE(DeleteFileA("C:\\dir\\f.txt"));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
  EXPECT_TRUE(RemoveDirectoryA("C:\\dir"));
  EXPECT_FALSE(RemoveDirectoryA("C:\\dir"));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
}

TEST_F(FileOpsTest, TempFileNames) {
  char temp[MAX_PATH], name[MAX_PATH];
  GetTempPathA(sizeof temp, temp);
  // The prefix is longer than three characters on purpose, so that the pattern below can show it
  // cut to VEL.
  UINT unique = GetTempFileNameA(temp, "VELMORA", 0, name);
  ASSERT_NE(unique, 0u);
  // "<up to 3 prefix chars><hex>.TMP", created empty.
  EXPECT_TRUE(std::regex_match(std::string(name), std::regex(R"(C:\\TEMP\\VEL[0-9A-F]{1,4}\.TMP)"))) << name;
  HANDLE h = CreateFileA(name, GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetFileSize(h, nullptr), 0u);
  CloseHandle(h);

  // Seeded with the first name. The files are left in place, so each later call has to step past
  // numbers already taken for its prefix.
  std::set<std::string> names{name};
  for (int i = 0; i < 20; ++i) {
    ASSERT_NE(GetTempFileNameA("C:\\TEMP", "db", 0, name), 0u);
    EXPECT_TRUE(names.insert(name).second) << "repeated " << name;
  }

  // A given number only forms the name.
  EXPECT_EQ(GetTempFileNameA("C:\\TEMP\\", "ab", 0x1A2B, name), 0x1A2Bu);
  // The number appears in upper-case hex, and the trailing backslash of the directory is not
  // doubled.
  EXPECT_STREQ(name, "C:\\TEMP\\ab1A2B.TMP");
  EXPECT_EQ(GetFileAttributesA(name), INVALID_FILE_ATTRIBUTES);

  // The directory is checked before any number is tried, so a missing one fails at once.
  EXPECT_EQ(GetTempFileNameA("C:\\nowhere", "x", 0, name), 0u);
}

TEST_F(FileOpsTest, FindMatchesWildcardsIgnoringCase) {
  CreateDirectoryA("C:\\d", nullptr);
  CreateDirectoryA("C:\\d\\Sub", nullptr);
  for (const char* f : {"C:\\d\\Alpha.TXT", "C:\\d\\beta.txt", "C:\\d\\gamma.doc", "C:\\d\\noext", "C:\\d\\a1.txt"})
    write(f, "12345");
  // Names are expected sorted without regard to case, with the dot entries first. The pattern *.*
  // must also deliver noext, which wildcardMatch alone would refuse for want of a dot.
  struct Case {
    const char* pattern;
    std::vector<std::string> names;
  } cases[] = {
      {"C:\\d\\*.txt", {"a1.txt", "Alpha.TXT", "beta.txt"}},
      {"C:\\D\\A*", {"a1.txt", "Alpha.TXT"}},
      {"C:\\d\\?eta.*", {"beta.txt"}},
      {"C:\\d\\*.*", {".", "..", "a1.txt", "Alpha.TXT", "beta.txt", "gamma.doc", "noext", "Sub"}},
      {"C:\\d\\NOEXT", {"noext"}},
      {"C:\\d\\*.xls", {}},
  };
  for (const auto& k : cases) EXPECT_EQ(find(k.pattern), k.names) << k.pattern;

  WIN32_FIND_DATAA data;
  HANDLE h = FindFirstFileA("C:\\d\\gamma.doc", &data);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  // The size is that of "12345", which fits the low half and leaves the high half 0.
  EXPECT_EQ(data.nFileSizeLow, 5u);
  EXPECT_EQ(data.nFileSizeHigh, 0u);
  EXPECT_EQ(data.dwFileAttributes, DWORD(FILE_ATTRIBUTE_ARCHIVE));
  EXPECT_STREQ(data.cAlternateFileName, "");
  FindClose(h);
  // Sub is the only name in the directory that starts with s in either case.
  h = FindFirstFileA("C:\\d\\s*", &data);
  EXPECT_EQ(data.dwFileAttributes, DWORD(FILE_ATTRIBUTE_DIRECTORY));
  FindClose(h);

  // An existing directory without a match and a missing directory both fail, but with different
  // codes.
  EXPECT_EQ(FindFirstFileA("C:\\d\\*.xls", &data), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(FindFirstFileA("C:\\nodir\\*", &data), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_PATH_NOT_FOUND));
}

}  // namespace
