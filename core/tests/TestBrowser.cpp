// A stand-in web browser: writes each of its arguments, in brackets, into
// C:\browser.txt of its desktop and exits.
#include <string>

#include "kernel/winbase.h"

int main(int argc, char** argv) {
  std::string text;
  for (int i = 1; i < argc; ++i) text += std::string("[") + argv[i] + "]\n";
  // Written aside and renamed, so a reader sees all of it or nothing.
  HANDLE h = CreateFileA("C:\\browser.part", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return 2;
  DWORD written = 0;
  WriteFile(h, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  CloseHandle(h);
  return MoveFileExA("C:\\browser.part", "C:\\browser.txt", MOVEFILE_REPLACE_EXISTING) ? 0 : 3;
}
