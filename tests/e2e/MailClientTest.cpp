// The mail client with the workflow's custom commands, all real processes:
// the client starts and brings MAILWATCH, the delivery program, the broker
// and MEMHOLD up; new workflow mail wakes the delivery program; open,
// delegate and delete start the item programs; the client's exit closes
// everything and shuts mail down.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <set>

#include "cmdqueue/cmdqueue.h"
#include "kernel/desktop.h"
#include "kernel/hostprocess.h"
#include "kernel/winbase.h"
#include "postoffice/mailmessage.h"
#include "standins/testinstall.h"
#include "user/winuser.h"

using vlm::test::TestInstallation;

namespace {

class MailClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string handler = "MAILCMD.DLL;Command;";
    profile("Custom Messages", "IPM.KORVANE VLM.READER", handler + install_.program("TASKRUN.EXE"));
    profile("Custom Messages", "IPM.KORVANE VLM.MONITOR", handler + install_.program("TRACKER.EXE"));
    profile("Custom Commands", "Delegate", handler + "0xF002;");
    profile("Custom Commands", "Delete", handler + "0xF004;");
    profile("Events", "Startup", handler + install_.program("TASKRUN.EXE"));
    profile("Events", "Exit", handler + install_.program("TASKRUN.EXE"));
  }
  static void profile(const char* section, const std::string& key, const std::string& value) {
    WritePrivateProfileStringA(section, key.c_str(), value.c_str(), "VLMMAIL.INI");
  }
  static std::string setting(const std::string& key) { return vlm::test::MailInstallation::setting(key); }
  // A message from bob in alice's inbox; answers its id.
  std::string mailFromBob(const std::string& messageClass, const std::string& subject) {
    vlm::po::MailMessage m;
    m.from = {"bob", "Bob Baker"};
    m.to = {{"alice", "Alice Able"}};
    m.subject = subject;
    m.messageClass = messageClass;
    std::string id;
    EXPECT_EQ(vlm::po::Status::Ok, install_.postOffice().postOffice().mailbox("alice").deliver(vlm::po::writeMime(m), id));
    return id;
  }
  // Runs the client once with `args`. Its output goes through a file: the
  // programs it starts keep running with the client's standard streams.
  vlm::test::RunResult client(const std::vector<std::string>& args) {
    std::string out = install_.dir() + "/client.out";
    std::vector<std::string> argv{vlm::test::binDir() + "/vlmmail"};
    argv.insert(argv.end(), args.begin(), args.end());
    vlm::test::RunResult result;
    pid_t pid = ::fork();
    if (pid == 0) {
      int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      ::dup2(fd, 1);
      ::dup2(fd, 2);
      auto argp = vlm::argumentVector(argv);
      ::execv(argp[0], argp.data());
      ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    result.output = vlm::test::readFile(out);
    return result;
  }
  bool logged(const std::string& name, const std::string& what) const {
    return TestInstallation::waitFor([&] { return install_.logHas(name, what); });
  }

  TestInstallation install_;
};

