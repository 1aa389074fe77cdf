// The workflow road over the partner client's 16-bit transport and toolbox
// on every desktop, with mail found running as a desktop finds it: the
// client's start brings up MAILWATCH, whose window tells every program that
// mail runs, and its shut-down closes what it started.
#include "DeliveryProgram.h"
#include "WorkflowRoad.h"

namespace {

using vlm::test::ChildProcess;
using namespace taskdrop;

struct SingleItemCase {
  const char* singleItem;  // Velmora1.0\Messaging\SingleItem on the receiving desktop
  bool keepsOne;           // a work item sent again leaves the workflow its first message only
};

void PrintTo(const SingleItemCase& c, std::ostream* out) { *out << "SingleItem " << c.singleItem; }

class SixteenBitTransportTest : public WorkflowRoad, public ::testing::WithParamInterface<SingleItemCase> {
 protected:
  void SetUp() override {
    WorkflowRoad::SetUp();
    if (HasFatalFailure()) return;
    for (const std::string& desktop : {alice_, bob_, carol_}) {
      setting(desktop, "Velmora1.0\\Messaging\\Type", "1");
      watchers_.push_back(std::make_unique<ChildProcess>(std::vector<std::string>{vlm::test::binDir() + "/mailwatch"},
                                                         std::vector<std::string>{"VELMORA_DESKTOP=" + desktop}));
      // Up once it has found mail and said so for the programs after it.
      ASSERT_TRUE(waitFor([&] { return has(mailActive(desktop), "\"2\""); })) << mailActive(desktop);
    }
  }
  void TearDown() override {
    std::vector<std::string> desktops = {alice_, bob_, carol_};
    for (size_t i = 0; i < watchers_.size(); ++i) {
      vlm::test::runProgram({vlm::test::binDir() + "/mailwatch", "x"}, std::chrono::seconds(30),
                            {"VELMORA_DESKTOP=" + desktops[i]});
      EXPECT_EQ(0, watchers_[i]->wait(std::chrono::seconds(60)).value_or(-1)) << "MAILWATCH shuts down";
      EXPECT_TRUE(waitFor([&] { return ctl(desktops[i], {"find", "-t", "KVVLM_FLOWBROKER"}).empty(); }))
          << "the broker it started goes with it";
    }
  }
  static std::string mailActive(const std::string& desktop) {
    return vlm::test::runProgram({vlm::test::binDir() + "/vlmreg", "query", "HKCR\\Velmora1.0\\Messaging\\MailActive"},
                                 std::chrono::seconds(20), {"VELMORA_DESKTOP=" + desktop})
        .output;
  }
  // The user's work item messages, in arrival order: id and Maildir flags.
  std::vector<std::pair<std::string, std::string>> workItems(const std::string& user) {
    std::vector<std::pair<std::string, std::string>> all;
    for (const auto& e : po().mailbox(user).list()) {
      std::string bytes, why;
      vlm::po::MailMessage m;
      if (po().mailbox(user).read(e.id, bytes) == vlm::po::Status::Ok && vlm::po::readMime(bytes, m, why) &&
          m.subject == "Work Item: Budget 2027")
        all.push_back({e.id, e.flags});
    }
    return all;
  }

  std::vector<std::unique_ptr<ChildProcess>> watchers_;
};

// A work item sent again to the user who holds it: with SingleItem the
// delivery deletes the new message and the workflow keeps the one it has;
// without, both stay, recorded under the item's key, and opening the item
// marks each read. The store holds one item either way.
TEST_P(SixteenBitTransportTest, AWorkItemSentAgainKeepsTheMessagesTheSingleItemSettingSays) {
  const SingleItemCase& c = GetParam();
  setting(bob_, "Velmora1.0\\Messaging\\SingleItem", c.singleItem);
  send();
  EXPECT_TRUE(has(drive(bob_, {"receive"}), "in the in-box: step Review"));
  auto first = workItems("bob");
  ASSERT_EQ(1u, first.size());
  drive(alice_, {"receive"});
  EXPECT_TRUE(has(drive(alice_, {"resend", "Review"}), "resent Review to Bob Baker"));
  ASSERT_EQ(2u, workItems("bob").size());

  drive(bob_, {"receive"});
  auto left = workItems("bob");
  if (c.keepsOne) {
    ASSERT_EQ(1u, left.size());
    EXPECT_EQ(first[0].first, left[0].first) << "the first message stays, the new one goes";
  } else {
    EXPECT_EQ(2u, left.size());
  }
  EXPECT_EQ(1u, count(drive(bob_, {"open"}), "opened Review by its key"));
  for (const auto& [id, flags] : workItems("bob")) EXPECT_NE(std::string::npos, flags.find('S')) << id;
}

INSTANTIATE_TEST_SUITE_P(SingleItem, SixteenBitTransportTest,
                         ::testing::Values(SingleItemCase{"1", true}, SingleItemCase{"0", false}),
                         [](const ::testing::TestParamInfo<SingleItemCase>& info) {
                           return std::string(info.param.keepsOne ? "KeepsOne" : "KeepsEach");
                         });

}  // namespace
