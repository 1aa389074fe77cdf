// A stand-in for the desktop server that holds the desktop (its lock and
// its socket, so no real server can start) and fails its clients: it
// greets them and then, at the first window they register, goes away or
// stops answering. Made while no real server runs.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <vector>

#include "link/Codec.h"
#include "link/ServerPaths.h"

class StandInServer {
 public:
  StandInServer() {
    lock_ = ::open(vlm::user::serverLockPath().c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (lock_ < 0 || ::flock(lock_, LOCK_EX | LOCK_NB) != 0) return;
    path_ = vlm::user::serverSocketPath();
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", path_.c_str());
    ::unlink(path_.c_str());
    listen_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (::bind(listen_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(listen_, 16) != 0) {
      ::close(listen_);
      listen_ = -1;
    }
  }
  ~StandInServer() { leave(); }
  StandInServer(const StandInServer&) = delete;
  StandInServer& operator=(const StandInServer&) = delete;

  bool holdsTheDesktop() const { return listen_ >= 0; }

  // Serves clients (greeting each) until one asks to register a window;
  // false when none did within the time. The client's connection stays
  // open and unanswered.
  bool awaitRegistration(std::chrono::milliseconds within) {
    auto end = std::chrono::steady_clock::now() + within;
    for (;;) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
      if (left.count() <= 0) return false;
      std::vector<pollfd> fds{{listen_, POLLIN, 0}};
      for (auto& c : clients_) fds.push_back({c.fd, POLLIN, 0});
      if (::poll(fds.data(), fds.size(), static_cast<int>(left.count())) <= 0) continue;
      if (fds[0].revents & POLLIN) clients_.push_back(Client{::accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC), {}});
      for (size_t i = 1; i < fds.size(); ++i) {
        if (!(fds[i].revents & (POLLIN | POLLHUP))) continue;
        Client& c = clients_[i - 1];
        char buf[4096];
        ssize_t n = ::recv(c.fd, buf, sizeof buf, MSG_DONTWAIT);
        if (n <= 0) continue;
        c.in.append(buf, static_cast<size_t>(n));
        while (auto f = c.in.next()) {
          if (f->op == vlm::user::proto::CreateWindow::op) {
            registering_ = c.fd;
            return true;
          }
          if (f->op == vlm::user::proto::Hello::op) {
            vlm::user::proto::HelloReply r;
            r.serverPid = static_cast<uint32_t>(::getpid());
            vlm::user::proto::writeAll(c.fd, vlm::user::proto::encodeFrame(r, f->seq));
          }
        }
      }
    }
  }

  // Whether the client that asked to register hangs up within the time
  // (the stand-in answers nothing meanwhile).
  bool registeringClientLetsGo(std::chrono::milliseconds within) {
    auto end = std::chrono::steady_clock::now() + within;
    for (;;) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
      pollfd p{registering_, POLLIN | POLLRDHUP, 0};
      if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) <= 0) return false;
      if (p.revents & (POLLRDHUP | POLLHUP)) return true;
      char buf[4096];
      if (::recv(registering_, buf, sizeof buf, MSG_DONTWAIT) == 0) return true;
    }
  }

  // Takes connections and never answers, for the time given.
  void ignoreEveryone(std::chrono::milliseconds during) {
    auto end = std::chrono::steady_clock::now() + during;
    for (;;) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
      if (left.count() <= 0) return;
      pollfd p{listen_, POLLIN, 0};
      if (::poll(&p, 1, static_cast<int>(left.count())) > 0)
        clients_.push_back(Client{::accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC), {}});
    }
  }

  // Goes away as a killed server does, leaving the desktop to a real one.
  void leave() {
    for (auto& c : clients_)
      if (c.fd >= 0) ::close(c.fd);
    clients_.clear();
    if (listen_ >= 0) {
      ::unlink(path_.c_str());
      ::close(listen_);
      listen_ = -1;
    }
    if (lock_ >= 0) ::close(lock_);
    lock_ = -1;
  }

 private:
  struct Client {
    int fd;
    vlm::user::proto::FrameBuffer in;
  };
  int lock_ = -1, listen_ = -1, registering_ = -1;
  std::string path_;
  std::vector<Client> clients_;
};
