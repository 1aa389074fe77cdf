// Pieces shared by the two halves of the server link (ServerLink.cpp: the
// connection's life; LinkTraffic.cpp: what travels on it).
#pragma once

#include <sys/socket.h>
#include <sys/types.h>
#include <sys/un.h>

#include <memory>
#include <string>

namespace vlm::user {

class ServerLink;

// The calling thread's link, and the process that made it (a forked child
// must not share its parent's connections).
struct LinkSlot {
  std::unique_ptr<ServerLink> link;
  pid_t pid = 0;
};
LinkSlot& linkSlot();

long long nowMs();
// A Unix socket address: a path, or an abstract name when it starts with '@'.
bool makeAddress(const std::string& name, sockaddr_un* addr, socklen_t* len);
int connectTo(const std::string& name);

}  // namespace vlm::user
