// Several registry calls as one transaction: kept or undone together, and
// never split by another process's write.
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

#include "RegistryTest.h"
#include "registry/regtransaction.h"

namespace vlm::reg::test {
namespace {

using TransactionTest = RegistryTest;

// Data of any other size gives 0, so an "error 2" text from read() shows up as a wrong number in
// the comparison.
DWORD dword(const std::string& data) {
  DWORD value = 0;
  if (data.size() == sizeof value) std::memcpy(&value, data.data(), sizeof value);
  return value;
}

// Answers the registry's code, so a transaction body can return it directly as its own result.
LONG setDword(HKEY key, const char* name, DWORD value) {
  return RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
}

// Reads the counter and writes it back one higher.
LONG countUp(HKEY key) {
  DWORD value = 0;
  DWORD size = sizeof value;
  LONG r = RegQueryValueExA(key, "Count", nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size);
  // A missing value is no failure: value is still 0, and the first count writes 1.
  if (r != ERROR_SUCCESS && r != ERROR_FILE_NOT_FOUND) return r;
  return setDword(key, "Count", value + 1);
}

TEST_F(TransactionTest, ChangesAreKeptOrUndoneTogether) {
  HKEY key = create("Together");
  HKEY kept = create("Together\\Kept");
  setString(kept, nullptr, "here");
  // Looks the key up by name each time, before, during and after the transaction, so an answer
  // kept from an earlier state would show.
  auto open = [&](const char* name) {
    HKEY h = nullptr;
    LONG r = RegOpenKeyExA(key, name, 0, KEY_READ, &h);
    if (r == ERROR_SUCCESS) RegCloseKey(h);
    return r;
  };
  ASSERT_EQ(ERROR_SUCCESS, open("Kept"));
  // Any result but ERROR_SUCCESS undoes the changes, and inOneTransaction passes that result on.
  // Inside, the calls already see their own changes: "Kept" is gone and "Sub" is there.
  EXPECT_EQ(ERROR_INVALID_PARAMETER, inOneTransaction([&] {
              setDword(key, "A", 1);
              EXPECT_EQ(ERROR_SUCCESS, RegDeleteKeyA(key, "Kept"));
              EXPECT_EQ(ERROR_FILE_NOT_FOUND, open("Kept"));
              HKEY sub = nullptr;
              RegCreateKeyA(key, "Sub", &sub);
              RegCloseKey(sub);
              EXPECT_EQ(ERROR_SUCCESS, open("Sub"));
              return static_cast<LONG>(ERROR_INVALID_PARAMETER);
            }));
  EXPECT_EQ("error " + std::to_string(ERROR_FILE_NOT_FOUND), read(key, "A"));
  EXPECT_EQ(std::vector<std::string>{"Kept"}, subKeys(key));
  EXPECT_EQ(ERROR_FILE_NOT_FOUND, open("Sub")) << "a key made by an undone transaction is gone";
  EXPECT_EQ(ERROR_SUCCESS, open("Kept")) << "a key deleted by an undone transaction is there";
  // This handle was opened before its key was deleted; with the deletion undone it must work again
  // instead of answering ERROR_BADKEY.
  EXPECT_EQ(sz("here"), read(kept, nullptr));

  // A call that fails inside undoes only itself.
  EXPECT_EQ(ERROR_SUCCESS, inOneTransaction([&] {
              setDword(key, "A", 2);
              // The failure is looked at and dropped. The body returns the result of the last
              // setDword, so A and B are both kept.
              EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegDeleteValueA(key, "Missing"));
              return setDword(key, "B", 3);
            }));
  EXPECT_EQ(2u, dword(read(key, "A")));
  EXPECT_EQ(3u, dword(read(key, "B")));
}

// Each process counts one value up many times: without one transaction
// around the read and the write, two processes would write the same count.
TEST_F(TransactionTest, AReadAndAWriteMeetNoOtherWriter) {
  constexpr int kProcesses = 4;
  constexpr int kCounts = 150;
  HKEY key = create("Counter");
  std::vector<pid_t> children;
  for (int p = 0; p < kProcesses; ++p) {
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      // Key handles are local to a process, so each child opens its own instead of using the
      // parent's.
      HKEY own = nullptr;
      if (RegOpenKeyA(HKEY_CLASSES_ROOT, "Counter", &own) != ERROR_SUCCESS) _exit(2);
      for (int i = 0; i < kCounts; ++i)
        if (inOneTransaction([&] { return countUp(own); }) != ERROR_SUCCESS) _exit(1);
      // _exit ends the child without running the test program's exit handlers or flushing buffers
      // copied from the parent.
      _exit(0);
    }
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = -1;
    // Every child must have ended before the counter is read.
    ASSERT_EQ(pid, waitpid(pid, &status, 0));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  }
  // 4 processes times 150 counts make 600; each lost update would leave the total one lower.
  EXPECT_EQ(static_cast<DWORD>(kProcesses * kCounts), dword(read(key, "Count")));
}

}  // namespace
}  // namespace vlm::reg::test
