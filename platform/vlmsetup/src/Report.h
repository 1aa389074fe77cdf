// What vlmsetup did, one line per step, as it goes: what it made or set,
// what it found already there and kept, and what failed.
#pragma once

#include <iosfwd>
#include <string>

namespace vlm::setup {

class Report {
 public:
  Report(std::ostream& out, std::ostream& err) : out_(out), err_(err) {}

  void heading(const std::string& text);
  void made(const std::string& what);
  void set(const std::string& setting);
  void kept(const std::string& what);
  void failed(const std::string& what);
  bool ok() const { return ok_; }

 private:
  std::ostream& out_;
  std::ostream& err_;
  bool ok_ = true;
};

}  // namespace vlm::setup