TEST_F(MailClientTest, TheClientBringsTheWorkflowProgramsUpWorksItemsAndTakesEverythingDown) {
  mailFromBob("IPM.NOTE", "Lunch?");
  vlm::test::ChildProcess mail({vlm::test::binDir() + "/vlmmail"});
  ASSERT_TRUE(mail.started());

  // Start-up: the watcher, the delivery program, the broker and MEMHOLD.
  EXPECT_TRUE(logged("taskdrop", "start"));
  EXPECT_TRUE(logged("flowbroker", "start"));
  EXPECT_TRUE(logged("memhold", "start"));
  EXPECT_TRUE(TestInstallation::waitFor([] { return setting("Velmora1.0\\Messaging\\MailActive") == "2"; }));
  EXPECT_EQ("alice", setting("Velmora1.0\\Messaging\\UserAddress"));
  EXPECT_EQ("0", setting("QPWF\\MailToken"));
  ASSERT_TRUE(TestInstallation::waitFor([] { return FindWindowA("KVVLM_DELIVERY_APP", nullptr) != nullptr; }));

  // Workflow mail wakes the delivery program, once per message; other mail
  // is the client's own.
  std::string waiting = mailFromBob("IPM.KORVANE VLM.READER", "Approve the budget");
  std::string fresh = mailFromBob("IPM.KORVANE VLM.READER", "Sign the contract");
  std::string status = mailFromBob("IPM.KORVANE VLM.MONITOR", "Status: budget");
  EXPECT_TRUE(TestInstallation::waitFor([&] {
    size_t wakes = 0;
    for (const auto& l : install_.logOf("taskdrop")) wakes += l == "got 1025";
    return wakes >= 3;
  })) << "one wake-up per workflow message";

  // Each is a delivery record of its kind in the command queue.
  // Work items stand before status messages.
  std::string queue = vlm::test::readFile(install_.dbDir() + "/queue1.db");
  ASSERT_EQ(3 * sizeof(KvEmailCommand), queue.size());
  const auto* records = reinterpret_cast<const KvEmailCommand*>(queue.data());
  std::set<std::string> items{records[0].msgId, records[1].msgId};
  EXPECT_EQ((std::set<std::string>{waiting, fresh}), items);
  EXPECT_EQ(status, records[2].msgId);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(i < 2 ? CMD_KIND_READER : CMD_KIND_MONITOR, records[i].kind);
    EXPECT_EQ(CMD_START_DELIVERY, records[i].startMethod);
  }

  auto list = client({"--list"});
  EXPECT_EQ(0, list.exitCode);
  EXPECT_NE(std::string::npos, list.output.find(fresh + "\tIPM.KORVANE VLM.READER\t")) << list.output;
  EXPECT_NE(std::string::npos, list.output.find("\tIPM.NOTE\t")) << list.output;

  // The user's commands on items.
  EXPECT_EQ(0, client({"--open", waiting}).exitCode);
  EXPECT_TRUE(logged("taskrun", "start -c 1 " + waiting));
  EXPECT_EQ(0, client({"--delegate", fresh}).exitCode);
  EXPECT_TRUE(logged("taskrun", "start -c 2 " + fresh));
  EXPECT_EQ(0, client({"--delete", status}).exitCode);
  EXPECT_TRUE(logged("tracker", "start -c 3 " + status));
  EXPECT_EQ(1, client({"--open", "no-such-message"}).exitCode);
  ASSERT_TRUE(TestInstallation::waitFor([] {
    return FindWindowA(nullptr, "QuillPost Velmora Professional Status Tracking") != nullptr;
  }));

  // The client's exit takes everything down.
  HWND client = FindWindowA("VLMMAIL", nullptr);
  ASSERT_TRUE(client);
  PostMessageA(client, WM_CLOSE, 0, 0);
  EXPECT_EQ(0, mail.wait(std::chrono::seconds(30)).value_or(-1));
  EXPECT_TRUE(logged("taskdrop", "got WM_CLOSE"));
  EXPECT_TRUE(logged("taskrun", "got 2030"));
  EXPECT_TRUE(logged("tracker", "got 2030"));
  EXPECT_TRUE(logged("flowbroker", "got WM_CLOSE"));
  EXPECT_TRUE(logged("memhold", "got WM_CLOSE"));
  EXPECT_TRUE(TestInstallation::waitFor([&] { return install_.runningNames().empty(); }))
      << install_.runningNames().size() << " still running";
  EXPECT_TRUE(TestInstallation::waitFor([] { return setting("Velmora1.0\\Messaging\\MailActive") == "0"; }));
  EXPECT_EQ("", setting("Velmora1.0\\Messaging\\UserAddress"));
  EXPECT_FALSE(FindWindowA("KVVLM_STARTUP_APP", nullptr));
}

}  // namespace
