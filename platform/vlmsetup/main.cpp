// vlmsetup [--desktop <dir>] [--postoffice <dir>] [--mail-user <address>]
//          [--mail-name <name>]: makes or refreshes a desktop (the directory
// layout, the product's registry defaults, its mail, the classes of the
// installed automation servers) and prints what it set up.
#include <stdlib.h>

#include <filesystem>
#include <iostream>
#include <map>
#include <string>

#include "kernel/desktop.h"
#include "kernel/winbase.h"
#include "src/DesktopLayout.h"
#include "src/MailSetup.h"
#include "src/ProductSettings.h"
#include "src/Report.h"
#include "src/ServerPrograms.h"

namespace {

// The Windows path of the directory this program runs from.
std::string installDirectory() {
  char path[MAX_PATH * 4];
  DWORD n = GetModuleFileNameA(nullptr, path, sizeof path);
  std::string s(path, n < sizeof path ? n : 0);
  size_t cut = s.find_last_of('\\');
  return cut == std::string::npos ? s : s.substr(0, cut);
}

// "--name value" pairs; false for anything else.
bool readOptions(int argc, char** argv, std::map<std::string, std::string>& options) {
  for (int i = 1; i < argc; i += 2) {
    std::string name = argv[i];
    if (i + 1 >= argc || (name != "--desktop" && name != "--postoffice" && name != "--mail-user" &&
                          name != "--mail-name"))
      return false;
    options[name] = argv[i + 1];
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::map<std::string, std::string> options;
  if (!readOptions(argc, argv, options)) {
    std::cerr << "usage: vlmsetup [--desktop <dir>] [--postoffice <dir>] [--mail-user <address>]"
                 " [--mail-name <name>]   (default desktop: VELMORA_DESKTOP)\n";
    return 2;
  }
  if (options.count("--desktop")) {
    std::error_code ec;
    std::string dir = std::filesystem::absolute(options["--desktop"], ec).lexically_normal().string();
    if (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    ::setenv("VELMORA_DESKTOP", dir.c_str(), 1);
  }
  vlm::setup::Report report(std::cout, std::cerr);
  vlm::setup::makeDesktopLayout(vlm::desktopDirectory(), report);
  vlm::setup::writeProductSettings(installDirectory(), report);
  vlm::setup::setUpMail({options["--postoffice"], options["--mail-user"], options["--mail-name"]},
                        installDirectory(), report);
  vlm::setup::registerServerPrograms(installDirectory(), report);
  return report.ok() ? 0 : 1;
}
