// Many writers at once: several real processes, and threads of one process.
#include <fstream>
#include <memory>
#include <thread>

#include "RegistryTest.h"

namespace vlm::reg::test {
namespace {

using ConcurrencyTest = RegistryTest;

DWORD valueCount(HKEY root, const std::string& key) {
  HKEY h = nullptr;
  if (RegOpenKeyExA(root, key.c_str(), 0, KEY_READ, &h) != ERROR_SUCCESS) return 0;
  DWORD values = 0;
  RegQueryInfoKeyA(h, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values, nullptr,
                   nullptr, nullptr, nullptr);
  RegCloseKey(h);
  return values;
}

// Each process writes its values one call (one transaction) at a time, half
// into a key all of them share, half into its own; they all start on a
// desktop whose registry does not exist yet, so they also race to make it.
TEST_F(ConcurrencyTest, WritersInSeveralProcessesLoseNothing) {
  constexpr int kProcesses = 6;
  constexpr int kValues = 150;
  vlm::test::TempDirectory files;
  std::vector<std::unique_ptr<vlm::test::ChildProcess>> writers;
  for (int p = 0; p < kProcesses; ++p) {
    std::string file = files.path() + "/writer" + std::to_string(p) + ".txt";
    std::ofstream out(file);
    for (int i = 0; i < kValues; ++i) {
      out << "[HKCU\\Load\\" << (i % 2 ? "Shared" : "Own" + std::to_string(p)) << "]\n";
      out << "\"p" << p << "v" << i << "\" = dword " << p * 1000 + i << "\n";
    }
    out.close();
    writers.push_back(std::make_unique<vlm::test::ChildProcess>(
        std::vector<std::string>{"vlmreg", "import", file}));
  }
  for (auto& w : writers) {
    ASSERT_TRUE(w->started());
    w->closeInput();
    std::string line;
    while (w->readLine(line, std::chrono::seconds(60))) ADD_FAILURE() << line;
    EXPECT_EQ(0, w->wait(std::chrono::seconds(120)).value_or(-1));
  }

  EXPECT_EQ(static_cast<DWORD>(kProcesses * kValues / 2), valueCount(HKEY_CURRENT_USER, "Load\\Shared"));
  for (int p = 0; p < kProcesses; ++p) {
    EXPECT_EQ(static_cast<DWORD>(kValues / 2), valueCount(HKEY_CURRENT_USER, "Load\\Own" + std::to_string(p)));
  }
  HKEY shared = nullptr;
  ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExA(HKEY_CURRENT_USER, "Load\\Shared", 0, KEY_READ, &shared));
  opened_.push_back(shared);
  DWORD expected = 3 * 1000 + 77;
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&expected), 4), read(shared, "p3v77"));
}

// A process keeps the keys it has opened, but a key another process deletes
// (and makes again) is looked up anew: the old key's id is not used for it.
TEST_F(ConcurrencyTest, AKeyAnotherProcessDeletesIsLookedUpAnew) {
  setString(create("Shared\\Setting"), nullptr, "old");
  auto readSetting = [this] {
    HKEY h = nullptr;
    LONG r = RegOpenKeyExA(HKEY_CLASSES_ROOT, "Shared\\Setting", 0, KEY_READ, &h);
    if (r != ERROR_SUCCESS) return "error " + std::to_string(r);
    std::string value = read(h, nullptr);
    RegCloseKey(h);
    return value;
  };
  auto vlmreg = [](std::vector<std::string> args) {
    args.insert(args.begin(), "vlmreg");
    return vlm::test::runProgram(args).exitCode;
  };
  EXPECT_EQ(sz("old"), readSetting());
  ASSERT_EQ(0, vlmreg({"delete", "HKCR\\Shared\\Setting"}));
  EXPECT_EQ("error " + std::to_string(ERROR_FILE_NOT_FOUND), readSetting());
  ASSERT_EQ(0, vlmreg({"set", "HKCR\\Shared\\Setting", "new"}));
  EXPECT_EQ(sz("new"), readSetting());
  ASSERT_EQ(0, vlmreg({"delete", "HKCR\\Shared\\Setting"}));
  ASSERT_EQ(0, vlmreg({"set", "HKCR\\Shared\\Setting", "again"}));
  EXPECT_EQ(sz("again"), readSetting()) << "deleted and made again between two opens";
}

TEST_F(ConcurrencyTest, ThreadsOfOneProcessShareTheConnectionSafely) {
  constexpr int kThreads = 4;
  constexpr int kValues = 100;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t] {
      for (int i = 0; i < kValues; ++i) {
        HKEY h = nullptr;
        std::string key = "Threads\\T" + std::to_string(i % 3);
        if (RegCreateKeyA(HKEY_CURRENT_USER, key.c_str(), &h) != ERROR_SUCCESS) continue;
        std::string name = "t" + std::to_string(t) + "_" + std::to_string(i);
        RegSetValueExA(h, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(name.c_str()),
                       static_cast<DWORD>(name.size() + 1));
        DWORD size = 0;
        RegQueryValueExA(h, name.c_str(), nullptr, nullptr, nullptr, &size);
        RegCloseKey(h);
      }
    });
  }
  for (auto& t : threads) t.join();
  DWORD total = 0;
  for (int k = 0; k < 3; ++k) total += valueCount(HKEY_CURRENT_USER, "Threads\\T" + std::to_string(k));
  EXPECT_EQ(static_cast<DWORD>(kThreads * kValues), total);
}

}  // namespace
}  // namespace vlm::reg::test
