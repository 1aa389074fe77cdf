// vlmsetup [--desktop <dir>]: makes or refreshes a desktop (the directory
// layout and the product's registry defaults) and prints what it set up.
#include <stdlib.h>

#include <filesystem>
#include <iostream>
#include <string>

#include "kernel/desktop.h"
#include "kernel/winbase.h"
#include "src/desktoplayout.h"
#include "src/productsettings.h"
#include "src/report.h"

namespace {

// The Windows path of the directory this program runs from.
std::string installDirectory() {
  char path[MAX_PATH * 4];
  DWORD n = GetModuleFileNameA(nullptr, path, sizeof path);
  std::string s(path, n < sizeof path ? n : 0);
  size_t cut = s.find_last_of('\\');
  return cut == std::string::npos ? s : s.substr(0, cut);
}

}  // namespace

int main(int argc, char** argv) {
  std::string option = argc > 1 ? argv[1] : "";
  if (argc == 3 && option == "--desktop") {
    std::error_code ec;
    std::string dir = std::filesystem::absolute(argv[2], ec).lexically_normal().string();
    if (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    ::setenv("VELMORA_DESKTOP", dir.c_str(), 1);
  } else if (argc != 1) {
    std::cerr << "usage: vlmsetup [--desktop <dir>]   (default: VELMORA_DESKTOP)\n";
    return 2;
  }
  vlm::setup::Report report(std::cout, std::cerr);
  vlm::setup::makeDesktopLayout(vlm::desktopDirectory(), report);
  vlm::setup::writeProductSettings(installDirectory(), report);
  return report.ok() ? 0 : 1;
}
