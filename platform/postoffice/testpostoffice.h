// For tests of every module that mails: a post office in a temporary
// directory, with users, and this desktop's mail user on it.
#pragma once

#include <stdlib.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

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

// Mail files another program could put in a mailbox, for the tests of the
// calls that read mail: each as it stands in the file, whether it is mail
// at all (it has a sender), and the plain name its one attachment must get
// ("" for none).
struct HostileMessage {
  const char* what;
  std::string bytes;
  bool isMail;
  const char* attachment;
};
inline std::vector<HostileMessage> hostileMessages() {
  const std::string head = "From: Mallory <mallory@example.invalid>\nTo: bob\nSubject: hostile\nMIME-Version: 1.0\n";
  const std::string mixed = head + "Content-Type: multipart/mixed; boundary=\"b\"\n\n--b\nContent-Type: text/plain\n\nbody\n";
  std::string deep = head;
  for (int i = 0; i < 50000; ++i)
    deep += "Content-Type: multipart/mixed; boundary=\"b" + std::to_string(i) + "\"\n\n--b" + std::to_string(i) + "\n";
  deep += "Content-Type: text/plain\n\ndeep inside\n";
  return {
      {"a multipart cut short in an attachment",
       mixed + "--b\nContent-Type: application/octet-stream\nContent-Disposition: attachment; filename=\"cut.bin\"\n"
               "Content-Transfer-Encoding: base64\n\nAAECAwQFBgcI",
       true, "cut.bin"},
      {"headers only", head, true, ""},
      {"binary garbage", std::string("\x00\x01\xff\xfe\x7f garbage \x1b[2J\x00\x80", 20), false, ""},
      {"an RFC 2231 name climbing out",
       mixed + "--b\nContent-Type: application/octet-stream\n"
               "Content-Disposition: attachment; filename*=UTF-8''..%2F..%2F..%2Fetc%2Fevil.txt\n\nx\n--b--\n",
       true, "evil.txt"},
      {"a backslash path",
       mixed + "--b\nContent-Type: application/octet-stream\n"
               "Content-Disposition: attachment; filename=\"..\\\\..\\\\WINDOWS\\\\evil.dll\"\n\nx\n--b--\n",
       true, "evil.dll"},
      {"50,000 nested multiparts", deep, true, ""},
  };
}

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
