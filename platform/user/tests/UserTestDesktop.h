// A throw-away desktop for one test, whose desktop server leaves soon after.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <memory>
#include <string>

#include "testsupport/tempdesktop.h"

// Gives each test its own temporary desktop, made in SetUp and destroyed in TearDown.
// VELMORA_MSGBOX is cleared at both ends, so a value set by one test does not reach the next.
class UserTestDesktop : public ::testing::Test {
 protected:
  void SetUp() override {
    desktop_ = std::make_unique<vlm::test::TempDesktop>();
    dir_ = desktop_->path();
    ::setenv("VELMORA_DESKTOP_IDLE_MS", "1000", 1);
    ::unsetenv("VELMORA_MSGBOX");
  }
  void TearDown() override {
    ::unsetenv("VELMORA_MSGBOX");
    desktop_.reset();
  }
  std::unique_ptr<vlm::test::TempDesktop> desktop_;
  std::string dir_;
};

inline std::string binPath(const std::string& program) { return vlm::test::binDir() + "/" + program; }
