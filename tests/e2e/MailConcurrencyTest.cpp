// Senders on several desktops mail at once while one of them dies in the
// middle of a delivery and another is killed at whatever point it has
// reached: every send that completed arrives exactly once, no reader ever
// sees a part of a message, and nothing else is lost.
#include <atomic>
#include <map>
#include <set>
#include <thread>

#include "MailDesktops.h"

namespace {

using vlm::test::ChildProcess;

// The helper's attachment: its bytes tell the message they belong to.
bool wholeMessage(const vlm::po::MailMessage& m) {
  return m.attachments.size() == 1 && m.attachments[0].bytes == std::string(20000, 'a') + m.subject;
}

class MailConcurrencyTest : public MailDesktops {};

TEST_F(MailConcurrencyTest, CompletedSendsArriveOnceAndNoHalfMessageIsEverSeen) {
  own("r1", "First Receiver");
  ASSERT_EQ(vlm::po::Status::Ok, po().addUser({"r2", "Second Receiver"}));
  struct Sender {
    std::string user, to, fault;
    bool killed;
    std::string desktop;
    std::unique_ptr<ChildProcess> process;
    std::vector<std::string> sent;
  };
  std::vector<Sender> senders(4);
  senders[0] = {"s1", "r1", "VLM_FAULT=rename:3:exit:/mail/", false, "", nullptr, {}};  // dies at its third delivery
  senders[1] = {"s2", "r1", "", true, "", nullptr, {}};                                 // killed after two sends
  senders[2] = {"s3", "r2", "", false, "", nullptr, {}};
  senders[3] = {"s4", "r2", "", false, "", nullptr, {}};
  for (Sender& s : senders) s.desktop = other(s.user, s.user);

  // A reader that checks every message visible while the senders work.
  std::atomic<bool> done{false};
  std::atomic<int> looks{0}, partial{0};
  std::thread reader([&] {
    while (!done) {
      for (const char* who : {"r1", "r2"}) {
        auto box = po().mailbox(who);
        for (const auto& e : box.list()) {
          std::string bytes, why;
          vlm::po::MailMessage m;
          if (box.read(e.id, bytes) != vlm::po::Status::Ok) continue;  // moved meanwhile
          if (!vlm::po::readMime(bytes, m, why) || !wholeMessage(m)) ++partial;
          ++looks;
        }
      }
    }
  });

  for (Sender& s : senders) {
    std::vector<std::string> env = {"VELMORA_DESKTOP=" + s.desktop};
    if (!s.fault.empty()) env.push_back(s.fault);
    s.process = std::make_unique<ChildProcess>(
        std::vector<std::string>{helperPath("xemapi_helper"), "send", s.to, s.user, "12"}, env);
    ASSERT_TRUE(s.process->started());
  }
  for (Sender& s : senders) {
    std::string line;
    while (s.process->readLine(line, std::chrono::seconds(60))) {
      if (line.rfind("sent ", 0) == 0) s.sent.push_back(line.substr(5));
      if (s.killed && s.sent.size() == 2) {
        s.process->kill();
        break;
      }
    }
    s.process->wait(std::chrono::seconds(60));
  }
  done = true;
  reader.join();

  EXPECT_EQ(0, partial.load()) << "a reader saw a part of a message";
  EXPECT_GT(looks.load(), 0);
  EXPECT_EQ(2u, senders[0].sent.size()) << "the sender that died at its third delivery";
  EXPECT_EQ(12u, senders[2].sent.size());
  EXPECT_EQ(12u, senders[3].sent.size());

  std::map<std::string, int> arrived;
  for (const char* who : {"r1", "r2"}) {
    auto box = po().mailbox(who);
    EXPECT_EQ(box.list().size(), mailOf(who).size()) << "every visible file is whole mail";
    for (const auto& [id, m] : mailOf(who)) {
      EXPECT_TRUE(wholeMessage(m)) << m.subject;
      ++arrived[m.subject];
    }
  }
  for (const Sender& s : senders)
    for (const std::string& subject : s.sent) EXPECT_EQ(1, arrived[subject]) << subject << " lost or doubled";
  for (const auto& [subject, count] : arrived) EXPECT_EQ(1, count) << subject << " doubled";
  // What the killed sender did not report may have arrived, but only once
  // and whole; the one that died mid-delivery left nothing of its third.
  EXPECT_EQ(0, arrived.count("s1-2"));
}

}  // namespace
