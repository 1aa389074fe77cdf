// The shell: documents, programs and URLs started through the desktop's
// associations, a file's program, and file icons and attributes.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <string>

#include "gdi/icons.h"
#include "kernel/desktop.h"
#include "kernel/winbase.h"
#include "registry/winreg.h"
#include "shell/shellapi.h"
#include "testsupport/tempdesktop.h"

namespace {

// Checks the shell calls against a temporary desktop whose registry ties the .vwr extension and
// the vlmtest scheme to a helper program. The helper writes the arguments it received to a file on
// drive C, one in brackets per line, and the tests compare that file with what they passed in.
// SetUp also points PATH at a directory that does not exist, which affects the whole process, so
// TearDown must put the saved value back.
class ShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    helper = vlm::windowsPath(vlm::test::binDir() + "/ktesthelper");
    // The lookup takes two steps: the extension's default value names a class, and the class holds
    // the command under shell\open\command. The scheme below carries its command directly.
    setClass(".vwr", "Velmora.Viewer");
    setClass("Velmora.Viewer", "Velmora viewer document");
    setClass("Velmora.Viewer\\shell\\open\\command",
             "\"" + helper + "\" report C:\\seen.txt args \"%1\"");
    // Unlike the document's command, %1 has no quotes here, so a URL with spaces stays whole only
    // if it is put in after the command has been split.
    setClass("vlmtest\\shell\\open\\command", "\"" + helper + "\" report C:\\url.txt args %1");
    ::mkdir((desktop.driveC() + "/docs").c_str(), 0777);
    // No host opener: what nothing handles stays unopened.
    const char* path = getenv("PATH");
    savedPath = path ? path : "";
    setenv("PATH", "/nonexistent", 1);
  }
  void TearDown() override { setenv("PATH", savedPath.c_str(), 1); }

  static void setClass(const std::string& key, const std::string& value) {
    // For REG_SZ the length argument is ignored, so 0 still stores the whole string. A failed
    // assertion returns from this function only, and the calling test goes on.
    ASSERT_EQ(RegSetValueA(HKEY_CLASSES_ROOT, key.c_str(), REG_SZ, value.c_str(), 0), ERROR_SUCCESS);
  }
  // Waits for the process and reads what the helper reported.
  std::string reported(HANDLE process, const char* file) {
    // Waiting for the helper to end ensures its report is complete before it is read. The handle
    // is closed here, so callers must not use it again.
    EXPECT_EQ(WaitForSingleObject(process, 30000), WAIT_OBJECT_0);
    CloseHandle(process);
    return vlm::test::readFile(desktop.driveC() + "/" + file);
  }
  // Waits until the helper's report is there (no process handle).
  std::string awaited(const char* file) {
    std::string path = desktop.driveC() + "/" + file;
    // ShellExecuteA gives back no handle to wait on, so the file is polled until it has content:
    // 600 rounds of 50 ms, about 30 seconds at most.
    for (int i = 0; i < 600 && vlm::test::readFile(path).empty(); ++i) Sleep(50);
    return vlm::test::readFile(path);
  }

  vlm::test::TempDesktop desktop;
  std::string helper;
  std::string savedPath;
};

