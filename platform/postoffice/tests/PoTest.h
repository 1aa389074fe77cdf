// A throw-away desktop and post office for the post office's tests.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "kernel/desktop.h"
#include "postoffice/desktopmail.h"
#include "postoffice/mailmessage.h"
#include "postoffice/postoffice.h"
#include "testsupport/tempdesktop.h"

class PoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(vlm::po::Status::Ok, vlm::po::PostOffice::create(poDir()));
    for (auto [address, name] : {std::pair{"alice", "Alice Able"}, {"bob", "Bob Baker"}, {"bobby", "Bobby Tables"}})
      ASSERT_EQ(vlm::po::Status::Ok, po().addUser({address, name}));
  }

  std::string poDir() const { return dir_.path() + "/po"; }
  vlm::po::PostOffice po() const { return vlm::po::PostOffice(poDir()); }
  // This desktop's mail user.
  void configure(const std::string& user) { ASSERT_TRUE(vlm::po::writeDesktopMail({poDir(), user})); }
  // A Windows path in the test's directory, and the file made there.
  std::string file(const std::string& name, const std::string& bytes) {
    vlm::test::writeFile(dir_.path() + "/" + name, bytes);
    return vlm::windowsPath(dir_.path() + "/" + name);
  }
  std::string tempDir() const { return desktop_.driveC() + "/TEMP"; }

  static vlm::po::MailMessage sample(const std::string& to, size_t attachmentBytes = 0) {
    vlm::po::MailMessage m;
    m.from = {"alice", "Alice Able"};
    m.to = {{to, ""}};
    m.subject = "Hello";
    m.body = "Body text\n";
    m.messageClass = "IPM.Note";
    m.date = 1700000000;
    if (attachmentBytes) {
      std::string bytes(attachmentBytes, '\0');
      for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = char(i * 7 + i / 251);
      m.attachments.push_back({"DATA.BIN", bytes});
    }
    return m;
  }

  vlm::test::TempDesktop desktop_;
  vlm::test::TempDirectory dir_;
};
