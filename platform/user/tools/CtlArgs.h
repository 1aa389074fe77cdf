// vlmctl's command line: a command, positional arguments and options.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "user/winuser.h"

namespace vlm::user {

class CtlArgs {
 public:
  CtlArgs(int argc, char** argv);
  bool ok() const { return !command_.empty(); }
  const std::string& command() const { return command_; }
  size_t positionals() const { return positional_.size(); }
  std::string positional(size_t i) const { return i < positional_.size() ? positional_[i] : ""; }
  const char* option(const char* name) const;
  bool flag(const char* name) const;
  long number(const char* name, long fallback) const;
  // Positional i as a window handle, a message number, a parameter.
  HWND hwnd(size_t i) const;
  UINT message(size_t i) const;
  ULONG_PTR param(size_t i) const;

  // "WM_CLOSE", "WM_USER+5", "1025", "0x401"; 0xFFFFFFFF when unknown.
  static UINT parseMessage(const std::string& text);
  // "12,34" (negative numbers too); nullopt for anything else.
  static std::optional<POINT> parsePoint(const std::string& text);

 private:
  std::string command_;
  std::vector<std::string> positional_;
  std::vector<std::pair<std::string, std::string>> options_;
};

}  // namespace vlm::user
