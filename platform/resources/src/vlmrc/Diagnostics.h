// Source positions and the error the resource compiler stops with.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

namespace vlm::rc {

// Names of the files read so far; positions refer to them by index.
class SourceFiles {
 public:
  int add(const std::string& path) {
    paths_.push_back(path);
    return int(paths_.size() - 1);
  }
  const std::string& path(int index) const { return paths_.at(size_t(index)); }
  const std::vector<std::string>& all() const { return paths_; }

 private:
  std::vector<std::string> paths_;
};

struct SourcePos {
  int file = -1;
  int line = 0;
};

// "file:line: error: message"; `where` is filled in when the error is
// reported, from the position it was raised at.
class CompileError : public std::runtime_error {
 public:
  CompileError(SourcePos pos, const std::string& message) : std::runtime_error(message), pos_(pos) {}
  SourcePos pos() const { return pos_; }
  std::string format(const SourceFiles& files) const {
    if (pos_.file < 0) return "vlmrc: error: " + std::string(what());
    return files.path(pos_.file) + ":" + std::to_string(pos_.line) + ": error: " + what();
  }

 private:
  SourcePos pos_;
};

}  // namespace vlm::rc
