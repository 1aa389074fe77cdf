// A throw-away desktop directory for one test (VELMORA_DESKTOP points at it).
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

class UserTestDesktop : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/vlmuser-test.XXXXXX";
    dir_ = ::mkdtemp(tmpl);
    ::setenv("VELMORA_DESKTOP", dir_.c_str(), 1);
    ::unsetenv("VELMORA_MSGBOX");
  }
  void TearDown() override {
    ::unsetenv("VELMORA_MSGBOX");
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  std::string dir_;
};
