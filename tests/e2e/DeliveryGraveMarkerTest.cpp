// Workflow mail of an item (a work item, a report or a status) the user
// already finished with on this desktop, or whose graph is not here,
// through the delivery program TASKDROP. The same message arrives twice and
// is queued once to be opened and once only to be delivered; the store
// refuses both by what the user did with the item. The user who opens it is
// told why, once. A refusal that is final makes the message obsolete: it
// leaves the mailbox at the first refusal of a record without the open bit
// (and at the second try of the other, whose open bit went with its first).
// Any other refusal is tried again no sooner than 5 s later (on the test
// clock) and then kept in the mailbox for the user.
#include "DeliveryProgram.h"
#include "WorkflowRoad.h"

namespace {

using namespace taskdrop;

// What became of the item before the message came.
enum class Before {
  NoGraph, Removed, Sent, Reassigned, Delegated, ReportRemoved, ReportCompleted,
  StatusNoGraph, StatusRemoved, StatusCompleted
};

struct GraveCase {
  const char* name;
  Before before;
  const char* told;  // what the user who opens it is told
  bool final;
};

void PrintTo(const GraveCase& c, std::ostream* out) { *out << c.name; }

class DeliveryGraveMarkerTest : public WorkflowRoad, public ::testing::WithParamInterface<GraveCase> {
 protected:
  struct Arranged {
    std::string desktop, user, bytes;
  };
  // The bytes of the first message of a user whose workflow file has the
  // extension; `take` takes it out of the mailbox as if not arrived.
  std::string messageOf(const std::string& user, const char* extension, bool take) {
    auto which = [&](const vlm::po::MailMessage& m) { return carries(m, extension); };
    if (take) {
      Lines held = holdBack(user, which);
      EXPECT_EQ(1u, held.size()) << extension;
      return held.empty() ? "" : held[0];
    }
    for (auto& [id, m] : mailOf(user)) {
      std::string bytes;
      if (which(m) && po().mailbox(user).read(id, bytes) == vlm::po::Status::Ok) return bytes;
    }
    ADD_FAILURE() << "no " << extension << " message for " << user;
    return "";
  }
  // alice sends the workflow and the item comes to the state; answers the
  // desktop and user of the item and the bytes of its message.
  Arranged arrange(Before before) {
    if (before == Before::StatusNoGraph || before == Before::StatusRemoved) send({"carol"});
    else send();
    switch (before) {
      case Before::StatusNoGraph:
        holdBack("carol", [](const vlm::po::MailMessage& m) { return carries(m, ".ymg"); });
        return {carol_, "carol", messageOf("carol", ".yms", true)};
      case Before::StatusRemoved: {
        std::string status = messageOf("carol", ".yms", false);
        drive(carol_, {"receive"});
        drive(carol_, {"remove", "status"});
        return {carol_, "carol", status};
      }
      case Before::StatusCompleted: {
        // The workflow runs to its end and the finished status is removed.
        std::string status = messageOf("alice", ".yms", false);
        drive(bob_, {"receive"});
        drive(bob_, {"complete", "approve"});
        drive(carol_, {"receive"});
        drive(carol_, {"complete", "done"});
        drive(alice_, {"receive"});
        drive(alice_, {"complete", "seen"});
        drive(alice_, {"receive"});  // the report's own status report finishes it
        drive(alice_, {"remove", "status"});
        return {alice_, "alice", status};
      }
      case Before::NoGraph:
        holdBack("bob", [](const vlm::po::MailMessage& m) { return carries(m, ".ymg"); });
        return {bob_, "bob", messageOf("bob", ".ymr", true)};
      case Before::Reassigned: {
        // The tracker's notice comes first and marks the item.
        std::string item = messageOf("bob", ".ymr", true);
        drive(alice_, {"receive"});
        drive(alice_, {"reassign", "Review", "carol"});
        drive(bob_, {"receive"});
        return {bob_, "bob", item};
      }
      case Before::ReportRemoved:
      case Before::ReportCompleted: {
        // bob's reject leads straight to the report.
        drive(bob_, {"receive"});
        drive(bob_, {"complete", "reject"});
        std::string report = messageOf("alice", ".ymr", false);
        drive(alice_, {"receive"});
        if (before == Before::ReportRemoved) drive(alice_, {"remove"});
        else drive(alice_, {"complete", "seen"});
        return {alice_, "alice", report};
      }
      default: {
        std::string item = messageOf("bob", ".ymr", false);
        drive(bob_, {"receive"});
        if (before == Before::Removed) drive(bob_, {"remove"});
        else if (before == Before::Sent) drive(bob_, {"complete", "approve"});
        else drive(bob_, {"handoff", "carol"});
        // A handed-on item stays in the in-box until the user removes it.
        if (before == Before::Delegated) drive(bob_, {"remove"});
        return {bob_, "bob", item};
      }
    }
  }
  bool inMailbox(const std::string& user, const std::string& id) {
    for (const auto& e : po().mailbox(user).list())
      if (e.id == id) return true;
    return false;
  }
};

TEST_P(DeliveryGraveMarkerTest, TheRefusalIsToldToTheUserWhoOpensItAndEndsTheMessageWhenFinal) {
  const GraveCase& c = GetParam();
  Arranged a = arrange(c.before);
  ASSERT_FALSE(a.bytes.empty());
  std::string toOpen, toDeliver;
  ASSERT_EQ(po().mailbox(a.user).deliver(a.bytes, toOpen), vlm::po::Status::Ok);
  ASSERT_EQ(po().mailbox(a.user).deliver(a.bytes, toDeliver), vlm::po::Status::Ok);
  size_t toldBefore = count(ctl(a.desktop, {"boxes"}), c.told);
  queue(a.desktop, "3", {toOpen});
  queue(a.desktop, "2", {toDeliver});

  auto delivery = startDelivery(a.desktop);
  ASSERT_TRUE(waitFor([&] { return queued(a.desktop) == 0; }, 60));
  std::string log = vlm::test::readFile(a.desktop + "/drive_c/velmora.log");
  closeDelivery(a.desktop, *delivery);

  EXPECT_EQ(1u, count(ctl(a.desktop, {"boxes"}), c.told) - toldBefore) << ctl(a.desktop, {"boxes"});
  struct Record {
    const std::string& id;
    size_t tries;
  };
  for (const Record& r : {Record{toOpen, 2}, Record{toDeliver, c.final ? 1u : 2u}}) {
    SCOPED_TRACE(r.id == toOpen ? "to be opened" : "to be delivered");
    EXPECT_EQ(r.tries, count(log, "Workflow message " + r.id + " refused: " + c.told)) << log;
    EXPECT_EQ(!c.final, inMailbox(a.user, r.id)) << (c.final ? "an obsolete message goes" : "the message is kept");
  }
  EXPECT_EQ("", ctl(a.desktop, {"tray"})) << "nothing new to show";
}

INSTANTIATE_TEST_SUITE_P(
    EachStateOfTheItem, DeliveryGraveMarkerTest,
    ::testing::Values(
        GraveCase{"NoGraph", Before::NoGraph, "Routing information is currently not available.", false},
        GraveCase{"Removed", Before::Removed, "You already removed the work item, so it cannot be opened.", false},
        GraveCase{"Sent", Before::Sent, "You already sent the work item, so it cannot be opened.", true},
        GraveCase{"Reassigned", Before::Reassigned,
                  "The status tracker already reassigned the work item, so it cannot be opened.", true},
        GraveCase{"Delegated", Before::Delegated, "You already delegated the work item, so it cannot be opened.",
                  true},
        GraveCase{"ReportRemoved", Before::ReportRemoved,
                  "You already removed the workflow report, so it cannot be opened.", false},
        GraveCase{"ReportCompleted", Before::ReportCompleted,
                  "You already completed the workflow report, so it cannot be opened.", true},
        GraveCase{"StatusNoGraph", Before::StatusNoGraph, "Routing information is currently not available.", false},
        GraveCase{"StatusRemoved", Before::StatusRemoved,
                  "You already removed the workflow status, so it cannot be opened.", false},
        GraveCase{"StatusCompleted", Before::StatusCompleted,
                  "You already completed and removed the workflow status, so it cannot be opened.", true}),
    [](const ::testing::TestParamInfo<GraveCase>& info) { return std::string(info.param.name); });

}  // namespace
