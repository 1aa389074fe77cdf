// Encoding and decoding of the desktop server's frames (layout in
// Protocol.h), shared by the server and its clients.
#pragma once

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "Protocol.h"

namespace vlm::user::proto {

struct Frame {
  Op op{};
  uint32_t seq = 0;
  std::string body;
};

class Writer {
 public:
  template <class... T> void operator()(T&... items) { (put(items), ...); }
  std::string take() { return std::move(out_); }

 private:
  template <class T> void put(T& x) {
    if constexpr (std::is_integral_v<T>) {
      using U = std::make_unsigned_t<T>;
      U u = static_cast<U>(x);
      for (size_t i = 0; i < sizeof(T); ++i) out_ += static_cast<char>((u >> (8 * i)) & 0xff);
    } else if constexpr (std::is_same_v<T, std::string>) {
      uint32_t n = static_cast<uint32_t>(x.size());
      put(n);
      out_ += x;
    } else if constexpr (requires { x.begin(); x.size(); }) {
      uint32_t n = static_cast<uint32_t>(x.size());
      put(n);
      for (auto& item : x) put(item);
    } else {
      x.fields(*this);
    }
  }
  std::string out_;
};

// Reads fields from a body; any overrun or bad count marks it failed.
class Reader {
 public:
  // The body must outlive the reader.
  explicit Reader(const std::string& body) : p_(body.data()), left_(body.size()) {}
  template <class... T> void operator()(T&... items) { (get(items), ...); }
  bool ok() const { return ok_; }
  bool done() const { return ok_ && left_ == 0; }

 private:
  template <class T> void get(T& x) {
    if (!ok_) return;
    if constexpr (std::is_integral_v<T>) {
      if (left_ < sizeof(T)) return fail();
      using U = std::make_unsigned_t<T>;
      U u = 0;
      for (size_t i = 0; i < sizeof(T); ++i)
        u |= static_cast<U>(static_cast<U>(static_cast<unsigned char>(p_[i])) << (8 * i));
      x = static_cast<T>(u);
      p_ += sizeof(T);
      left_ -= sizeof(T);
    } else if constexpr (std::is_same_v<T, std::string>) {
      uint32_t n = 0;
      get(n);
      if (!ok_ || n > left_) return fail();
      x.assign(p_, n);
      p_ += n;
      left_ -= n;
    } else if constexpr (requires { x.begin(); x.size(); x.emplace_back(); }) {
      uint32_t n = 0;
      get(n);
      x.clear();
      for (uint32_t i = 0; ok_ && i < n; ++i) {
        if (left_ == 0) return fail();  // every item takes at least one byte
        get(x.emplace_back());
      }
    } else {
      x.fields(*this);
    }
  }
  void fail() { ok_ = false; }
  const char* p_;
  size_t left_;
  bool ok_ = true;
};

template <class M> std::string encodeFrame(M& m, uint32_t seq) {
  Writer w;
  m.fields(w);
  std::string body = w.take();
  Writer h;
  uint32_t len = static_cast<uint32_t>(body.size());
  uint16_t op = static_cast<uint16_t>(M::op);
  h(len, op, seq);
  return h.take() + body;
}

template <class M> std::optional<M> decode(const Frame& f) {
  if (f.op != M::op) return std::nullopt;
  M m;
  Reader r(f.body);
  m.fields(r);
  if (!r.done()) return std::nullopt;
  return m;
}

// Collects bytes read from a socket and cuts them into frames.
class FrameBuffer {
 public:
  void append(const char* data, size_t n) { buf_.append(data, n); }
  // The next complete frame; nullopt when more bytes are needed. A frame
  // over the size limit sets broken(): the connection must be dropped.
  std::optional<Frame> next();
  bool broken() const { return broken_; }

 private:
  std::string buf_;
  size_t start_ = 0;
  bool broken_ = false;
};

// Writes all bytes to a blocking socket; false when the peer has gone.
bool writeAll(int fd, const std::string& bytes);

}  // namespace vlm::user::proto
