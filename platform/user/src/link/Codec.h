// Encoding and decoding of the desktop server's frames (layout in
// Protocol.h), shared by the server and its clients.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "link/Protocol.h"
#include "user/wirecodec.h"

namespace vlm::user::proto {

struct Frame {
  uint16_t op = 0;
  uint32_t seq = 0;
  std::string body;
  bool oversized = false;  // its body was over kMaxFrame: skipped, not kept
};

using wire::Reader;
using wire::Writer;

template <class M> std::string encodeFrame(M& m, uint32_t seq) {
  std::string body = wire::encode(m);
  Writer h;
  uint32_t len = static_cast<uint32_t>(body.size());
  uint16_t op = M::op;
  h(len, op, seq);
  return h.take() + body;
}

template <class M> std::optional<M> decode(const Frame& f) {
  if (f.op != M::op) return std::nullopt;
  return wire::decode<M>(f.body);
}

// Collects bytes read from a socket and cuts them into frames.
class FrameBuffer {
 public:
  void append(const char* data, size_t n);
  // The next complete frame; nullopt when more bytes are needed. A frame
  // over the size limit comes back as soon as its header is there, marked
  // oversized and without its body, whose bytes are then skipped as they
  // arrive: the connection goes on with the frame after it.
  std::optional<Frame> next();
  // Whether next() has a frame to give now.
  bool ready() const;

 private:
  std::string buf_;
  size_t start_ = 0;
  uint64_t skip_ = 0;  // bytes of an oversized body still to come
};

// Whether an encoded frame is small enough to be written.
inline bool fitsInFrame(const std::string& frame) { return frame.size() - kHeaderSize <= kMaxFrame; }

// Writes all bytes to a blocking socket; false when the peer has gone.
bool writeAll(int fd, const std::string& bytes);

}  // namespace vlm::user::proto
