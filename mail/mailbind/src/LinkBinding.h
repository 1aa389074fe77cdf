// The bindings of the transport libraries XCHLINK and POSTLINK: the library
// from the installation directory, every entry point by name, tried once
// per process (a failed binding stays failed), and the forwarders through
// which every call of this library reaches them. The launcher's build links
// its LINKXCH instead of loading it.
#pragma once

#include <cstddef>

#include "kernel/windef.h"
#include "mailbind/xetransports.h"

namespace xe {

struct LinkSpec {
  const char* library;         // in the installation directory
  bool searched;               // loaded only when the search finds it
  const char* const* entries;  // in binding order
  size_t count;
  int notLoaded;               // the binder's codes
  int missing;
  const char* initLine;        // log lines
  const char* missingLine;     // with the entry's name
  const char* resultLine;      // "%s" "NOT" or "", "%d" the code
  const char* deinitLine;
  const char* deinitDoneLine;
  // A library linked to the program instead of loaded: its entry points in
  // the order of `entries` (null for one it lacks).
  void* const* linked = nullptr;
};

class LinkBinding {
 public:
  explicit LinkBinding(const LinkSpec& spec) : spec_(spec) {}

  // 0 bound, or the binder's failure code (also for every later call).
  int bind();
  // Clears the entry points and frees the library (quietly: without trace
  // lines, as when the library leaves the process).
  void unbind(bool quietly = false);
  // Unbinds and forgets an earlier failure.
  void reset() {
    unbind();
    state_ = State::NotTried;
  }
  // The entry point, binding first; null when it cannot be had.
  void* entry(const char* name);

 private:
  enum class State { NotTried, Bound, Failed };
  const LinkSpec& spec_;
  State state_ = State::NotTried;
  int failure_ = 0;
  HMODULE library_ = nullptr;
  void* entries_[32] = {};
};

LinkBinding& xchlink();
LinkBinding& postlink();

// Calls an entry point of a binding, or answers `unbound` when it cannot be
// bound.
template <typename F, typename... A>
LONG forward(LinkBinding& binding, const char* name, LONG unbound, A... args) {
  auto f = reinterpret_cast<F>(binding.entry(name));
  return f ? f(args...) : unbound;
}

}  // namespace xe
