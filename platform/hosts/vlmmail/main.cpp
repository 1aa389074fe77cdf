// vlmmail: the custom-command mail client.
//
//   vlmmail                     runs the client until its window is closed
//   vlmmail --list              lists the inbox
//   vlmmail --open ID           opens a message with its class's handler
//   vlmmail --delegate ID       the menu command "Delegate" on a message
//   vlmmail --delete ID         the menu command "Delete"
//   vlmmail --command NAME ID   any configured menu command
#include <cstdio>
#include <cstring>
#include <string>

#include "src/MailClient.h"

int main(int argc, char** argv) {
  std::string verb = argc > 1 ? argv[1] : "";
  std::string command, id;
  if (verb == "--open" || verb == "--delegate" || verb == "--delete") {
    if (argc != 3) verb = "?";
    command = verb == "--open" ? "open" : verb == "--delegate" ? "Delegate" : "Delete";
    id = argc > 2 ? argv[2] : "";
  } else if (verb == "--command") {
    if (argc != 4) verb = "?";
    command = argc > 2 ? argv[2] : "";
    id = argc > 3 ? argv[3] : "";
  } else if (!(verb.empty() || (verb == "--list" && argc == 2))) {
    verb = "?";
  }
  if (verb == "?") {
    std::fprintf(stderr, "usage: vlmmail [--list | --open ID | --delegate ID | --delete ID | --command NAME ID]\n");
    return 2;
  }
  vlmmail::MailClient client;
  if (!client.logon()) return 1;
  if (verb.empty()) return client.run();
  if (verb == "--list") return client.listInbox();
  return client.itemCommand(command, id);
}
