// Plays another process on the post office for its tests:
//   deliver <post office> <address> <attachment bytes>
//       delivers one sample message and prints "delivered <id>";
//   rewrite <post office> <address> <id> <count> <bytes>
//       replaces the message <count> times with <bytes> bytes of a letter
//       that changes each time (the last one is "z"), then prints "done";
//   toggle <post office> <address> <id> <count>
//       sets and clears its S flag, <count> changes, then prints "done".
#include <cstdio>
#include <cstdlib>
#include <string>

#include "postoffice/mailmessage.h"
#include "postoffice/postoffice.h"

namespace {

int fail(vlm::po::Status status) {
  std::printf("failed %s\n", vlm::po::statusText(status));
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::string command = argc > 1 ? argv[1] : "";
  if (command == "deliver" && argc == 5) {
    vlm::po::MailMessage m;
    m.from = {"alice", "Alice Able"};
    m.to = {{argv[3], ""}};
    m.subject = "From the helper";
    m.body = "Body text\n";
    m.attachments.push_back({"DATA.BIN", std::string(std::strtoul(argv[4], nullptr, 10), 'x')});
    std::vector<std::string> ids;
    auto status = vlm::po::PostOffice(argv[2]).deliver(vlm::po::writeMime(m), {argv[3]}, &ids);
    if (status != vlm::po::Status::Ok) return fail(status);
    std::printf("delivered %s\n", ids[0].c_str());
    return 0;
  }
  if ((command == "rewrite" && argc == 7) || (command == "toggle" && argc == 6)) {
    vlm::po::Mailbox box = vlm::po::PostOffice(argv[2]).mailbox(argv[3]);
    std::string id = argv[4];
    long count = std::atol(argv[5]);
    for (long i = 0; i < count; ++i) {
      vlm::po::Status status;
      if (command == "rewrite") {
        std::string keep = id;
        char letter = i == count - 1 ? 'z' : char('a' + i % 25);
        status = box.store(std::string(std::strtoul(argv[6], nullptr, 10), letter), "", keep);
      } else {
        status = i % 2 ? box.setFlags(id, "", "S") : box.setFlags(id, "S", "");
      }
      if (status != vlm::po::Status::Ok) return fail(status);
    }
    std::printf("done\n");
    return 0;
  }
  return 64;
}
