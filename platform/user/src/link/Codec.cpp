/*
 * Cuts a received byte stream into frames and writes encoded frames out. append() adds bytes to
 * buf_ and next() takes frames from start_ on. skip_ carries the rest of an oversized body from
 * next() to later append() calls.
 */
#include "link/Codec.h"

#include <errno.h>
#include <sys/socket.h>

#include <algorithm>

namespace vlm::user::proto {

void FrameBuffer::append(const char* data, size_t n) {
  if (skip_) {
    size_t skipped = static_cast<size_t>(std::min<uint64_t>(skip_, n));
    skip_ -= skipped;
    data += skipped;
    n -= skipped;
  }
  buf_.append(data, n);
}

bool FrameBuffer::ready() const {
  if (buf_.size() - start_ < kHeaderSize) return false;
  uint32_t len = 0;
  for (int i = 0; i < 4; ++i)
    len |= static_cast<uint32_t>(static_cast<unsigned char>(buf_[start_ + i])) << (8 * i);
  return len > kMaxFrame || buf_.size() - start_ >= kHeaderSize + len;
}

std::optional<Frame> FrameBuffer::next() {
  if (!ready()) return std::nullopt;
  std::string header = buf_.substr(start_, kHeaderSize);
  Reader h(header);
  uint32_t len = 0, seq = 0;
  uint16_t op = 0;
  h(len, op, seq);
  Frame f;
  f.op = op;
  f.seq = seq;
  start_ += kHeaderSize;
  if (len > kMaxFrame) {
    // Drop what of the body is here; append() drops the rest.
    size_t here = std::min<size_t>(len, buf_.size() - start_);
    start_ += here;
    // With 10 body bytes buffered, skip_ becomes len - 10 and the buffer is used up, so the next
    // bytes appended continue this body.
    skip_ = len - here;
    f.oversized = true;
  } else {
    f.body = buf_.substr(start_, len);
    start_ += len;
  }
  // Erasing moves the bytes that remain, so small frames mostly just advance start_.
  if (start_ > 65536 || start_ == buf_.size()) {
    buf_.erase(0, start_);
    start_ = 0;
  }
  return f;
}

bool writeAll(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    // MSG_NOSIGNAL makes a closed peer an error return instead of a SIGPIPE.
    ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace vlm::user::proto
