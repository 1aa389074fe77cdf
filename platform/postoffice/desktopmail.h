// Which post office a desktop uses and who its mail user is: the values
// "PostOffice" (a host directory) and "User" (the mail user's address) of
// HKEY_CURRENT_USER\Software\Velmora\Mail in the desktop's registry.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace vlm::po {

constexpr const char* kDesktopMailKey = "Software\\Velmora\\Mail";

struct DesktopMail {
  std::string postOffice;
  std::string user;
  bool configured() const { return !postOffice.empty() && !user.empty(); }
};

DesktopMail readDesktopMail();
bool writeDesktopMail(const DesktopMail& settings);

// A text value of a key below the desktop's mail key ("" names the key
// itself); "" when there is none.
std::string readMailValue(const std::string& subkey, const char* name);
bool writeMailValue(const std::string& subkey, const char* name, const std::string& text);
bool mailKeyExists(const std::string& subkey);
// Every text value of the key: name and text.
std::vector<std::pair<std::string, std::string>> readMailValues(const std::string& subkey);

}  // namespace vlm::po
