// The desktop server: owns the desktop's window table and name table and
// routes messages between the threads of all processes that use windows.
// One per desktop; it holds <run>/user.lock for its whole life, so a second
// one started at the same time gives up, and it leaves when no client has
// been connected for the idle time (or its desktop has been removed).
//
// A client is known by its socket's credentials: its process is the one the
// kernel names, and only a process of the server's own user is let in.
// Clients are served in turn, a bounded number of requests each, so one that
// streams requests cannot hold up the others.
#pragma once

#include <sys/types.h>

#include <map>
#include <optional>
#include <string>
#include <unordered_map>

#include "Clipboard.h"
#include "link/Codec.h"
#include "TrayTable.h"
#include "WindowTable.h"

namespace vlm::user {

class DesktopServer {
 public:
  DesktopServer(int idleMs);
  // With the handles it hands out recorded in handleFile.
  DesktopServer(int idleMs, std::string handleFile);
  // Takes the lock and the socket; false when another server runs.
  bool start();
  void run();

 private:
  // The protocol's fuzzer serves frames on connections it makes itself.
  friend class ServerFuzzHarness;

  struct Client {
    int fd = -1;
    uint32_t seq = 0;  // of the request being served
    uint32_t pid = 0;  // from the socket's credentials
    uint32_t tid = 0;  // from its greeting, a thread of pid
    std::string program, peerAddress;
    proto::FrameBuffer in;
    std::string out;
    bool closing = false;  // its end is closed: what it sent is served, then it goes
    // Handlers of its requests running (one, or more while catching up),
    // and whether it was found gone meanwhile: it goes once they are done,
    // so that no handler is left holding a client that is no more.
    int serving = 0;
    bool leaving = false;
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
  // A connection of process pid, served from now on.
  void adopt(int fd, uint32_t pid);
  // With no descriptor left: takes the next waiting connection with the
  // spare one and closes it after a NoRoom; false when none could be taken.
  bool turnAway();
  // One turn of a client: one read of what it sent (when its earlier
  // requests are all served) and at most kTurn of its requests.
  void serveTurn(int fd, bool readable);
  void flush(Client& c);
  // Serves one frame of a client (a frame too large is answered kTooLarge).
  void serveFrame(int fd, const proto::Frame& f);
  // Reads and serves what the other clients have sent by now: a client's
  // window changes come as notices, and the process that learned about a
  // window from it (through a message) must find the window when it asks.
  void catchUp(int except);
  // Lets a client go (once its requests being served are done).
  void drop(int fd);
  void dropDeadClients();
  // Whether this server is still the one its desktop's clients reach: its
  // lock file and its socket are still there and still its own.
  bool stillReachable() const;
  // The connection of the window's process; -1 when there is no such
  // window or its process has died. A window not known yet may wait in
  // another client's notices: the server catches up first (`asker` aside).
  int liveClientOf(uint32_t hwnd, int asker);
  // Serves one frame (in ServerRequests.cpp): the request's handler below
  // gives the answer, sent unless the request came as a notice (seq 0).
  void handle(int fd, const proto::Frame& f);
  template <class Req> void answer(int fd, const proto::Frame& f);
  // One handler per request of proto::ServerRequests; nullopt: the answer
  // goes later (a send) or never (a reply).
  std::optional<proto::HelloReply> serve(Client& c, proto::Hello& m);
  std::optional<proto::HandlesReply> serve(Client& c, proto::ReserveHandles& m);
  std::optional<proto::CreateWindowReply> serve(Client& c, proto::CreateWindow& m);
  std::optional<proto::Status> serve(Client& c, proto::UpdateWindow& m);
  std::optional<proto::Status> serve(Client& c, proto::DestroyWindow& m);
  std::optional<proto::Status> serve(Client& c, proto::ZOrder& m);
  std::optional<proto::FindWindowReply> serve(Client& c, proto::FindWindow& m);
  std::optional<proto::FindWindowReply> serve(Client& c, proto::Relative& m);
  std::optional<proto::ListWindowsReply> serve(Client& c, proto::ListWindows& m);
  std::optional<proto::WindowInfoReply> serve(Client& c, proto::GetWindow& m);
  std::optional<proto::Status> serve(Client& c, proto::Post& m);
  std::optional<proto::SendReply> serve(Client& c, proto::Send& m);
  std::optional<proto::NoAnswer> serve(Client& c, proto::Reply& m);
  std::optional<proto::Status> serve(Client& c, proto::TableSet& m);
  std::optional<proto::TableGetReply> serve(Client& c, proto::TableGet& m);
  std::optional<proto::Status> serve(Client& c, proto::TableDel& m);
  std::optional<proto::PeerReply> serve(Client& c, proto::FindPeer& m);
  std::optional<proto::Status> serve(Client& c, proto::ChangeTrayIcon& m);
  std::optional<proto::TrayIconsReply> serve(Client& c, proto::ListTrayIcons& m);
  // The notification area lets go of the icons of windows that have gone.
  void trayKeepsLiveOwners();
  // The clipboard's requests (in ClipboardRequests.cpp).
  std::optional<proto::ClipOpenReply> serve(Client& c, proto::ClipOpen& m);
  std::optional<proto::Status> serve(Client& c, proto::ClipClose& m);
  std::optional<proto::ClipEmptyReply> serve(Client& c, proto::ClipEmpty& m);
  std::optional<proto::ClipSetReply> serve(Client& c, proto::ClipSet& m);
  std::optional<proto::ClipData> serve(Client& c, proto::ClipGet& m);
  std::optional<proto::ClipStateReply> serve(Client& c, proto::ClipState& m);
  std::optional<proto::ClipFormatReply> serve(Client& c, proto::ClipRegister& m);
  std::optional<proto::ClipFormatReply> serve(Client& c, proto::ClipFormatName& m);
  // The clipboard's owner window has gone (destroyed, or its client left).
  void checkClipboardOwner();
  void removeDroppedClipboardBlocks();
  // Queues a frame for a client. An answer too large for a frame goes as a
  // Status kTooLarge in its place; a notice (seq 0) that large is not sent
  // and answers false.
  bool queue(int fd, uint32_t seq, std::string frame);
  template <class M> bool reply(int fd, uint32_t seq, M& m) {
    return queue(fd, seq, proto::encodeFrame(m, seq));
  }
  bool deliver(int fd, proto::Deliver& d) { return reply(fd, 0, d); }

  int idleMs_;
  bool outdated_ = false;  // a client of another protocol version came
  bool catchingUp_ = false;
  int lockFd_ = -1, listenFd_ = -1;
  int spareFd_ = -1;  // held for turning a client away when descriptors run out
  bool turnedAway_ = false;  // said so in the log
  dev_t lockDev_ = 0, socketDev_ = 0;
  ino_t lockIno_ = 0, socketIno_ = 0;
  std::string lockPath_, socketPath_;
  long long acceptAgainAt_ = 0;  // accepting pauses until then: descriptors ran out
  std::map<int, Client> clients_;
  WindowTable windows_;
  TrayTable tray_;
  std::unordered_map<uint32_t, PendingSend> sends_;
  uint32_t nextSendId_ = 1;
  uint32_t nextClipboardBlock_ = 1;
  std::map<std::string, TableEntry> table_;
  Clipboard clipboard_;
};

}  // namespace vlm::user
