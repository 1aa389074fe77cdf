// A throw-away desktop and post office (alice, bob, bobby) for the post
// office's tests.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "kernel/desktop.h"
#include "postoffice/desktopmail.h"
#include "postoffice/mailmessage.h"
#include "postoffice/postoffice.h"
#include "postoffice/testpostoffice.h"
#include "testsupport/tempdesktop.h"

class PoTest : public ::testing::Test {
 protected:
  std::string poDir() const { return office_.directory(); }
  vlm::po::PostOffice po() const { return office_.postOffice(); }
  // This desktop's mail user.
  void configure(const std::string& user) { ASSERT_TRUE(office_.useAs(user)); }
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
  vlm::test::TempPostOffice office_;
};
