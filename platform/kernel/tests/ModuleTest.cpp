// Modules: the host-name rule, the search order, procedures and file names.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <fstream>

#include "kernel/desktop.h"
#include "kernel/winbase.h"
#include "testsupport/tempdesktop.h"

using vlm::test::TempDesktop;

namespace {

// Members initialise in declaration order: the desktop comes first, and binWindows is built from
// bin. PATH belongs to the whole process, so TearDown puts it back even when an ASSERT leaves a
// test early.
class ModuleTest : public ::testing::Test {
 protected:
  TempDesktop desktop;
  std::string bin = vlm::test::binDir();
  std::string binWindows = vlm::windowsPath(bin);
  // getenv gives null for an unset variable, and a std::string cannot be built from null, hence
  // the check.
  std::string savedPath = getenv("PATH") ? getenv("PATH") : "";
  void TearDown() override { setenv("PATH", savedPath.c_str(), 1); }
};

TEST_F(ModuleTest, LoadsByTheHostNameRuleWithAFullPath) {
  // The upper-case .DLL name has to reach the host file ktestmodule.so, whose real name
  // GetModuleFileNameA reports further down.
  HMODULE h = LoadLibraryA((binWindows + "\\KTESTMODULE.DLL").c_str());
  ASSERT_NE(h, nullptr) << GetLastError();
  auto answer = reinterpret_cast<int (*)()>(GetProcAddress(h, "KTestAnswer"));
  ASSERT_NE(answer, nullptr);
  EXPECT_EQ(answer(), 42);
  // The handle is the dlopen handle.
  EXPECT_EQ(dlsym(static_cast<void*>(h), "KTestAnswer"), reinterpret_cast<void*>(answer));

  EXPECT_EQ(GetProcAddress(h, "NoSuchProc"), nullptr);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_PROC_NOT_FOUND));
  // MAKEINTRESOURCE(1) asks by ordinal instead of by name; that fails with the same code as an
  // unknown name.
  EXPECT_EQ(GetProcAddress(h, MAKEINTRESOURCE(1)), nullptr);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_PROC_NOT_FOUND));

  char name[MAX_PATH];
  EXPECT_EQ(GetModuleFileNameA(h, name, sizeof name), (binWindows + "\\ktestmodule.so").size());
  EXPECT_EQ(std::string(name), binWindows + "\\ktestmodule.so");
  EXPECT_EQ(GetModuleHandleA("KTestModule.DLL"), h);
  // The module that holds an address: the library's own handle, or the
  // main program's for the program's own code.
  HMODULE owner = nullptr;
  // With UNCHANGED_REFCOUNT the look-up takes no reference, so the one FreeLibrary at the end
  // still balances LoadLibraryA.
  EXPECT_TRUE(GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                                     GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                                 reinterpret_cast<LPCSTR>(answer), &owner));
  EXPECT_EQ(owner, h);
  // Static, so that its address lies in the program's own image; a local would be on the stack,
  // which belongs to no module.
  static int mine = 0;
  EXPECT_TRUE(GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS,
                                 reinterpret_cast<LPCSTR>(&mine), &owner));
  EXPECT_EQ(owner, GetModuleHandleA(nullptr));
  EXPECT_FALSE(GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, nullptr, &owner));
  EXPECT_TRUE(FreeLibrary(h));
}

