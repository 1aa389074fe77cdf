// A thread's connection to the desktop server, and its direct channels to
// other threads. Made on first use (starting the server when none runs);
// when the server goes away the link connects again and registers the
// thread's windows anew under their handles. A server that dies or stops
// answering during that registration is let go and the registration tried
// again, with growing pauses, until a server takes it or rejoinMs() has
// passed; then the link says on stderr that the windows are lost to the
// desktop (the thread's next call to the desktop tries once more).
//
// A message sent to another thread's window goes straight to that thread
// over a direct channel (found once through the server, then kept); posts
// and every other request go through the server. While a thread waits for
// an answer it keeps serving the messages sent to it on every channel, so
// two threads sending to each other never deadlock.
//
// Only the owning thread uses its link.
#pragma once

#include <poll.h>

#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "kernel/windef.h"
#include "link/Codec.h"

namespace vlm::user {

class QueueSource;

class ServerLink {
 public:
  // The calling thread's link, connected; null when no server can be reached.
  static ServerLink* current();
  // The calling thread's link if it has one already (never connects).
  static ServerLink* existing();

  ~ServerLink();

  // A request answered by the server itself (not by another client). When
  // the server has gone, the link connects again (to a new server) and asks
  // once more. The answer is awaited at most serverTimeoutMs(); a failure
  // sets the last error (ERROR_TIMEOUT, ERROR_NOT_ENOUGH_MEMORY for a
  // request or answer too large for a frame, ERROR_PIPE_NOT_CONNECTED).
  template <class Req> std::optional<typename Req::Answer> call(Req& req) {
    using Answer = typename Req::Answer;
    std::string frame = proto::encodeFrame(req, 0);
    if (!proto::fitsInFrame(frame)) return refuseTooLarge<Answer>();
    for (int attempt = 0; attempt < 2; ++attempt) {
      if (!connected() && !reconnect()) return std::nullopt;
      Failure why = Failure::None;
      auto f = roundTrip(server_, frame, serverTimeoutMs(), false, &why);
      serverSilent_ = why == Failure::TimedOut;
      if (f) return answerIs(*f, Answer::op) ? proto::decode<Answer>(*f) : std::nullopt;
      if (serverSilent_) {
        noteTimeout(Req::op);
        return std::nullopt;
      }
      if (connected()) return std::nullopt;
    }
    return std::nullopt;
  }
  // A request the server carries out without answering (a notice): the
  // thread's window changes go so, in order, without a wait. False when it
  // could not be written (the server has gone: the windows are registered
  // whole with the next one).
  template <class Req> bool notify(Req& req) {
    std::string frame = proto::encodeFrame(req, 0);
    if (!proto::fitsInFrame(frame)) return false;
    if (!connected() && !reconnect()) return false;
    return write(server_, frame);
  }

  // A message sent to a window of another thread: waits up to timeoutMs
  // (-1: no limit) for the receiver's answer, serving sends meanwhile
  // unless told not to (SMTO_BLOCK). Sets *timedOut when the time ran out.
  std::optional<proto::SendReply> send(proto::Send& s, int timeoutMs, bool* timedOut,
                                       bool serveWhileWaiting = true);

  // A handle for a new window of this thread, from those the server set
  // aside for it (asked for in batches); 0 when none can be had.
  uint32_t reservedHandle();

  // How long a request to the server is awaited: VELMORA_SERVER_TIMEOUT_MS,
  // 5000 by default. A send to another thread's window is not bounded by it.
  static int serverTimeoutMs();

  // How long a thread whose server has gone keeps trying to register its
  // windows with a new one: twelve times serverTimeoutMs() (a minute by
  // default).
  static int rejoinMs();

  // Reads what has arrived without blocking: posted messages go to the
  // thread's queue, sent messages are served; a registration with a new
  // server that is due is tried.
  void serve();
  // Whether messages sent to the thread wait to be served (read while the
  // thread waited for something else).
  bool hasSends() const { return !sends_.empty(); }
  // How long the thread's wait may last before serve() must try the
  // registration again; -1 when none is due.
  int msUntilRejoin() const;
  // For the thread's queue, which waits on the link's channels: the
  // descriptors, and which of them the wait found readable.
  void addPollFds(std::vector<pollfd>& fds);
  void noteReady(const pollfd* fds, size_t n) { hints_.assign(fds, fds + n); }

