// The shares of this machine's network, as the desktop sees them: each share
// (\\SERVER\SHARE) is a host folder. The table lives in the desktop's
// registry, one key per share,
//
//   HKEY_LOCAL_MACHINE\Network\Shares\<server>\<share>   default value: the host folder
//
// and the connected drive letters of HKEY_CURRENT_USER\Network (winnetwk.h)
// name shares. Every file call maps a UNC path or a network drive through
// this table, so several desktops of one machine that share a folder under
// the same name reach the same files by the same network path.
#pragma once

#include <string>

namespace vlm::net {

// The registry key (below HKEY_LOCAL_MACHINE) that holds the shares.
constexpr const char* SHARES_KEY = "Network\\Shares";

// Publishes `hostFolder` (an absolute host path) as `share` ("\\SERVER\SHARE",
// names compared ignoring case); false for a malformed share or folder.
bool setShareFolder(const std::string& share, const std::string& hostFolder);
// Removes a share; false when it was not there.
bool removeShare(const std::string& share);
// The host folder of a share; "" when the desktop does not know it.
std::string shareFolder(const std::string& share);

// The host directory of a path root the kernel cannot map itself: a share
// ("\\SERVER\SHARE") or a drive letter ("X:") connected to a network path.
// "" when it maps nowhere.
std::string resolveNetworkRoot(const std::string& root);

}  // namespace vlm::net
