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
#include "registry/winreg.h"
#include "testsupport/tempdesktop.h"

class MapiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    vlm::po::PostOffice::create(poDir());
    for (auto [address, name] : {std::pair{"alice", "Alice Able"}, {"bob", "Bob Baker"}, {"bobby", "Bobby Tables"}})
      ASSERT_EQ(vlm::po::Status::Ok, po().addUser({address, name}));
    be("alice");
    ::unsetenv("VELMORA_MSGBOX");
  }
  void TearDown() override { ::unsetenv("VELMORA_MSGBOX"); }

  std::string poDir() const { return dir_.path() + "/po"; }
  vlm::po::PostOffice po() const { return vlm::po::PostOffice(poDir()); }
  void be(const std::string& user) { ASSERT_TRUE(vlm::po::writeDesktopMail({poDir(), user})); }
  // The desktop's message boxes answer by these rules (see MessageBoxA).
  void answer(const std::string& rules) { ::setenv("VELMORA_MSGBOX", rules.c_str(), 1); }
  void mailType(const char* type) { RegSetValueA(HKEY_CLASSES_ROOT, "Velmora1.0\\Messaging\\Type", REG_SZ, type, 0); }
  std::string file(const std::string& name, const std::string& bytes) {
    vlm::test::writeFile(dir_.path() + "/" + name, bytes);
    return vlm::windowsPath(dir_.path() + "/" + name);
  }
  size_t messagesOf(const std::string& user) { return po().mailbox(user).list().size(); }

  vlm::test::TempDesktop desktop_;
  vlm::test::TempDirectory dir_;
};
