// A desktop whose mail user is alice on a fresh post office (bob and bobby
// too), the installation directory being the build's, MAPI32 on the search
// path and mail type 0 unless a test sets another before its first call.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "kernel/desktop.h"
#include "mailbind/xemapi.h"
#include "postoffice/testpostoffice.h"
#include "registry/winreg.h"
#include "user/msgboxlog.h"

class XemapiFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(office_.useAs("alice"));
    installation_.install();
    ::unsetenv("VELMORA_MSGBOX");
  }
  void TearDown() override {
    XEMAPIReleaseResources();  // the next test binds its own transport
    ::unsetenv("VELMORA_MSGBOX");
  }

  static void setting(const std::string& key, const std::string& value) {
    vlm::test::MailInstallation::setting(key, value);
  }
  static std::string setting(const std::string& key) { return vlm::test::MailInstallation::setting(key); }
  std::string file(const std::string& name, const std::string& bytes) {
    vlm::test::writeFile(dir_.path() + "/" + name, bytes);
    return vlm::windowsPath(dir_.path() + "/" + name);
  }
  // Sends from the desktop's user through the mail interface.
  ULONG send(const char* to, const char* subject, const char* type = nullptr, std::vector<std::string> paths = {},
             FLAGS flags = 0) {
    MapiRecipDesc recip{0, MAPI_TO, nullptr, const_cast<char*>(to), 0, nullptr};
    std::vector<MapiFileDesc> files;
    for (auto& p : paths) files.push_back(MapiFileDesc{0, 0, 0, p.data(), nullptr, nullptr});
    MapiMessage m{};
    m.lpszSubject = const_cast<char*>(subject);
    m.lpszNoteText = const_cast<char*>("body");
    m.lpszMessageType = const_cast<char*>(type);
    m.nRecipCount = 1;
    m.lpRecips = &recip;
    m.nFileCount = ULONG(files.size());
    m.lpFiles = files.empty() ? nullptr : files.data();
    return XEMAPISendMail(0, &m, flags, 0, 0);
  }
  std::string firstId(const std::string& user) {
    auto list = office_.postOffice().mailbox(user).list();
    return list.empty() ? "" : list[0].id;
  }
  bool boxShown(const std::string& text) {
    for (const auto& box : vlm::user::readMsgBoxLog())
      if (box.text.find(text) != std::string::npos) return true;
    return false;
  }

  vlm::test::TempDesktop desktop_;
  vlm::test::TempDirectory dir_;
  vlm::test::TempPostOffice office_;
  vlm::test::MailInstallation installation_;
};
