// For tests of every module that mails: a post office in a temporary
// directory, with users, and this desktop's mail user on it.
#pragma once

#include <stdlib.h>

#include <initializer_list>
#include <string>
#include <utility>

#include "kernel/desktop.h"
#include "postoffice/desktopmail.h"
#include "postoffice/postoffice.h"
#include "registry/winreg.h"
#include "testsupport/tempdesktop.h"

namespace vlm::test {

class TempPostOffice {
 public:
  using Users = std::initializer_list<std::pair<const char*, const char*>>;
  // alice, bob and bobby unless other users are given.
  explicit TempPostOffice(Users users = {{"alice", "Alice Able"}, {"bob", "Bob Baker"}, {"bobby", "Bobby Tables"}})
      : dir_(tmp_.path() + "/po") {
    po::PostOffice::create(dir_);
    for (const auto& [address, name] : users) postOffice().addUser({address, name});
  }

  const std::string& directory() const { return dir_; }
  po::PostOffice postOffice() const { return po::PostOffice(dir_); }
  // Makes `user` the mail user of the current desktop ("" for none).
  bool useAs(const std::string& user) const { return po::writeDesktopMail({dir_, user}); }
  size_t messagesOf(const std::string& user) const { return postOffice().mailbox(user).list().size(); }

 private:
  TempDirectory tmp_;
  std::string dir_;
};

// The build as the current desktop's installation for mail: its directory
// as the product's (Velmora1.0\Path), its libraries on the search path as
// an installed program finds them beside itself, mail type 0.
class MailInstallation {
 public:
  MailInstallation() {
    const char* path = ::getenv("PATH");
    path_ = path ? path : "";
    ::setenv("PATH", (binDir() + ":" + path_).c_str(), 1);
  }
  ~MailInstallation() { ::setenv("PATH", path_.c_str(), 1); }
  MailInstallation(const MailInstallation&) = delete;
  MailInstallation& operator=(const MailInstallation&) = delete;

  // Sets the product's settings of the current desktop.
  void install() const {
    setting("Velmora1.0\\Path", windowsPath(binDir()));
    setting("Velmora1.0\\Messaging\\Type", "0");
  }
  // A key's default value below HKEY_CLASSES_ROOT ("(none)" when missing).
  static void setting(const std::string& key, const std::string& value) {
    RegSetValueA(HKEY_CLASSES_ROOT, key.c_str(), REG_SZ, value.c_str(), 0);
  }
  static std::string setting(const std::string& key) {
    char text[512] = "";
    LONG size = sizeof text;
    return RegQueryValueA(HKEY_CLASSES_ROOT, key.c_str(), text, &size) == ERROR_SUCCESS ? text : "(none)";
  }
  // Puts another directory first on the search path.
  void searchFirst(const std::string& dir) const { ::setenv("PATH", (dir + ":" + path_).c_str(), 1); }

 private:
  std::string path_;
};

}  // namespace vlm::test