TEST_F(ShellTest, DocumentsUrlsAndProgramsGetTheirArgumentsWhole) {
  // The name holds spaces, a semicolon and quotes, characters that would split or end an argument
  // if the command were pasted together as text and split afterwards.
  const char* document = "C:\\docs\\my plan; \"x\".vwr";
  vlm::test::writeFile(vlm::hostPath(document), "plan");
  SHELLEXECUTEINFOA info{};
  info.cbSize = sizeof(info);
  info.fMask = SEE_MASK_NOCLOSEPROCESS;
  info.lpVerb = "open";
  info.lpFile = document;
  info.nShow = SW_SHOWNORMAL;
  ASSERT_TRUE(ShellExecuteExA(&info));
  EXPECT_GT(reinterpret_cast<uintptr_t>(info.hInstApp), 32u);
  ASSERT_NE(info.hProcess, nullptr);
  EXPECT_EQ(reported(info.hProcess, "seen.txt"), std::string("[") + document + "]\n");

  const char* url = "vlmtest://host/a b\"c;|&$(x)";
  EXPECT_GT(reinterpret_cast<uintptr_t>(ShellExecuteA(nullptr, nullptr, url, nullptr, nullptr, SW_SHOWNORMAL)), 32u);
  EXPECT_EQ(awaited("url.txt"), std::string("[") + url + "]\n");

  // A program takes its parameters as its command line.
  info.lpFile = helper.c_str();
  // The record is used again with its verb and mask unchanged, so a process handle comes back here
  // too. The quotes group "one two" into one argument and are themselves removed.
  info.lpParameters = "report C:\\program.txt args \"one two\" three";
  ASSERT_TRUE(ShellExecuteExA(&info));
  EXPECT_EQ(reported(info.hProcess, "program.txt"), "[one two]\n[three]\n");
}

TEST_F(ShellTest, FailuresAnswerTheShellsCodes) {
  auto code = [](HINSTANCE h) { return reinterpret_cast<uintptr_t>(h); };
  // The two codes differ by what is missing: C:\docs exists, so only the file is not found, while
  // C:\nodir makes the path itself fail.
  EXPECT_EQ(code(ShellExecuteA(nullptr, "open", "C:\\docs\\missing.vwr", nullptr, nullptr, 1)), uintptr_t(SE_ERR_FNF));
  EXPECT_EQ(code(ShellExecuteA(nullptr, "open", "C:\\nodir\\x.vwr", nullptr, nullptr, 1)), uintptr_t(SE_ERR_PNF));
  vlm::test::writeFile(desktop.driveC() + "/docs/a.zzz", "");
  EXPECT_EQ(code(ShellExecuteA(nullptr, "open", "C:\\docs\\a.zzz", nullptr, nullptr, 1)), uintptr_t(SE_ERR_NOASSOC));
  vlm::test::writeFile(desktop.driveC() + "/docs/a.vwr", "");
  EXPECT_EQ(code(ShellExecuteA(nullptr, "print", "C:\\docs\\a.vwr", nullptr, nullptr, 1)), uintptr_t(SE_ERR_NOASSOC));
  // The text before the colon is taken as a scheme, so no file is looked for and the failure is a
  // missing association.
  EXPECT_EQ(code(ShellExecuteA(nullptr, "open", "nosuch:thing", nullptr, nullptr, 1)), uintptr_t(SE_ERR_NOASSOC));
  SHELLEXECUTEINFOA info{};
  info.cbSize = sizeof(info);
  info.lpFile = "C:\\docs\\a.zzz";
  EXPECT_FALSE(ShellExecuteExA(&info));
  // The code is stored in hInstApp on failure as well, beside the FALSE result.
  EXPECT_EQ(code(info.hInstApp), uintptr_t(SE_ERR_NOASSOC));
}

TEST_F(ShellTest, FindExecutableNamesTheAssociatedProgram) {
  vlm::test::writeFile(desktop.driveC() + "/docs/page.vwr", "");
  vlm::test::writeFile(desktop.driveC() + "/docs/page.zzz", "");
  // The old content shows that the buffer is really written: a failed search must leave it empty,
  // as the .zzz file below checks.
  char program[MAX_PATH] = "stale";
  auto code = [](HINSTANCE h) { return reinterpret_cast<uintptr_t>(h); };
  EXPECT_GT(code(FindExecutableA("page.vwr", "C:\\docs", program)), 32u);
  EXPECT_EQ(std::string(program), helper);
  EXPECT_EQ(code(FindExecutableA("C:\\docs\\page.zzz", nullptr, program)), uintptr_t(SE_ERR_NOASSOC));
  EXPECT_STREQ(program, "");
  EXPECT_EQ(code(FindExecutableA("C:\\docs\\gone.vwr", nullptr, program)), uintptr_t(SE_ERR_FNF));
  EXPECT_GT(code(FindExecutableA(helper.c_str(), nullptr, program)), 32u);
  EXPECT_EQ(std::string(program), helper);
}

