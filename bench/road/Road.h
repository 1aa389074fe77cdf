// The road of the benchmarks: a post office and three desktops (alice, bob
// and carol) set up as installations are, and the build's test programs run
// on them. Header-only.
#pragma once

#include <stdlib.h>

#include <chrono>
#include <string>
#include <vector>

#include "kernel/desktop.h"
#include "postoffice/mailmessage.h"
#include "postoffice/postoffice.h"
#include "postoffice/testpostoffice.h"
#include "registry/winreg.h"
#include "testsupport/tempdesktop.h"

namespace vlm::bench {

// A post office and the desktops of alice, bob and carol, each set up by
// vlmsetup as an installation is, with mail running.
struct Road {
  vlm::test::TempDirectory dir;
  vlm::test::MailInstallation installation;  // the programs on the search path
  std::string alice = dir.path() + "/desktop-alice";
  std::string bob = dir.path() + "/desktop-bob";
  std::string carol = dir.path() + "/desktop-carol";
  std::string postOffice = dir.path() + "/po";
  std::string failure;

  Road() {
    setUp(alice, "alice", "Alice Able");
    setUp(bob, "bob", "Bob Baker");
    setUp(carol, "carol", "Carol Cole");
  }
  void setUp(const std::string& desktop, const std::string& user, const std::string& name) {
    auto setup = vlm::test::runProgram(
        {"vlmsetup", "--desktop", desktop, "--postoffice", postOffice, "--mail-user", user, "--mail-name", name},
        std::chrono::seconds(120));
    if (setup.exitCode != 0) failure = "vlmsetup: " + setup.output;
    std::string previous = ::getenv("VELMORA_DESKTOP") ? ::getenv("VELMORA_DESKTOP") : "";
    ::setenv("VELMORA_DESKTOP", desktop.c_str(), 1);
    RegSetValueA(HKEY_CLASSES_ROOT, "Velmora1.0\\Messaging\\MailActive", REG_SZ, "1", 0);
    ::setenv("VELMORA_DESKTOP", previous.c_str(), 1);
  }
  // A program of the build's test programs run on a desktop; false (with
  // its output kept) when it fails.
  bool run(const std::string& desktop, std::vector<std::string> argv, std::string* output = nullptr) {
    argv[0] = vlm::test::binDir() + "/../tests/" + argv[0];
    auto result = vlm::test::runProgram(argv, std::chrono::seconds(120), {"VELMORA_DESKTOP=" + desktop});
    if (output) *output = result.output;
    if (result.exitCode != 0) failure = argv[1] + ": " + result.output;
    return result.exitCode == 0;
  }
  // Seconds of one start of a program with nothing to do: it starts as for
  // its work and leaves with its usage code (64); a negative time when it
  // does anything else.
  double start(const std::string& desktop, const std::string& program) {
    auto begin = std::chrono::steady_clock::now();
    auto result = vlm::test::runProgram({vlm::test::binDir() + "/../tests/" + program}, std::chrono::seconds(120),
                                        {"VELMORA_DESKTOP=" + desktop});
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    if (result.exitCode != 64) {
      failure = program + " with nothing to do: " + result.output;
      return -1;
    }
    return seconds;
  }
  vlm::po::Mailbox mailbox(const std::string& user) const {
    return vlm::po::PostOffice(postOffice).mailbox(user);
  }
  // The attachments' bytes of every message in a user's mailbox.
  size_t attachedBytes(const std::string& user) const {
    size_t total = 0;
    auto box = mailbox(user);
    for (const auto& entry : box.list()) {
      std::string bytes, why;
      vlm::po::MailMessage message;
      if (box.read(entry.id, bytes) != vlm::po::Status::Ok || !vlm::po::readMime(bytes, message, why)) continue;
      for (const auto& attachment : message.attachments) total += attachment.bytes.size();
    }
    return total;
  }
  // Every mailbox emptied, so each iteration reads only its own mail.
  void emptyMailboxes() const {
    for (const char* user : {"alice", "bob", "carol"}) {
      auto box = mailbox(user);
      for (const auto& entry : box.list()) box.remove(entry.id);
    }
  }
};

}  // namespace vlm::bench
