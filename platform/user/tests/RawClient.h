// A connection to the desktop server made by hand, as any local program
// could make one: frames written and read as they are, nothing checked.
#pragma once

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <optional>
#include <string>

#include "link/Codec.h"
#include "link/ServerPaths.h"

class RawClient {
 public:
  RawClient() {
    fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s",
                  vlm::user::serverSocketPath().c_str());
    if (::connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
      ::close(fd_);
      fd_ = -1;
    }
  }
  ~RawClient() {
    if (fd_ >= 0) ::close(fd_);
  }
  RawClient(const RawClient&) = delete;
  RawClient& operator=(const RawClient&) = delete;

  bool connected() const { return fd_ >= 0; }
  int fd() const { return fd_; }

  template <class M> bool send(M& m, uint32_t seq) {
    return vlm::user::proto::writeAll(fd_, vlm::user::proto::encodeFrame(m, seq));
  }
  bool sendBytes(const std::string& bytes) { return vlm::user::proto::writeAll(fd_, bytes); }

  // The next frame with this seq (others are skipped); nullopt when none
  // came within the time or the connection closed.
  std::optional<vlm::user::proto::Frame> answer(
      uint32_t seq, std::chrono::milliseconds within = std::chrono::seconds(10)) {
    auto end = std::chrono::steady_clock::now() + within;
    for (;;) {
      while (auto f = in_.next())
        if (f->seq == seq) return f;
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          end - std::chrono::steady_clock::now());
      if (left.count() <= 0) return std::nullopt;
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) return std::nullopt;
      char buf[65536];
      ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
      if (n <= 0) return std::nullopt;
      in_.append(buf, static_cast<size_t>(n));
    }
  }

  // A request and its answer of the expected kind.
  template <class Rep, class Req> std::optional<Rep> ask(Req& req, uint32_t seq) {
    if (!send(req, seq)) return std::nullopt;
    auto f = answer(seq);
    return f ? vlm::user::proto::decode<Rep>(*f) : std::nullopt;
  }

  // Says hello as the calling thread.
  bool hello() {
    vlm::user::proto::Hello h;
    h.tid = static_cast<uint32_t>(::gettid());
    h.program = "raw";
    auto r = ask<vlm::user::proto::HelloReply>(h, 1);
    return r && r->status == vlm::user::proto::kOk;
  }

 private:
  int fd_ = -1;
  vlm::user::proto::FrameBuffer in_;
};
