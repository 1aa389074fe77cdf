// vlmpo [--postoffice DIR] COMMAND ...: adds and lists mail users, shows or
// sets the mail domain, lists, shows and dumps mail. Without --postoffice the desktop's post office.
#include <iostream>
#include <string>
#include <vector>

#include "PoCommands.h"
#include "postoffice/desktopmail.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string directory;
  if (args.size() >= 2 && args[0] == "--postoffice") {
    directory = args[1];
    args.erase(args.begin(), args.begin() + 2);
  } else {
    directory = vlm::po::readDesktopMail().postOffice;
  }
  if (directory.empty() || args.empty()) {
    std::cerr << "usage: vlmpo [--postoffice DIR] COMMAND ...   (no post office named"
              << (directory.empty() ? " and the desktop has none)\n" : ")\n");
    return 2;
  }
  std::string command = args[0];
  args.erase(args.begin());
  vlm::po::PoCommands commands(vlm::po::PostOffice(directory), std::cout, std::cerr);
  return commands.run(command, args);
}
