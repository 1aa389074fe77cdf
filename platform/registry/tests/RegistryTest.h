// A throw-away desktop per test and small helpers over the Reg* functions.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "registry/winreg.h"
#include "testsupport/tempdesktop.h"

namespace vlm::reg::test {

class RegistryTest : public ::testing::Test {
 protected:
  // Creates root\path and answers an open handle (full access).
  HKEY create(const std::string& path, HKEY root = HKEY_CLASSES_ROOT) {
    HKEY h = nullptr;
    EXPECT_EQ(ERROR_SUCCESS, RegCreateKeyExA(root, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                                             nullptr, &h, nullptr));
    opened_.push_back(h);
    return h;
  }

  void setString(HKEY key, const char* name, const std::string& text) {
    ASSERT_EQ(ERROR_SUCCESS, RegSetValueExA(key, name, 0, REG_SZ,
                                            reinterpret_cast<const BYTE*>(text.c_str()),
                                            static_cast<DWORD>(text.size() + 1)));
  }

  // The value's data, or the result code as text when it cannot be read.
  std::string read(HKEY key, const char* name, DWORD* type = nullptr) {
    BYTE buffer[4096];
    DWORD size = sizeof buffer;
    LONG r = RegQueryValueExA(key, name, nullptr, type, buffer, &size);
    if (r != ERROR_SUCCESS) return "error " + std::to_string(r);
    return std::string(reinterpret_cast<char*>(buffer), size);
  }

  // The names of the direct sub-keys in enumeration order.
  std::vector<std::string> subKeys(HKEY key) {
    std::vector<std::string> names;
    char name[300];
    for (DWORD i = 0; RegEnumKeyA(key, i, name, sizeof name) == ERROR_SUCCESS; ++i)
      names.push_back(name);
    return names;
  }

  void TearDown() override {
    for (HKEY h : opened_) RegCloseKey(h);
  }

  vlm::test::TempDesktop desktop_;
  std::vector<HKEY> opened_;
};

// "text" with its terminating NUL, as string values are stored.
inline std::string sz(const std::string& text) { return text + '\0'; }

}  // namespace vlm::reg::test
