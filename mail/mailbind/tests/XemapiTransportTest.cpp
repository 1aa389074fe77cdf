// The transports by mail type: the partner client's 16-bit library through
// POSTTHUNK (type 1), a missing XCHLINK and POSTLINK (types 3 and 4), and
// Simple MAPI libraries that are missing or lack calls.
#include <filesystem>

#include "kernel/winbase.h"

#include "XemapiFixture.h"
#include "quillpost/postmapi16.h"

namespace fs = std::filesystem;

namespace {

// Most checks here call the library inside the test process; the helper is for a case that needs a
// process with nothing loaded yet.
class XemapiTransportTest : public XemapiFixture {
 protected:
  // Runs xemapi_helper with PATH set to the given directory and a limit of 60 seconds, so that a
  // call that hangs shows up as timedOut instead of blocking the tests.
  vlm::test::RunResult helper(const std::vector<std::string>& args, const std::string& path) {
    std::vector<std::string> argv = {vlm::test::binDir() + "/../tests/xemapi_helper"};
    argv.insert(argv.end(), args.begin(), args.end());
    return vlm::test::runProgram(argv, std::chrono::seconds(60), {"PATH=" + path});
  }
};

TEST_F(XemapiTransportTest, Type1GoesThroughTheThunkToThe16BitLibrary) {
  setting("Velmora1.0\\Messaging\\Type", "1");
  setting(XE_KEY_MAILACTIVE, "1");
  ASSERT_EQ(1u, XEMAPIIsQuillpostMail());
  ASSERT_EQ(1u, XEMAPIIsMailRunning(0));
  char name[XEMAPI_NAME_SIZE], address[XEMAPI_NAME_SIZE];
  ASSERT_EQ(0u, XEMAPIWhoami(name, address)) << "saved and read back through the thunk";
  EXPECT_STREQ("alice", address);
  // 80000 bytes are more than the 65536 of one 16-bit segment, so the attachment cannot cross the
  // thunk correctly if its size is cut to 16 bits.
  std::string bytes(80000, 'q');
  ASSERT_EQ(0u, send("alice", "Thunked", "IPM.KORVANE VLM.READER", {file("w.bin", bytes)}));
  std::string id = firstId("alice");
  // The count is taken before the read and compared relatively: one more block while the message
  // is held, and the old count after the free. Blocks left open by earlier calls therefore do not
  // disturb the check.
  ULONG open = PostMapi16OpenBlocks();
  lpMapiMessage m = nullptr;
  ASSERT_EQ(0u, XEMAPIReadMail(0, id.data(), MAPI_PEEK, 0, &m));
  EXPECT_EQ(open + 1, PostMapi16OpenBlocks());
  EXPECT_STREQ("Thunked", m->lpszSubject);
  EXPECT_STREQ("alice", m->lpOriginator->lpszAddress);
  ASSERT_EQ(1u, m->nFileCount);
  EXPECT_TRUE(bytes == vlm::test::readFile(vlm::hostPath(m->lpFiles[0].lpszPathName)));
  EXPECT_EQ(0u, XEMAPIFreeBuffer(m));
  EXPECT_EQ(open, PostMapi16OpenBlocks()) << "the 16-bit block went with it";
  EXPECT_EQ(0u, XEMAPIMarkAsRead(id.data()));
  // The read above used MAPI_PEEK, which leaves a message unread, so the flag can only come from
  // XEMAPIMarkAsRead.
  EXPECT_TRUE(office_.postOffice().mailbox("alice").find(id)->hasFlag('S'));
}

TEST_F(XemapiTransportTest, TheCurrentUserLookUpReportsAFailedLogOn) {
  setting("Velmora1.0\\Messaging\\Type", "1");
  setting(XE_KEY_MAILACTIVE, "1");
  ASSERT_TRUE(office_.useAs("nobody"));
  char name[XEMAPI_NAME_SIZE] = "x", address[XEMAPI_NAME_SIZE] = "x";
  // The log-on error of Simple MAPI is passed through unchanged rather than turned into one of the
  // 0xC000 codes.
  EXPECT_EQ(ULONG(MAPI_E_LOGIN_FAILURE), XEMAPIWhoami(name, address));
  EXPECT_EQ("(none)", setting(XE_KEY_USERNAME)) << "nothing cached";
}

TEST_F(XemapiTransportTest, MissingXchlinkAndPostlinkGiveTheirCodesEveryTimeWithoutHanging) {
  vlm::test::TempDirectory empty;  // an installation without XCHLINK
  setting("Velmora1.0\\Path", vlm::windowsPath(empty.path()));
  setting("Velmora1.0\\Messaging\\Type", "3");
  ASSERT_EQ(1u, XEMAPIIsExchange());
  setting(XE_KEY_MAILACTIVE, "1");
  ASSERT_EQ(1u, XEMAPIIsMailRunning(0));
  // The second round shows that a failed binding leaves no state behind that changes the answer or
  // blocks the next call.
  for (int time = 0; time < 2; ++time) {
    EXPECT_EQ(XEMAPI_E_XCHLINKSENDMAIL, send("bob", "x"));
    EXPECT_EQ(XEMAPI_E_XCHLINKDELETEMAIL, XEMAPIDeleteMail(0, const_cast<char*>("x"), 0, 0));
    EXPECT_EQ(XEMAPI_E_XCHLINKMARKASREAD, XEMAPIMarkAsRead(const_cast<char*>("x")));
    EXPECT_EQ(XEMAPI_E_XCHLINKWHOAMI, XEMAPIWhoami(nullptr, nullptr));
    EXPECT_EQ(0u, XEMAPIInitMAPI());
  }
  // Reading stays on Simple MAPI, and takes ids in the entry-id form.
  std::string id;
  // Delivered straight into the post office, because sending is not possible for this type without
  // XCHLINK; id receives the new message's id.
  ASSERT_EQ(vlm::po::Status::Ok, office_.postOffice().mailbox("alice").deliver(
                                     "From: Bob <bob>\nSubject: for type 3\n\nbody\n", id));
  std::string entry;
  // Each byte of the id becomes two characters, high half first, each half added to 0x30. 'a'
  // (0x61) gives "61", but 'o' (0x6F) gives "6?", since halves above 9 run on from ':' to '?' and
  // are not the letters of ordinary hexadecimal.
  for (unsigned char c : id) entry += {char((c >> 4) + 0x30), char((c & 15) + 0x30)};
  lpMapiMessage m = nullptr;
  ASSERT_EQ(0u, XEMAPIReadMail(0, entry.data(), MAPI_PEEK, 0, &m));
  EXPECT_STREQ("for type 3", m->lpszSubject);
  // Its block is Simple MAPI's: freed through the mail interface, it goes
  // back there, XCHLINK or none.
  EXPECT_EQ(0u, XEMAPIFreeBuffer(m));
  // GetModuleHandleA finds only a library that is already loaded and adds no reference; the read
  // above has brought MAPI32 in.
  auto mapiFree = reinterpret_cast<LPMAPIFREEBUFFER>(GetProcAddress(GetModuleHandleA("MAPI32.DLL"), "MAPIFreeBuffer"));
  ASSERT_NE(nullptr, mapiFree);
  // The pointer is stale from here on. Both ways of freeing must recognise that and answer an
  // error, not 0.
  EXPECT_NE(0u, mapiFree(m)) << "freed already";
  EXPECT_NE(0u, XEMAPIFreeBuffer(m)) << "once only";
}

TEST_F(XemapiTransportTest, ABoundXchlinkServesType3) {
  setting("Velmora1.0\\Path", vlm::windowsPath(vlm::test::binDir() + "/../tests/fakelink"));
  setting("Velmora1.0\\Messaging\\Type", "3");
  // Unlike the other type 3 tests, this one does not set XE_KEY_MAILACTIVE first, so the answer
  // has to come from the bound library.
  ASSERT_EQ(1u, XEMAPIIsMailRunning(0)) << "the client runs, says XCHLINK";
  char name[XEMAPI_NAME_SIZE], address[XEMAPI_NAME_SIZE];
  ASSERT_EQ(0u, XEMAPIWhoami(name, address));
  EXPECT_STREQ("EX:exchange.user", address);
  EXPECT_EQ(0u, send("bob", "over XCHLINK"));
  EXPECT_EQ(0u, office_.messagesOf("bob")) << "not through Simple MAPI";
  EXPECT_EQ(0u, XEMAPIDeleteMail(0, const_cast<char*>("x"), 0, 0));
}

TEST_F(XemapiTransportTest, AnXchlinkWithoutOneEntryIsLetGoAndEveryCallFailsAlike) {
  setting("Velmora1.0\\Path", vlm::windowsPath(vlm::test::binDir() + "/../tests/fakelink-nodelete"));
  setting("Velmora1.0\\Messaging\\Type", "3");
  setting(XE_KEY_MAILACTIVE, "1");
  ASSERT_EQ(1u, XEMAPIIsMailRunning(0));
  // Binding is all or nothing: a single absent entry makes sending fail too, with the same code as
  // when the whole library is missing.
  EXPECT_EQ(XEMAPI_E_XCHLINKSENDMAIL, send("bob", "x"));
  EXPECT_EQ(nullptr, GetModuleHandleA("XCHLINK.DLL")) << "freed again";
  EXPECT_EQ(XEMAPI_E_XCHLINKDELETEMAIL, XEMAPIDeleteMail(0, const_cast<char*>("x"), 0, 0));
}

TEST_F(XemapiTransportTest, Type4RunsWithoutAClientAndWithoutPostlinkEveryCallGivesItsCode) {
  setting("Velmora1.0\\Messaging\\Type", "4");
  ASSERT_TRUE(office_.useAs(""));
  EXPECT_EQ(1u, XEMAPIIsMailRunning(1)) << "always, and nothing is started";
  EXPECT_EQ(XEMAPI_E_QPXTDSENDMAIL, send("bob", "x"));
  // The dialog flag decides the route before the mail type does: the same send answers 0xC100
  // without it and 0xC012 with it.
  EXPECT_EQ(XEMAPI_E_XCHLINKSENDMAIL, send("bob", "x", nullptr, {}, MAPI_DIALOG)) << "the send dialog is XCHLINK's";
  lpMapiMessage m = nullptr;
  // A read answers the general code 0xC000 here, not POSTLINK's own 0xC101.
  EXPECT_EQ(XEMAPI_E_MAPIREAD, XEMAPIReadMail(0, const_cast<char*>("x"), 0, 0, &m));
  EXPECT_EQ(XEMAPI_E_QPXTDWHOAMI, XEMAPIWhoami(nullptr, nullptr));
  EXPECT_EQ(XEMAPI_E_QPXTDMARKHIDDEN, XEMAPIMarkHidden(const_cast<char*>("x"), 1));
  EXPECT_EQ(XEMAPI_E_QPXTDMARKDEADLINE, XEMAPIMarkDeadline(const_cast<char*>("x"), 2000, 5, 31, 17, 0, 0));
  EXPECT_EQ(XEMAPI_E_QPXTDDELIVERINBOX, XEMAPIDeliverByPollingInbox(0, 0));
  const char* names[] = {"a"};
  // One result for each name, so the array must be at least as long as the count passed below.
  ULONG results[1];
  EXPECT_EQ(XEMAPI_E_QPXTDVALIDATE,
            XEMAPIValidateNamesAndAddresses(const_cast<LPSTR*>(names), const_cast<LPSTR*>(names), 1, results));
  // Releasing and shutting down must also work when no transport was ever bound. The second call
  // has no result; coming back from it is the check.
  EXPECT_EQ(0u, XEMAPIReleaseResources());
  XEMAPIShutdownEx();
}

TEST_F(XemapiTransportTest, AMissingMapi32IsShownOnceAndEveryCallAnswersNoMapiDll) {
  // PATH is replaced, not extended, so that no MAPI32 in another directory on it can be found.
  vlm::test::TempDirectory empty;
  ::setenv("PATH", empty.path().c_str(), 1);
  setting(XE_KEY_MAILACTIVE, "1");
  ASSERT_EQ(1u, XEMAPIIsMailRunning(0));
  EXPECT_EQ(XEMAPI_E_NOMAPIDLL, send("bob", "x"));
  EXPECT_TRUE(boxShown("Cannot load \\MAPI32.DLL."));
  EXPECT_EQ(XEMAPI_E_NOMAPIDLL, XEMAPIDeleteMail(0, const_cast<char*>("x"), 0, 0));
  EXPECT_EQ(XEMAPI_E_NOMAPIDLL, XEMAPIWhoami(nullptr, nullptr)) << "neither CMC nor Simple MAPI";
}

TEST_F(XemapiTransportTest, AMapi32WithoutItsCallsAnswersNoMapiDllForEachMissingOne) {
  ::setenv("PATH", (vlm::test::binDir() + "/../tests/fakemapi").c_str(), 1);
  // This library has the log-on but not the other calls, so mail counts as running and each later
  // call fails on its own missing entry.
  EXPECT_EQ(1u, XEMAPIIsMailRunning(0)) << "its log-on is there";
  EXPECT_EQ(XEMAPI_E_NOMAPIDLL, send("bob", "x"));
  EXPECT_EQ(XEMAPI_E_NOMAPIDLL, XEMAPIDeleteMail(0, const_cast<char*>("x"), 0, 0));
  lpMapiRecipDesc r = nullptr;
  EXPECT_EQ(XEMAPI_E_NOMAPIDLL, XEMAPIResolveName(0, const_cast<char*>("bob"), 0, 0, &r));
}

TEST_F(XemapiTransportTest, WithoutThe16BitLibraryTheThunkDoesNotLoad) {
  // An installation with everything but the 16-bit library.
  vlm::test::TempDirectory install;
  for (const auto& f : fs::directory_iterator(vlm::test::binDir())) {
    std::string name = f.path().filename().string();
    // mapi32.so is left out along with the 16-bit library, so the send cannot reach Simple MAPI
    // through this directory either.
    if (f.path().extension() != ".so" || name == "postmapi16.so" || name == "mapi32.so") continue;
    // The thunk is copied while the others are linked: a link would resolve to the file in the
    // build's directory, beside the very library this test leaves out.
    if (name == "postthunk.so") fs::copy_file(f.path(), install.path() + "/" + name);
    else fs::create_symlink(f.path(), install.path() + "/" + name);
  }
  setting("Velmora1.0\\Messaging\\Type", "1");
  setting(XE_KEY_MAILACTIVE, "1");
  // A separate process is needed, since libraries loaded by earlier tests could still be present
  // in this one.
  auto run = helper({"send", "bob", "x", "1"}, install.path());
  EXPECT_FALSE(run.timedOut);
  EXPECT_EQ("failed x-0 XEMAPI_E_NOMAPIDLL\n", run.output);
}

}  // namespace
