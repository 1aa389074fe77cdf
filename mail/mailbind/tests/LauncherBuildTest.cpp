// The launcher's build of the mail interface, compiled into its programs:
// its state is the process's own, and it differs from the library where the
// launcher's programs rely on it.
#include "XemapiFixture.h"

namespace {

class LauncherBuildTest : public XemapiFixture {
 protected:
  std::string run(const std::vector<std::string>& args) {
    std::vector<std::string> argv = {vlm::test::binDir() + "/../tests/launcher_helper"};
    argv.insert(argv.end(), args.begin(), args.end());
    auto result = vlm::test::runProgram(argv);
    EXPECT_FALSE(result.timedOut);
    return result.output;
  }
};

TEST_F(LauncherBuildTest, TheMailTypeIsReadOncePerProcess) {
  setting("Velmora1.0\\Messaging\\Type", "3");
  EXPECT_EQ("3 3\n", run({"type"}));
  EXPECT_EQ("1 1\n", run({"type"})) << "the next process reads the setting again";
}

TEST_F(LauncherBuildTest, TheSendDialogByType) {
  // The launcher's transport libraries, whose clients run.
  setting("Velmora1.0\\Path", vlm::windowsPath(vlm::test::binDir() + "/../tests/fakelink"));
  setting("Velmora1.0\\Messaging\\Type", "4");
  EXPECT_EQ("XEMAPI_E_QPXTDSENDMAIL\n", run({"send-dialog", "bob"}));
  EXPECT_TRUE(boxShown("Not implemented yet."));
  setting("Velmora1.0\\Messaging\\Type", "3");
  // LINKXCH, linked, finds the Exchange client running.
  vlm::test::ChildProcess client({vlm::test::binDir() + "/../tests/exchng32"});
  std::string line;
  ASSERT_TRUE(client.readLine(line));  // "running": it runs as itself now
  EXPECT_EQ("SUCCESS\n", run({"send-dialog", "bob"})) << "type 3 with the dialog goes through Simple MAPI";
  EXPECT_EQ(1u, office_.messagesOf("bob"));
}

TEST_F(LauncherBuildTest, NoUserCacheAndNoMailActiveLogic) {
  EXPECT_EQ("0 alice\n", run({"whoami"}));
  EXPECT_EQ("(none)", setting(XE_KEY_USERNAME));
  setting(XE_KEY_MAILACTIVE, "0");
  EXPECT_EQ("1\n", run({"running"})) << "the transport's own test decides";
  setting("Velmora1.0\\Messaging\\Type", "4");
  setting(XE_KEY_MAILACTIVE, "2");
  vlm::test::TempDirectory noTransport;  // an installation without LINKPOST
  setting("Velmora1.0\\Path", vlm::windowsPath(noTransport.path()));
  EXPECT_EQ("0\n", run({"running"})) << "without POSTLINK the object interface does not run";
}

}  // namespace
