// For tests of every module that mails: a post office in a temporary
// directory, with users, and this desktop's mail user on it.
#pragma once

#include <initializer_list>
#include <string>
#include <utility>

#include "postoffice/desktopmail.h"
#include "postoffice/postoffice.h"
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

}  // namespace vlm::test
