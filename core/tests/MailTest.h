// A fixture for the mail manager: the base language library for its texts,
// a post office with alice (this desktop's user), bob and bobby, the
// installation directory of the build with its mail libraries on the search
// path and the toolbox object registered, and mail type 0 unless the test
// sets another before its first mail call.
#pragma once

#include <stdlib.h>

#include <string>

#include "CoreTest.h"
#include "kernel/winbase.h"
#include "mailbind/xemapi.h"
#include "postoffice/mailmessage.h"
#include "postoffice/testpostoffice.h"
#include "registry/winreg.h"
#include "user/msgboxlog.h"
#include "xebase/mail/KvMailMgr.h"

class MailTest : public LanguageLibraryTest {
 protected:
  void SetUp() override {
    LanguageLibraryTest::SetUp();
    ASSERT_TRUE(m_office.useAs("alice"));
    m_installation.install();
    ::unsetenv("VELMORA_MSGBOX");
    HMODULE toolBox = LoadLibraryA(vlm::windowsPath(vlm::test::binDir() + "/qp16toolbox.so").c_str());
    auto registerServer = reinterpret_cast<HRESULT (*)()>(GetProcAddress(toolBox, "DllRegisterServer"));
    ASSERT_TRUE(registerServer && registerServer() == 0);
  }
  void TearDown() override {
    KvMailMgr::logoff();  // the toolbox object of this desktop goes
    XEMAPIReleaseResources();
    ::unsetenv("VELMORA_MSGBOX");
    LanguageLibraryTest::TearDown();
  }

  static void setting(const std::string& key, const std::string& value) {
    vlm::test::MailInstallation::setting(key, value);
  }
  static std::string setting(const std::string& key) { return vlm::test::MailInstallation::setting(key); }
  // Mail as the programs find it at start: asked whether it runs.
  static void mailUp() { ASSERT_EQ(1u, XEMAPIIsMailRunning(0)); }
  static void answer(const std::string& rules) { ::setenv("VELMORA_MSGBOX", rules.c_str(), 1); }
  static bool boxShown(const std::string& text) {
    for (const auto& box : vlm::user::readMsgBoxLog())
      if (box.text.find(text) != std::string::npos) return true;
    return false;
  }
  std::string attachment(const std::string& name, const std::string& bytes) {
    writeFile(workDir() + "/" + name, bytes);
    return workWin(name);
  }
  // The messages of a mailbox as they stand in the post office.
  std::vector<vlm::po::MailMessage> mailOf(const std::string& user) {
    std::vector<vlm::po::MailMessage> mail;
    auto box = m_office.postOffice().mailbox(user);
    for (const auto& e : box.list()) {
      std::string bytes, why;
      vlm::po::MailMessage m;
      if (box.read(e.id, bytes) == vlm::po::Status::Ok && vlm::po::readMime(bytes, m, why)) mail.push_back(m);
    }
    return mail;
  }
  std::string firstId(const std::string& user) {
    auto list = m_office.postOffice().mailbox(user).list();
    return list.empty() ? "" : list[0].id;
  }

  vlm::test::TempPostOffice m_office;
  vlm::test::MailInstallation m_installation;
};
