// The commands of vlmpo: the post office as its administrator sees it.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "postoffice/postoffice.h"

namespace vlm::po {

class PoCommands {
 public:
  PoCommands(PostOffice po, std::ostream& out, std::ostream& err) : po_(std::move(po)), out_(out), err_(err) {}

  // Runs one command with its arguments; answers the exit code.
  int run(const std::string& command, const std::vector<std::string>& args);

 private:
  int create();
  int addUser(const std::vector<std::string>& args);
  int users();
  int domain(const std::vector<std::string>& args);
  int list(const std::string& address);
  int show(const std::string& address, const std::string& id);
  int dump(const std::string& address, const std::string& id);
  bool mailboxOf(const std::string& address, Mailbox& mailbox);

  PostOffice po_;
  std::ostream& out_;
  std::ostream& err_;
};

}  // namespace vlm::po
