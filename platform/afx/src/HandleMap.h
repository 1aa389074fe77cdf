// Which wrapper holds a handle: the wrappers that own their handles, and
// temporary wrappers made for handles nobody wraps. Both maps belong to the
// thread. A temporary never deletes its handle; it is dropped once its
// handle has gone, checked whenever the map has grown.
#pragma once

#include <functional>
#include <map>
#include <memory>

template <class Handle, class Wrapper>
class HandleMap {
 public:
  using Make = std::function<Wrapper*(Handle)>;
  using Alive = bool (*)(Handle);
  using Release = void (*)(Wrapper*);

  HandleMap(Alive alive, Release release) : alive_(alive), release_(release) {}
  ~HandleMap() {
    for (auto& [h, w] : temporary_) release_(w);
  }

  void hold(Handle h, Wrapper* w) {
    if (h) permanent_[h] = w;
  }
  void letGo(Handle h) { permanent_.erase(h); }

  // The wrapper that owns the handle, or null.
  Wrapper* findHeld(Handle h) const {
    auto it = permanent_.find(h);
    return it == permanent_.end() ? nullptr : it->second;
  }
  // Lets a temporary wrapper of the handle go now.
  void dropTemporary(Handle h) {
    auto it = temporary_.find(h);
    if (it == temporary_.end()) return;
    release_(it->second);
    temporary_.erase(it);
  }

  Wrapper* find(Handle h, const Make& make) {
    if (!h) return nullptr;
    if (auto it = permanent_.find(h); it != permanent_.end()) return it->second;
    if (auto it = temporary_.find(h); it != temporary_.end()) return it->second;
    if (temporary_.size() >= sweepAt_) sweep();
    Wrapper* w = make(h);
    if (w) temporary_[h] = w;
    return w;
  }

 private:
  void sweep() {
    for (auto it = temporary_.begin(); it != temporary_.end();) {
      if (alive_(it->first)) {
        ++it;
        continue;
      }
      release_(it->second);
      it = temporary_.erase(it);
    }
    sweepAt_ = temporary_.size() * 2 + 64;
  }

  Alive alive_;
  Release release_;
  std::map<Handle, Wrapper*> permanent_;
  std::map<Handle, Wrapper*> temporary_;
  size_t sweepAt_ = 64;
};
