/*
 * Cuts received bytes into frames and sends outgoing bytes in full, carrying on after partial
 * reads and partial sends.
 */
#include "Codec.h"

#include <errno.h>
#include <sys/socket.h>

namespace vlm::user::proto {

std::optional<Frame> FrameBuffer::next() {
  if (broken_ || buf_.size() - start_ < kHeaderSize) return std::nullopt;
  std::string header = buf_.substr(start_, kHeaderSize);
  Reader h(header);
  uint32_t len = 0, seq = 0;
  uint16_t op = 0;
  h(len, op, seq);
  if (len > kMaxFrame) {
    broken_ = true;
    return std::nullopt;
  }
  if (buf_.size() - start_ < kHeaderSize + len) return std::nullopt;
  Frame f;
  f.op = static_cast<Op>(op);
  f.seq = seq;
  f.body = buf_.substr(start_ + kHeaderSize, len);
  start_ += kHeaderSize + len;
  // Consumed bytes are erased only past 64 KiB or when nothing is left, so small frames don't each
  // shift the rest.
  if (start_ > 65536 || start_ == buf_.size()) {
    buf_.erase(0, start_);
    start_ = 0;
  }
  return f;
}

bool writeAll(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    // MSG_NOSIGNAL turns a closed peer into an error return instead of a SIGPIPE.
    ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace vlm::user::proto
