// A thread's connection to the desktop server. Made on first use (starting
// the server when none runs); when the server goes away the link connects
// again and registers the thread's windows anew under their handles.
//
// Only the owning thread uses its link. While it waits for the answer to a
// cross-process send it keeps serving the messages sent to it, so two
// threads sending to each other never deadlock.
#pragma once

#include <deque>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "Codec.h"

namespace vlm::user {

class ServerLink {
 public:
  // The calling thread's link, connected; null when no server can be reached.
  static ServerLink* current();
  // The calling thread's link if it has one already (never connects).
  static ServerLink* existing();

  ~ServerLink();
  int fd() const { return fd_; }

  // A request answered by the server itself (not by another client).
  // When the server has gone, the link connects again (to a new server) and
  // asks once more.
  template <class Req, class Rep> std::optional<Rep> call(Req& req) {
    for (int attempt = 0; attempt < 2; ++attempt) {
      if (fd_ < 0 && !reconnect()) return std::nullopt;
      auto f = roundTrip(proto::encodeFrame(req, 0), Rep::op, -1, false);
      if (f) return proto::decode<Rep>(*f);
      if (fd_ >= 0) return std::nullopt;
    }
    return std::nullopt;
  }

  // A message sent to a window of another thread: waits up to timeoutMs
  // (-1: no limit) for the receiver's answer, serving sends meanwhile.
  // Sets *timedOut when the time ran out.
  std::optional<proto::SendReply> send(proto::Send& s, int timeoutMs, bool* timedOut);

  // Reads what has arrived without blocking: posted messages go to the
  // thread's queue, sent messages are served.
  void serve();
  // Sent messages that have arrived but are not served yet.
  bool hasPendingSends() const { return !sends_.empty(); }

 private:
  ServerLink() = default;
  bool connect();
  bool reconnect();
  std::optional<proto::Frame> roundTrip(std::string frame, proto::Op replyOp, int timeoutMs,
                                        bool serveSends, bool* timedOut = nullptr);
  // Waits up to timeoutMs for bytes; false when the server has gone.
  bool readSome(int timeoutMs);
  void take(proto::Frame&& f);
  void serveSends();
  void lost();

  int fd_ = -1;
  uint32_t seq_ = 0;
  proto::FrameBuffer in_;
  std::deque<proto::Deliver> sends_;
  std::map<uint32_t, proto::Frame> replies_;
  std::set<uint32_t> abandoned_;  // sends given up on: their late answers are dropped
  bool reconnecting_ = false;
  std::string path_;  // the socket this link was made for (the desktop's)
  bool movedDesktop_ = false;
};

// Starts the desktop server program that sits beside vlmuser.so.
void launchDesktopServer();

}  // namespace vlm::user