TEST_F(ShellTest, SmallIconsAndAttributes) {
  std::string library = vlm::windowsPath(vlm::test::binDir() + "/usfc32.so");
  // A negative number after the comma names a resource by its id, so this is icon 18000 of the
  // library, the same one loaded directly further down for comparison.
  setClass("Velmora.Viewer\\DefaultIcon", library + ",-18000");
  vlm::test::writeFile(desktop.driveC() + "/docs/a.vwr", "");
  vlm::test::writeFile(desktop.driveC() + "/docs/b.zzz", "");
  vlm::test::writeFile(desktop.driveC() + "/docs/c.exe", "");
  // SHGetFileInfoA hands over an icon the caller must destroy, so its image is copied out first.
  // Comparing images rather than handles lets icons from separate loads count as equal.
  auto smallIcon = [](const char* path, std::optional<vlm::res::IconImage>& image) {
    SHFILEINFOA info{};
    if (!SHGetFileInfoA(path, 0, &info, sizeof(info), SHGFI_ICON | SHGFI_SMALLICON)) return false;
    image = vlm::gdi::iconImage(info.hIcon);
    DestroyIcon(info.hIcon);
    return image && image->colour.width == 16;
  };
  std::optional<vlm::res::IconImage> registered, unknown, folder, program, own;
  ASSERT_TRUE(smallIcon("C:\\docs\\a.vwr", registered));
  ASSERT_TRUE(smallIcon("C:\\docs\\b.zzz", unknown));
  ASSERT_TRUE(smallIcon("C:\\docs", folder));
  ASSERT_TRUE(smallIcon("C:\\docs\\c.exe", program));
  EXPECT_NE(registered, unknown);
  EXPECT_NE(folder, unknown);
  EXPECT_NE(program, unknown);
  HICON application = static_cast<HICON>(LoadImageA(nullptr, IDI_APPLICATION, IMAGE_ICON, 16, 16, 0));
  // The .exe is an empty file with no icon of its own, so it must show the standard application
  // icon at 16 by 16.
  EXPECT_EQ(program, vlm::gdi::iconImage(application));
  DestroyIcon(application);
  HMODULE module = LoadLibraryA(library.c_str());
  HICON expected = static_cast<HICON>(LoadImageA(module, MAKEINTRESOURCE(18000), IMAGE_ICON, 16, 16, 0));
  ASSERT_TRUE(vlm::gdi::iconImage(expected));
  EXPECT_EQ(registered, vlm::gdi::iconImage(expected));
  DestroyIcon(expected);
  FreeLibrary(module);
  EXPECT_FALSE(smallIcon("C:\\docs\\missing.vwr", own));

  SHFILEINFOA info{};
  ASSERT_NE(SHGetFileInfoA("C:\\docs\\a.vwr", 0, &info, sizeof(info), SHGFI_ATTRIBUTES | SHGFI_TYPENAME | SHGFI_DISPLAYNAME), 0u);
  // The comparison is for the exact value, so an extra attribute bit would fail as surely as a
  // missing one; read-only must appear only once the file is marked so.
  EXPECT_EQ(info.dwAttributes, DWORD(SFGAO_FILESYSTEM));
  EXPECT_STREQ(info.szTypeName, "Velmora viewer document");
  EXPECT_STREQ(info.szDisplayName, "a.vwr");
  SetFileAttributesA("C:\\docs\\a.vwr", FILE_ATTRIBUTE_READONLY);
  ASSERT_NE(SHGetFileInfoA("C:\\docs\\a.vwr", 0, &info, sizeof(info), SHGFI_ATTRIBUTES), 0u);
  EXPECT_EQ(info.dwAttributes, DWORD(SFGAO_FILESYSTEM | SFGAO_READONLY));
  SetFileAttributesA("C:\\docs\\a.vwr", FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(SHGetFileInfoA("C:\\docs\\gone", 0, &info, sizeof(info), SHGFI_ATTRIBUTES), 0u);
}

}  // namespace