TEST_F(ModuleTest, SearchesTheCurrentDirectoryAndPath) {
  // This failure is the baseline: the loads below succeed only because PATH or the current
  // directory has changed.
  EXPECT_EQ(LoadLibraryA("KTESTMODULE.DLL"), nullptr);  // not beside the test program
  EXPECT_EQ(GetLastError(), DWORD(ERROR_MOD_NOT_FOUND));

  setenv("PATH", ("/nonexistent:" + bin).c_str(), 1);
  HMODULE viaPath = LoadLibraryA("ktestmodule");  // no extension: a library
  ASSERT_NE(viaPath, nullptr);
  FreeLibrary(viaPath);
  // PATH goes back first, so the next load can only be answered by the current directory.
  setenv("PATH", savedPath.c_str(), 1);

  char saved[4096];
  ASSERT_TRUE(getcwd(saved, sizeof saved));
  ASSERT_EQ(chdir(bin.c_str()), 0);
  HMODULE viaCwd = LoadLibraryA("KTestModule.dll");
  // The directory is restored before the handle is checked, because a failing ASSERT_NE returns at
  // once and TearDown restores only PATH.
  ASSERT_EQ(chdir(saved), 0);
  ASSERT_NE(viaCwd, nullptr);
  FreeLibrary(viaCwd);
}

TEST_F(ModuleTest, FailuresAnswerTheOriginalCodes) {
  EXPECT_EQ(LoadLibraryA("C:\\NOSUCH.DLL"), nullptr);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_MOD_NOT_FOUND));
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // load. BAD.DLL then finds bad.so, and the error concerns its content, not a missing file.
  std::ofstream(desktop.driveC() + "/bad.so") << "not a module";
  EXPECT_EQ(LoadLibraryA("C:\\BAD.DLL"), nullptr);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_BAD_EXE_FORMAT));
  EXPECT_EQ(GetModuleHandleA("NOTLOADED.DLL"), nullptr);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_MOD_NOT_FOUND));
  int local = 0;
  EXPECT_FALSE(FreeLibrary(reinterpret_cast<HMODULE>(&local)));
}

TEST_F(ModuleTest, MainProgramHandleAndFileName) {
  EXPECT_EQ(static_cast<void*>(GetModuleHandleA(nullptr)), dlopen(nullptr, RTLD_NOW));
  char exe[4096];
  ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  ASSERT_GT(n, 0);
  // readlink writes no terminating NUL, so the string takes its length from n.
  std::string expected = vlm::windowsPath(std::string(exe, size_t(n)));
  char name[MAX_PATH];
  EXPECT_EQ(GetModuleFileNameA(nullptr, name, sizeof name), expected.size());
  EXPECT_EQ(std::string(name), expected);
  EXPECT_EQ(expected.substr(0, 3), "Z:\\");
  // A short buffer gets the name cut and terminated.
  EXPECT_EQ(GetModuleFileNameA(nullptr, name, 5), 5u);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));
  // Five bytes hold four characters and the NUL: "Z:\" and the first letter of the path. The
  // return value is the buffer size, 5, not the length needed.
  EXPECT_EQ(std::string(name), expected.substr(0, 4));
}

TEST_F(ModuleTest, SearchPathAppliesTheSameRule) {
  char found[MAX_PATH];
  LPSTR part = nullptr;
  // The host's executable has no extension, so .EXE is dropped; part points into found, at the
  // file name.
  DWORD n = SearchPathA(binWindows.c_str(), "KTESTHELPER.EXE", nullptr, sizeof found, found, &part);
  EXPECT_EQ(n, (binWindows + "\\ktesthelper").size());
  EXPECT_EQ(std::string(found), binWindows + "\\ktesthelper");
  ASSERT_NE(part, nullptr);
  EXPECT_STREQ(part, "ktesthelper");
  // The name has no extension, so the .DLL argument supplies one, which the rule then turns into
  // .so.
  EXPECT_GT(SearchPathA(binWindows.c_str(), "KTestModule", ".DLL", sizeof found, found, nullptr), 0u);
  EXPECT_EQ(std::string(found), binWindows + "\\ktestmodule.so");

  setenv("PATH", bin.c_str(), 1);
  EXPECT_GT(SearchPathA(nullptr, "ktesthelper.exe", nullptr, sizeof found, found, nullptr), 0u);
  EXPECT_EQ(SearchPathA(nullptr, "NOSUCH.EXE", nullptr, sizeof found, found, nullptr), 0u);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
}

}  // namespace
