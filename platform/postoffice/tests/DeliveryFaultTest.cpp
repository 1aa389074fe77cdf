// A Maildir delivery failed or crashed at each of its steps in turn: the
// mailbox then holds the old state (no message) or the new one (the whole
// message), never a part of one.
#include <filesystem>

#include "PoTest.h"
#include "kernel/faults.h"

namespace fs = std::filesystem;
using vlm::po::Status;

namespace {

// Repeats one delivery to bob with a fault planned at the n-th call of one kind, n rising until
// the plan is no longer reached. The first test lets the call fail inside this process and checks
// the status returned; the second has a helper process exit there and checks what it left behind.
// Each run starts from an empty mailbox, so whatever is visible comes from the run just made.
class DeliveryFaultTest : public PoTest {
 protected:
  // Every visible message of bob's mailbox is the whole message sent.
  size_t wholeMessages(const std::string& sent) {
    size_t n = 0;
    auto box = po().mailbox("bob");
    for (const auto& e : box.list()) {
      std::string bytes;
      EXPECT_EQ(Status::Ok, box.read(e.id, bytes));
      EXPECT_TRUE(bytes == sent) << "a visible message that is not the one sent";
      ++n;
    }
    return n;
  }
  void empty() {
    for (const auto& e : po().mailbox("bob").list()) po().mailbox("bob").remove(e.id);
  }
};

TEST_F(DeliveryFaultTest, EveryFailingStepLeavesNoMessageAndEveryOtherRunTheWholeOne) {
  // Large enough to be written in several pieces.
  std::string sent = vlm::po::writeMime(sample("bob", 200000));
  for (const char* call : {"create", "write", "flush", "rename"}) {
    int steps = 0;
    for (int n = 1; n < 50; ++n) {
      ASSERT_TRUE(vlm::setFaultPlan(std::string(call) + ":" + std::to_string(n) + ":112:/mail/bob/"));
      Status status = po().deliver(sent, {"bob"});
      // Asked before the plan is cleared, and the plan is cleared before the mailbox is read, so
      // that the checks themselves run without a fault.
      bool struck = vlm::faultStruck();
      vlm::setFaultPlan("");
      size_t visible = wholeMessages(sent);
      // Fewer than n such calls were made: this run went undisturbed and ends the series.
      if (!struck) {
        EXPECT_EQ(Status::Ok, status);
        EXPECT_EQ(1u, visible);
        break;
      }
      ++steps;
      EXPECT_EQ(Status::DiskFull, status) << call << " " << n;
      EXPECT_EQ(0u, visible) << call << " " << n;
      EXPECT_TRUE(fs::is_empty(po().mailbox("bob").directory() + "/tmp")) << "a failed delivery cleans up";
      empty();
    }
    EXPECT_GE(steps, 1) << call;
    if (std::string(call) == "write") {
      EXPECT_GE(steps, 3) << "written in pieces";
    }
    // The undisturbed run left its message, and the next kind of call must count from zero again.
    empty();
  }
}

TEST_F(DeliveryFaultTest, ACrashAtAnyStepLeavesTheOldOrTheNewState) {
  std::string helper = vlm::test::binDir() + "/../tests/po_testhelper";
  for (const char* call : {"create", "write", "flush", "rename"}) {
    for (int n = 1; n < 50; ++n) {
      std::string plan = std::string("VLM_FAULT=") + call + ":" + std::to_string(n) + ":exit:/mail/bob/";
      auto run = vlm::test::runProgram({helper, "deliver", poDir(), "bob", "150000"}, std::chrono::seconds(60), {plan});
      auto entries = po().mailbox("bob").list();
      // The helper finished before an n-th call came, so the message must be there whole.
      if (run.exitCode == 0) {
        ASSERT_EQ(1u, entries.size()) << plan;
        std::string bytes, why;
        vlm::po::MailMessage m;
        ASSERT_EQ(Status::Ok, po().mailbox("bob").read(entries[0].id, bytes));
        ASSERT_TRUE(vlm::po::readMime(bytes, m, why)) << why;
        EXPECT_EQ(150000u, m.attachments.at(0).bytes.size());
        empty();
        break;
      }
      // 137, the code a shell reports for a process killed by signal 9; another code would mean
      // the helper ended for some other reason than the planned exit.
      EXPECT_EQ(128 + 9, run.exitCode) << plan << run.output;
      EXPECT_TRUE(entries.empty()) << plan << ": a crashed delivery shows nothing";
    }
  }
}

}  // namespace