 private:
  struct Channel {
    int fd = -1;
    bool server = false;
    bool dead = false;
    bool turnedAway = false;  // the server had no room for it (NoRoom)
    uint32_t pid = 0;  // the peer's process
    proto::FrameBuffer in;
  };
  using ChannelPtr = std::shared_ptr<Channel>;
  struct PendingSend {
    proto::Deliver message;
    ChannelPtr from;  // the server (answer with Reply) or a peer (SendReply)
    uint32_t seq = 0;
  };

  enum class Failure { None, TimedOut, TooLarge };

  ServerLink() = default;
  // Whether a frame is the answer asked for; a Status in its place (the
  // server's refusal) sets the last error.
  static bool answerIs(const proto::Frame& f, uint16_t want);
  template <class Rep> static std::optional<Rep> refuseTooLarge() {
    refuseTooLargeRequest();
    return std::nullopt;
  }
  static void refuseTooLargeRequest();
  static void noteTimeout(uint16_t request);
  bool connected() const { return server_ && !server_->dead; }
  bool connect();
  // Connects and registers the thread's windows; true when both are done.
  // When not, the next try is set for later (see serve()).
  bool reconnect();
  // Registers the thread's windows with the server just connected, under
  // their handles; false (the server let go) when it dies or does not
  // answer meanwhile.
  bool registerWindows();
  // After a failed reconnection: when to try again, or, past rejoinMs(),
  // the loud end of trying.
  void scheduleRejoin();
  void lost();
  void closeAll();
  bool listen();
  ChannelPtr peerFor(uint32_t hwnd);
  // The channel is held by value: a reconnection inside the wait replaces
  // server_, and the wait must still see the old channel's end.
  // Writes the frame and waits for the frame that answers it (whatever its
  // op) up to timeoutMs (-1: no limit); nullopt when the channel broke or
  // the time ran out (*why says which).
  std::optional<proto::Frame> roundTrip(ChannelPtr ch, std::string frame, int timeoutMs,
                                        bool serveSends, Failure* why = nullptr);
  // Waits up to timeoutMs for any channel and reads what is there.
  void waitAndRead(int timeoutMs);
  void readReady(const pollfd* fds, size_t n);
  void readChannel(const ChannelPtr& ch);
  // Takes the connections of other threads waiting at this thread's
  // address; answers the new channels.
  std::vector<ChannelPtr> acceptPeers();
  void take(const ChannelPtr& from, proto::Frame&& f);
  void serveSends();
  void answer(const PendingSend& p, bool here, bool delivered, LRESULT result, std::string payload);
  // Answers a send whose handler took its deferral.
  void answerLater(uint64_t ticket, LRESULT result, std::string payload);
  bool write(const ChannelPtr& ch, const std::string& bytes);

  ChannelPtr server_;
  int listen_ = -1;
  std::string address_;  // where other threads reach this one directly
  std::vector<ChannelPtr> peers_;
  std::map<std::string, ChannelPtr> peerByAddress_;
  std::map<uint32_t, ChannelPtr> peerOfWindow_;
  uint32_t seq_ = 0;
  std::deque<PendingSend> sends_;
  std::map<uint64_t, PendingSend> deferred_;  // sends answered later
  uint64_t nextTicket_ = 1;
  std::map<uint32_t, proto::Frame> replies_;
  std::set<uint32_t> abandoned_;  // sends given up on: their late answers are dropped
  std::vector<pollfd> hints_;     // what the thread's last wait found readable
  bool reconnecting_ = false;
  bool serverSilent_ = false;  // the last request to the server timed out
  uint32_t noRoomFor_ = 0;     // the clients of a server that had no room
  // Reconnection after a failure: when it began, when to try next, the
  // pause before that try; stopped: serve() tries no more (given up, or
  // nothing to register), the thread's own calls still do.
  long long rejoinSince_ = -1, rejoinAt_ = -1;
  int rejoinPause_ = 0;
  bool rejoinStopped_ = false;
  std::string path_;  // the server socket this link was made for (the desktop's)
  bool movedDesktop_ = false;
  std::shared_ptr<QueueSource> source_;  // the link as a source of its thread's queue
  std::vector<uint32_t> handles_;  // reserved, not yet used (newest last)
};

// Starts the desktop server program that sits beside vlmuser.so.
void launchDesktopServer();

}  // namespace vlm::user
