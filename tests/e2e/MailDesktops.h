// Desktops of several mail users on one post office, each set up by
// vlmsetup as an installation is. This process works on the first one.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "kernel/desktop.h"
#include "postoffice/mailmessage.h"
#include "postoffice/postoffice.h"
#include "postoffice/testpostoffice.h"
#include "registry/winreg.h"
#include "testsupport/tempdesktop.h"

class MailDesktops : public ::testing::Test {
 protected:

  std::string postOffice() const { return dir_.path() + "/po"; }
  vlm::po::PostOffice po() const { return vlm::po::PostOffice(postOffice()); }

  // This process's desktop as the mail user's.
  void own(const std::string& user, const std::string& name) { setUp(own_.path(), user, name); }
  // Another desktop for the mail user; answers its directory.
  std::string other(const std::string& user, const std::string& name) {
    std::string dir = dir_.path() + "/desktop-" + user;
    setUp(dir, user, name);
    return dir;
  }
  // A setting (a key's default value) of a desktop.
  void setting(const std::string& desktop, const std::string& key, const std::string& value) {
    std::string previous = ::getenv("VELMORA_DESKTOP");
    ::setenv("VELMORA_DESKTOP", desktop.c_str(), 1);
    RegSetValueA(HKEY_CLASSES_ROOT, key.c_str(), REG_SZ, value.c_str(), 0);
    ::setenv("VELMORA_DESKTOP", previous.c_str(), 1);
  }
  // Runs a program of the build on a desktop.
  vlm::test::RunResult run(const std::string& desktop, std::vector<std::string> argv,
                           std::vector<std::string> env = {}) {
    argv[0] = helperPath(argv[0]);
    env.push_back("VELMORA_DESKTOP=" + desktop);
    return vlm::test::runProgram(argv, std::chrono::seconds(120), env);
  }
  static std::string helperPath(const std::string& name) { return vlm::test::binDir() + "/../tests/" + name; }
  // A line of a helper's output that starts with `key` (without it).
  static std::string line(const std::string& output, const std::string& key) {
    size_t at = output.find(key + " ");
    if (at == std::string::npos) return "(missing)";
    size_t end = output.find('\n', at);
    return output.substr(at + key.size() + 1, end - at - key.size() - 1);
  }
  // The host file of a path on a desktop's C: drive.
  static std::string hostFile(const std::string& desktop, std::string windows) {
    for (char& c : windows)
      if (c == '\\') c = '/';
    return desktop + "/drive_c/" + windows.substr(3);
  }
  // The messages of a mail user, in delivery order, with their ids.
  std::vector<std::pair<std::string, vlm::po::MailMessage>> mailOf(const std::string& user) {
    std::vector<std::pair<std::string, vlm::po::MailMessage>> mail;
    auto box = po().mailbox(user);
    for (const auto& e : box.list()) {
      std::string bytes, why;
      vlm::po::MailMessage m;
      if (box.read(e.id, bytes) == vlm::po::Status::Ok && vlm::po::readMime(bytes, m, why)) mail.push_back({e.id, m});
    }
    return mail;
  }

  vlm::test::TempDesktop own_;
  vlm::test::TempDirectory dir_;
  vlm::test::MailInstallation installation_;  // the mail libraries on the search path

 private:
  void setUp(const std::string& desktop, const std::string& user, const std::string& name) {
    auto setup = vlm::test::runProgram(
        {"vlmsetup", "--desktop", desktop, "--postoffice", postOffice(), "--mail-user", user, "--mail-name", name});
    ASSERT_EQ(0, setup.exitCode) << setup.output;
  }
};
