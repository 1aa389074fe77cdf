// A throw-away desktop whose mail user is alice on a fresh post office that
// also knows bob and bobby.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "kernel/desktop.h"
#include "mapi/mapi.h"
#include "postoffice/desktopmail.h"
#include "postoffice/postoffice.h"
#include "postoffice/testpostoffice.h"
#include "registry/winreg.h"
#include "testsupport/tempdesktop.h"

class MapiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    be("alice");
    ::unsetenv("VELMORA_MSGBOX");
  }
  void TearDown() override { ::unsetenv("VELMORA_MSGBOX"); }

  std::string poDir() const { return office_.directory(); }
  vlm::po::PostOffice po() const { return office_.postOffice(); }
  void be(const std::string& user) { ASSERT_TRUE(office_.useAs(user)); }
  // The desktop's message boxes answer by these rules (see MessageBoxA).
  void answer(const std::string& rules) { ::setenv("VELMORA_MSGBOX", rules.c_str(), 1); }
  void mailType(const char* type) { RegSetValueA(HKEY_CLASSES_ROOT, "Velmora1.0\\Messaging\\Type", REG_SZ, type, 0); }
  std::string file(const std::string& name, const std::string& bytes) {
    vlm::test::writeFile(dir_.path() + "/" + name, bytes);
    return vlm::windowsPath(dir_.path() + "/" + name);
  }
  size_t messagesOf(const std::string& user) { return office_.messagesOf(user); }

  vlm::test::TempDesktop desktop_;
  vlm::test::TempDirectory dir_;
  vlm::test::TempPostOffice office_;
};
