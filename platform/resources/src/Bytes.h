// Little-endian byte writing and bounded reading for the resource formats.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vlm::res {

class ByteWriter {
 public:
  void u8(uint8_t v) { bytes_.push_back(v); }
  void u16(uint16_t v) {
    u8(uint8_t(v));
    u8(uint8_t(v >> 8));
  }
  void u32(uint32_t v) {
    u16(uint16_t(v));
    u16(uint16_t(v >> 16));
  }
  void raw(const void* data, size_t n) {
    auto p = static_cast<const uint8_t*>(data);
    bytes_.insert(bytes_.end(), p, p + n);
  }
  // A UTF-16 string and its terminating zero.
  void sz(const std::u16string& s) {
    for (char16_t c : s) u16(uint16_t(c));
    u16(0);
  }
  // Pads with zero bytes up to a multiple of `n` from the start of the buffer.
  void align(size_t n) {
    while (bytes_.size() % n) u8(0);
  }
  // Overwrites a WORD written earlier (lengths known only afterwards).
  void patch16(size_t at, uint16_t v) {
    bytes_[at] = uint8_t(v);
    bytes_[at + 1] = uint8_t(v >> 8);
  }
  size_t size() const { return bytes_.size(); }
  const std::vector<uint8_t>& bytes() const { return bytes_; }
  std::vector<uint8_t> take() { return std::move(bytes_); }

 private:
  std::vector<uint8_t> bytes_;
};

// Reads within [data, data + size); any read past the end fails and leaves
// the reader failed, so a caller checks ok() once after a group of reads.
class ByteReader {
 public:
  ByteReader(const void* data, size_t size) : p_(static_cast<const uint8_t*>(data)), size_(size) {}

  bool ok() const { return ok_; }
  size_t pos() const { return pos_; }
  size_t remaining() const { return ok_ ? size_ - pos_ : 0; }
  const uint8_t* here() const { return p_ + pos_; }

  uint8_t u8() { return need(1) ? p_[pos_++] : 0; }
  uint16_t u16() {
    if (!need(2)) return 0;
    uint16_t v = uint16_t(p_[pos_] | (p_[pos_ + 1] << 8));
    pos_ += 2;
    return v;
  }
  uint32_t u32() {
    uint32_t lo = u16();
    return lo | (uint32_t(u16()) << 16);
  }
  // A zero-terminated UTF-16 string; fails when the terminator is missing.
  std::u16string sz() {
    std::u16string s;
    for (;;) {
      uint16_t c = u16();
      if (!ok_ || c == 0) return s;
      s.push_back(char16_t(c));
    }
  }
  std::vector<uint8_t> bytes(size_t n) {
    if (!need(n)) return {};
    std::vector<uint8_t> v(p_ + pos_, p_ + pos_ + n);
    pos_ += n;
    return v;
  }
  void skip(size_t n) {
    if (need(n)) pos_ += n;
  }
  // Skips padding up to a multiple of `n` from the start; padding cut off by
  // the end of the data is accepted.
  void align(size_t n) {
    size_t to = (pos_ + n - 1) / n * n;
    pos_ = to > size_ ? size_ : to;
  }
  void seek(size_t to) {
    if (to > size_) ok_ = false;
    else pos_ = to;
  }

 private:
  bool need(size_t n) {
    if (!ok_ || n > size_ - pos_) {
      ok_ = false;
      return false;
    }
    return true;
  }

  const uint8_t* p_;
  size_t size_;
  size_t pos_ = 0;
  bool ok_ = true;
};

}  // namespace vlm::res
