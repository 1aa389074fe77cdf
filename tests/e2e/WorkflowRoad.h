// Three desktops of one post office (alice, bob, carol) on which the
// workflow driver plays the programs: alice sends and tracks "Budget 2027",
// bob reviews it, carol signs it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "MailDesktops.h"

class WorkflowRoad : public MailDesktops {
 protected:
  using Lines = std::vector<std::string>;

  void SetUp() override {
    alice_ = other("alice", "Alice Able");
    bob_ = other("bob", "Bob Baker");
    carol_ = other("carol", "Carol Cole");
    for (const std::string& desktop : {alice_, bob_, carol_})
      setting(desktop, "Velmora1.0\\Messaging\\MailActive", "1");
  }
  // The driver on a desktop; its output, with the exit code checked.
  std::string drive(const std::string& desktop, std::vector<std::string> argv, int expected = 0) {
    argv.insert(argv.begin(), "flow_driver");
    auto result = run(desktop, argv);
    EXPECT_EQ(expected, result.exitCode) << result.output;
    return result.output;
  }
  // alice sends the workflow with a file attached (and more monitors).
  std::string send(std::vector<std::string> monitors = {}) {
    std::string file = dir_.path() + "/budget.txt";
    vlm::test::writeFile(file, "Budget 2027: 1,200,000\n");
    monitors.insert(monitors.begin(), {"send", vlm::windowsPath(file)});
    return drive(alice_, monitors);
  }
  // "class|subject" of each message of a user, in delivery order.
  Lines traffic(const std::string& user) {
    Lines seen;
    for (auto& [id, m] : mailOf(user)) seen.push_back(m.messageClass + "|" + m.subject);
    return seen;
  }
  // The Maildir flags of each message of a user, in delivery order.
  Lines flags(const std::string& user) {
    Lines all;
    for (const auto& e : po().mailbox(user).list()) all.push_back(e.flags);
    return all;
  }
  // The attachment names of each message of a user, in delivery order.
  std::vector<Lines> attachmentNames(const std::string& user) {
    std::vector<Lines> names;
    for (auto& [id, m] : mailOf(user)) {
      names.emplace_back();
      for (const auto& a : m.attachments) names.back().push_back(a.name);
    }
    return names;
  }
  // True when each message carries exactly one attachment and it is the
  // workflow file under its temporary name, "XE", a number and the kind's
  // extension (the senders attach the file by its path, titles unused).
  static bool travelsAs(const std::vector<Lines>& names, const Lines& kinds) {
    if (names.size() != kinds.size()) return false;
    for (size_t i = 0; i < names.size(); ++i) {
      if (names[i].size() != 1) return false;
      const std::string& n = names[i][0];
      std::string ext = "." + kinds[i];
      if (n.rfind("XE", 0) != 0 || n.size() <= 2 + ext.size() || n.compare(n.size() - ext.size(), ext.size(), ext) != 0)
        return false;
    }
    return true;
  }
  // Takes the messages of a user that `which` picks out of the mailbox, as
  // if they had not arrived yet; their bytes, to arrive later.
  Lines holdBack(const std::string& user, const std::function<bool(const vlm::po::MailMessage&)>& which) {
    Lines held;
    for (auto& [id, m] : mailOf(user)) {
      std::string bytes;
      if (!which(m) || po().mailbox(user).read(id, bytes) != vlm::po::Status::Ok) continue;
      held.push_back(bytes);
      po().mailbox(user).remove(id);
    }
    return held;
  }
  void arrive(const std::string& user, const Lines& held) {
    for (const std::string& bytes : held) {
      std::string id;
      EXPECT_EQ(po().mailbox(user).deliver(bytes, id), vlm::po::Status::Ok);
    }
  }
  // Whether a message carries a workflow file of the extension.
  static bool carries(const vlm::po::MailMessage& m, const std::string& extension) {
    return !m.attachments.empty() && m.attachments[0].name.size() > extension.size() &&
           m.attachments[0].name.compare(m.attachments[0].name.size() - extension.size(), extension.size(),
                                         extension) == 0;
  }
  static size_t count(const std::string& output, const std::string& what) {
    size_t n = 0;
    for (size_t at = output.find(what); at != std::string::npos; at = output.find(what, at + 1)) ++n;
    return n;
  }
  static bool has(const std::string& output, const std::string& what) {
    return output.find(what) != std::string::npos;
  }

  std::string alice_, bob_, carol_;
};
