// Whole-file text through the kernel's own file calls, for the tests.
#pragma once

#include <string>

#include "kernel/winbase.h"

namespace vlm::test {

// Replaces the file with `text`; false if it cannot be written.
inline bool writeText(const char* name, const std::string& text) {
  HANDLE h = CreateFileA(name, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  DWORD n = 0;
  BOOL ok = WriteFile(h, text.data(), DWORD(text.size()), &n, nullptr);
  CloseHandle(h);
  return ok;
}

// The file's text (up to 4 KB), or "<error>" if it cannot be opened.
inline std::string readText(const char* name) {
  HANDLE h = CreateFileA(name, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return "<error>";
  char buf[4096];
  DWORD n = 0;
  ReadFile(h, buf, sizeof buf, &n, nullptr);
  CloseHandle(h);
  return std::string(buf, n);
}

}  // namespace vlm::test
