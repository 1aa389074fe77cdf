/*
 * Sorts the words after the program name into one command, positional arguments and options, and
 * converts them on request. The constructor does the splitting once; the accessors only read what
 * it stored, so a verb may ask in any order. A positional past the end reads as an empty text,
 * which becomes a zero handle or parameter, or the unknown message 0xFFFFFFFF.
 */
#include "CtlArgs.h"

#include <cstdlib>
#include <cstring>

namespace vlm::user {

namespace {

// Options that take a value; the others are flags.
bool takesValue(const std::string& name) {
  // A name left out here would be stored as a flag, and its value would then land among the
  // positionals.
  return name == "-c" || name == "-t" || name == "--timeout" || name == "--from" ||
         name == "--index";
}

}  // namespace

CtlArgs::CtlArgs(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // A dash before a digit is no option, so "-1" or the point "-5,20" stays positional.
    if (a.size() > 1 && a[0] == '-' && !(a[1] >= '0' && a[1] <= '9')) {
      std::string value;
      if (takesValue(a)) {
        if (i + 1 >= argc) {
          // An option lacking its value clears the command, so ok() is false and main prints the
          // usage.
          command_.clear();
          return;
        }
        value = argv[++i];
      }
      options_.emplace_back(a, value);
    } else if (command_.empty()) {
      command_ = a;
    } else {
      positional_.push_back(a);
    }
  }
}

const char* CtlArgs::option(const char* name) const {
  // The first match wins: "--timeout 5 --timeout 9" reads as 5.
  for (const auto& [n, v] : options_)
    if (n == name) return v.c_str();
  return nullptr;
}

bool CtlArgs::flag(const char* name) const { return option(name) != nullptr; }

long CtlArgs::number(const char* name, long fallback) const {
  const char* v = option(name);
  return v ? std::strtol(v, nullptr, 0) : fallback;
}

std::optional<POINT> CtlArgs::parsePoint(const std::string& text) {
  size_t comma = text.find(',');
  if (comma == std::string::npos || comma == 0 || comma + 1 >= text.size()) return std::nullopt;
  char* end = nullptr;
  long x = std::strtol(text.c_str(), &end, 10);
  // The number must stop exactly at the comma, so "1a,2" is refused.
  if (end != text.c_str() + comma) return std::nullopt;
  long y = std::strtol(text.c_str() + comma + 1, &end, 10);
  if (*end != '\0') return std::nullopt;
  return POINT{static_cast<LONG>(x), static_cast<LONG>(y)};
}

HWND CtlArgs::hwnd(size_t i) const {
  return VLM_ULONG_TO_HWND(std::strtoul(positional(i).c_str(), nullptr, 0));
}

UINT CtlArgs::message(size_t i) const { return parseMessage(positional(i)); }

ULONG_PTR CtlArgs::param(size_t i) const {
  std::string p = positional(i);
  if (p.empty()) return 0;
  if (p[0] == '-') return static_cast<ULONG_PTR>(std::strtoll(p.c_str(), nullptr, 0));
  return static_cast<ULONG_PTR>(std::strtoull(p.c_str(), nullptr, 0));
}

UINT CtlArgs::parseMessage(const std::string& text) {
  static const std::pair<const char*, UINT> names[] = {
      {"WM_NULL", WM_NULL},       {"WM_CREATE", WM_CREATE},   {"WM_DESTROY", WM_DESTROY},
      {"WM_CLOSE", WM_CLOSE},     {"WM_QUIT", WM_QUIT},       {"WM_COMMAND", WM_COMMAND},
      {"WM_TIMER", WM_TIMER},     {"WM_COPYDATA", WM_COPYDATA}, {"WM_USER", WM_USER},
      {"WM_APP", WM_APP},         {"WM_SETTEXT", WM_SETTEXT}, {"WM_GETTEXTLENGTH", WM_GETTEXTLENGTH},
      {"WM_QUERYENDSESSION", WM_QUERYENDSESSION}, {"WM_ENDSESSION", WM_ENDSESSION},
  };
  std::string base = text;
  long offset = 0;
  // "WM_USER+5" splits into base "WM_USER" and offset 5, giving 0x400 + 5 = 1029. A leading plus
  // is left to the number parse.
  if (auto plus = text.find('+'); plus != std::string::npos && plus > 0) {
    base = text.substr(0, plus);
    offset = std::strtol(text.c_str() + plus + 1, nullptr, 0);
  }
  for (const auto& [name, value] : names)
    if (strcasecmp(base.c_str(), name) == 0) return value + static_cast<UINT>(offset);
  char* end = nullptr;
  unsigned long v = std::strtoul(text.c_str(), &end, 0);
  if (text.empty() || *end) return 0xFFFFFFFFu;
  return static_cast<UINT>(v);
}

}  // namespace vlm::user
