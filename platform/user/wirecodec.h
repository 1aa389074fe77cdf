// A small field codec for messages between processes: a message type
// lists its fields once, in `template <class V> void fields(V& v)`, and the
// same list serves writing and reading. Integers are little-endian of their
// own width; strings are a u32 length and the bytes; lists a u32 count and
// the items; nested types are their own fields in order. Reading is bounded:
// a length or count beyond the bytes left fails the read, and so do lists
// nested more than 32 deep.
//
// The desktop server's protocol and the automation layer's object calls are
// both laid out with it.
//
// A protocol lists its messages once, in a List; each message names its
// number (`op`) and a request also the type of its answer (`Answer`). The
// receiver's dispatch is made from the list with forOp (each request needs
// a handler, or the dispatch does not compile), and the fuzzers decode
// every member with forEach.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>

namespace vlm::wire {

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
      if (++depth_ > kMaxDepth) return fail();
      for (uint32_t i = 0; ok_ && i < n; ++i) {
        if (left_ == 0) return fail();  // every item takes at least one byte
        get(x.emplace_back());
      }
      --depth_;
    } else {
      x.fields(*this);
    }
  }
  void fail() { ok_ = false; }
  static constexpr int kMaxDepth = 32;  // lists within lists, at most
  const char* p_;
  size_t left_;
  bool ok_ = true;
  int depth_ = 0;
};

// The messages of a protocol.
template <class... M> struct List {};

// Calls f.template operator()<M>() for the member of the list whose op is
// `op`; false when there is none.
template <class... M, class F> bool forOp(List<M...>, uint32_t op, F&& f) {
  return ((op == M::op ? (f.template operator()<M>(), true) : false) || ...);
}
// Calls f.template operator()<M>() for every member.
template <class... M, class F> void forEach(List<M...>, F&& f) {
  (f.template operator()<M>(), ...);
}
// Whether no two members share an op (a protocol asserts it).
template <class... M> constexpr bool uniqueOps(List<M...>) {
  constexpr uint32_t ops[] = {static_cast<uint32_t>(M::op)...};
  for (size_t i = 0; i < sizeof...(M); ++i)
    for (size_t j = i + 1; j < sizeof...(M); ++j)
      if (ops[i] == ops[j]) return false;
  return true;
}

// Whether every message of `part` is a member of `all` (a protocol asserts
// that its list of everything that travels holds each of its requests, so
// that the fuzzers, made from that list, read every one).
template <class M, class... A> constexpr bool listed(List<A...>) {
  return (std::is_same_v<M, A> || ...);
}
template <class All, class... P> constexpr bool listsAll(All all, List<P...>) {
  return (listed<P>(all) && ...);
}

// Encodes a message's fields; decodes them, failing on any left-over byte.
template <class M> std::string encode(M& m) {
  Writer w;
  m.fields(w);
  return w.take();
}

template <class M> std::optional<M> decode(const std::string& bytes) {
  M m;
  Reader r(bytes);
  m.fields(r);
  if (!r.done()) return std::nullopt;
  return m;
}

}  // namespace vlm::wire
