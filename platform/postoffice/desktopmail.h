// Which post office a desktop uses and who its mail user is: the values
// "PostOffice" (a host directory) and "User" (the mail user's address) of
// HKEY_CURRENT_USER\Software\Velmora\Mail in the desktop's registry.
#pragma once

#include <string>

namespace vlm::po {

constexpr const char* kDesktopMailKey = "Software\\Velmora\\Mail";

struct DesktopMail {
  std::string postOffice;
  std::string user;
  bool configured() const { return !postOffice.empty() && !user.empty(); }
};

DesktopMail readDesktopMail();
bool writeDesktopMail(const DesktopMail& settings);

}  // namespace vlm::po
