// Plays a sender for the post office's tests:
//   deliver <post office> <address> <attachment bytes>
// delivers one sample message and prints "delivered <id>".
#include <cstdio>
#include <cstdlib>
#include <string>

#include "postoffice/mailmessage.h"
#include "postoffice/postoffice.h"

int main(int argc, char** argv) {
  if (argc != 5 || std::string(argv[1]) != "deliver") return 64;
  vlm::po::MailMessage m;
  m.from = {"alice", "Alice Able"};
  m.to = {{argv[3], ""}};
  m.subject = "From the helper";
  m.body = "Body text\n";
  m.attachments.push_back({"DATA.BIN", std::string(std::strtoul(argv[4], nullptr, 10), 'x')});
  std::vector<std::string> ids;
  auto status = vlm::po::PostOffice(argv[2]).deliver(vlm::po::writeMime(m), {argv[3]}, &ids);
  if (status != vlm::po::Status::Ok) {
    std::printf("failed %s\n", vlm::po::statusText(status));
    return 1;
  }
  std::printf("delivered %s\n", ids[0].c_str());
  return 0;
}
