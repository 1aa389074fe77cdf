// The desktop server: owns the desktop's window table and name table and
// routes messages between the threads of all processes that use windows.
// One per desktop; it holds <run>/user.lock for its whole life, so a second
// one started at the same time gives up, and it leaves when no client has
// been connected for the idle time (or its desktop has been removed).
#pragma once

#include <map>
#include <string>
#include <unordered_map>

#include "Codec.h"
#include "WindowTable.h"

namespace vlm::user {

class DesktopServer {
 public:
  DesktopServer(int idleMs);
  // Takes the lock and the socket; false when another server runs.
  bool start();
  void run();

 private:
  struct Client {
    int fd = -1;
    uint32_t pid = 0, tid = 0;
    std::string program, peerAddress;
    proto::FrameBuffer in;
    std::string out;
  };
  struct PendingSend {
    int sender;
    uint32_t seq;
    int target;
  };
  struct TableEntry {
    std::string value;
    int owner;
    uint32_t ownerPid;
  };

  void accept();
  void readFrom(int fd);
  void flush(Client& c);
  void drop(int fd);
  void dropDeadClients();
  // The connection of the window's process; -1 when there is no such
  // window or its process has died.
  int liveClientOf(uint32_t hwnd);
  void handle(int fd, const proto::Frame& f);
  template <class M> void reply(int fd, uint32_t seq, M& m);
  void deliver(int fd, proto::Deliver& d);

  int idleMs_;
  bool outdated_ = false;  // a client of another protocol version came
  int lockFd_ = -1, listenFd_ = -1;
  std::string socketPath_;
  std::map<int, Client> clients_;
  WindowTable windows_;
  std::unordered_map<uint32_t, PendingSend> sends_;
  uint32_t nextSendId_ = 1;
  std::map<std::string, TableEntry> table_;
};

}  // namespace vlm::user
