// XCHLINK loaded afresh for each test, after the test's desktop is set up
// (the library reads the mail type when it is loaded): alice's desktop on a
// post office with bob and bobby, the build as the installation.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "kernel/winbase.h"
#include "mapi/mapix.h"
#include "postoffice/mailfolders.h"
#include "postoffice/testpostoffice.h"
#include "user/msgboxlog.h"
#include "xchlink/xchlink.h"

// The members at the end bear the names of the exports and hide the global declarations, so a test
// that calls XCHLINKSendMail goes through the library loaded for it.
class XchlinkFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(office_.useAs("alice"));
    installation_.install();
    ::unsetenv("VELMORA_MSGBOX");
  }
  void TearDown() override {
    // The library is unloaded here, while the desktop and post office it works on still exist; the
    // fixture's members are destroyed only after TearDown.
    unload();
    ::unsetenv("VELMORA_MSGBOX");
  }
  // Loads the library (of the installation) under a mail type.
  void load(const char* type = "3", const char* library = "xchlink.so") {
    // Must come before LoadLibraryA, since the library reads the mail type while it is being
    // loaded.
    vlm::test::MailInstallation::setting("Velmora1.0\\Messaging\\Type", type);
    lib_ = LoadLibraryA((vlm::test::binDir() + "/" + library).c_str());
    ASSERT_NE(nullptr, lib_);
// The :: reaches the declaration in xchlink.h, which gives the pointer its type, while the bare
// name is the member. An export the library lacks leaves null, as the last two do with linkxch.so.
#define BIND(name) name = reinterpret_cast<decltype(&::name)>(GetProcAddress(lib_, #name))
    BIND(XCHLINKWhoami);
    BIND(XCHLINKMarkAsRead);
    BIND(XCHLINKSendMail);
    BIND(XCHLINKAddress);
    BIND(XCHLINKResolveName);
    BIND(XCHLINKFreeBuffer);
    BIND(XCHLINKShutdown);
    BIND(XCHLINKIsMailRunning);
    BIND(XCHLINKValidateNamesAndAddresses);
    BIND(XCHLINKReleaseResources);
    BIND(XCHLINKDeleteMail);
    BIND(XCHLINKInitMAPI);
#undef BIND
  }
  // The library's own unloading does not release its manager or end MAPI, so both calls come
  // before FreeLibrary. The exports' pointers are not cleared and must not be used until the next
  // load. Without a loaded library nothing happens.
  void unload() {
    if (!lib_) return;
    XCHLINKReleaseResources();
    XCHLINKShutdown();
    FreeLibrary(lib_);
    lib_ = nullptr;
  }
  // The debug log of this test, every category, read back.
  void debugLog() {
    // log_ keeps the native path for logText, while the setting gets the same file as a Windows
    // path.
    log_ = dir_.path() + "/xe.dbg";
    vlm::test::MailInstallation::setting("Velmora1.0\\Messaging\\MailDebug", "-1");
    vlm::test::MailInstallation::setting("Velmora1.0\\Messaging\\DebugFile", vlm::windowsPath(log_));
  }
  std::string logText() const { return vlm::test::readFile(log_); }
  static size_t count(const std::string& text, const std::string& part) {
    size_t n = 0;
    // Moving on by one character counts overlapping matches too: "aa" occurs twice in "aaa".
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
  }

  // Returns the Windows form of the path, whose backslashes send() needs to find the file's name.
  std::string file(const std::string& name, const std::string& bytes) {
    vlm::test::writeFile(dir_.path() + "/" + name, bytes);
    return vlm::windowsPath(dir_.path() + "/" + name);
  }
  // Sends through XCHLINK: the code.
  LONG send(std::vector<std::pair<const char*, const char*>> to, const char* subject, const char* type,
            std::vector<std::string> paths = {}, FLAGS flags = 0) {
    // The descriptors only point to the strings in to and paths, which are this call's own copies
    // and live until XCHLINKSendMail has returned.
    std::vector<MapiRecipDesc> recips;
    for (auto& [name, address] : to)
      recips.push_back(MapiRecipDesc{0, MAPI_TO, const_cast<char*>(name), const_cast<char*>(address), 0, nullptr});
    std::vector<MapiFileDesc> files;
    for (auto& p : paths) {
      // The display name is the part after the last backslash: in C:\tmp\a.txt that is at 6, so
      // the name starts at 7. Without a backslash npos + 1 wraps to 0 and the whole path is the
      // name.
      size_t cut = p.find_last_of('\\');
      files.push_back(MapiFileDesc{0, 0, 0, p.data(), p.data() + cut + 1, nullptr});
    }
    MapiMessage m{};
    m.lpszSubject = const_cast<char*>(subject);
    m.lpszNoteText = const_cast<char*>("the body");
    m.lpszMessageType = const_cast<char*>(type);
    m.nRecipCount = ULONG(recips.size());
    m.lpRecips = recips.data();
    m.nFileCount = ULONG(files.size());
    m.lpFiles = files.empty() ? nullptr : files.data();
    return XCHLINKSendMail(0, &m, flags, 0, 0);
  }
  // The message id (entry-id text) of a user's message in any folder.
  static std::string messageId(const std::string& name) {
    std::string text;
    // Each byte becomes two characters, high half first, each half added to 0x30: 'a' (0x61) gives
    // "61" and 'j' (0x6A) gives "6:", not "6A". The four zero bytes in front give "00000000". The
    // unsigned char keeps bytes from 0x80 up from turning negative in the shift.
    for (unsigned char c : std::string(4, '\0') + name) text += {char((c >> 4) + 0x30), char((c & 15) + 0x30)};
    return text;
  }
  vlm::po::MailFolders folders(const std::string& user) const {
    return vlm::po::MailFolders(office_.postOffice().mailbox(user).directory());
  }
  bool boxShown(const std::string& text) {
    for (const auto& box : vlm::user::readMsgBoxLog())
      if (box.text.find(text) != std::string::npos) return true;
    return false;
  }

  decltype(&::XCHLINKWhoami) XCHLINKWhoami = nullptr;
  decltype(&::XCHLINKMarkAsRead) XCHLINKMarkAsRead = nullptr;
  decltype(&::XCHLINKSendMail) XCHLINKSendMail = nullptr;
  decltype(&::XCHLINKAddress) XCHLINKAddress = nullptr;
  decltype(&::XCHLINKResolveName) XCHLINKResolveName = nullptr;
  decltype(&::XCHLINKFreeBuffer) XCHLINKFreeBuffer = nullptr;
  decltype(&::XCHLINKShutdown) XCHLINKShutdown = nullptr;
  decltype(&::XCHLINKIsMailRunning) XCHLINKIsMailRunning = nullptr;
  decltype(&::XCHLINKValidateNamesAndAddresses) XCHLINKValidateNamesAndAddresses = nullptr;
  decltype(&::XCHLINKReleaseResources) XCHLINKReleaseResources = nullptr;
  decltype(&::XCHLINKDeleteMail) XCHLINKDeleteMail = nullptr;
  decltype(&::XCHLINKInitMAPI) XCHLINKInitMAPI = nullptr;

  // Declared first, so it is built before the other members and destroyed after them.
  vlm::test::TempDesktop desktop_;
  vlm::test::TempDirectory dir_;
  vlm::test::TempPostOffice office_;
  vlm::test::MailInstallation installation_;
  HMODULE lib_ = nullptr;
  std::string log_;
};
