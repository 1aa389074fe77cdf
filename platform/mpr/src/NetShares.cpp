// The shares table and the resolver through which the kernel maps network
// paths. Loading this library installs the resolver.
#include "mpr/netshares.h"

#include <cctype>
#include <vector>

#include "kernel/desktop.h"
#include "mpr/winnetwk.h"
#include "registry/winreg.h"

namespace vlm::net {
namespace {

bool isSep(char c) { return c == '\\' || c == '/'; }

// "\\server\share" into its two names; false for anything else (a path
// below the share included).
bool splitShare(const std::string& share, std::string& server, std::string& name) {
  if (share.size() < 5 || !isSep(share[0]) || !isSep(share[1])) return false;
  size_t sep = share.find_first_of("\\/", 2);
  if (sep == std::string::npos || sep == 2 || sep + 1 >= share.size()) return false;
  server = share.substr(2, sep - 2);
  name = share.substr(sep + 1);
  return name.find_first_of("\\/") == std::string::npos && name != "." && name != ".." &&
         server != "." && server != "..";
}

std::string shareKey(const std::string& server, const std::string& name) {
  return std::string(SHARES_KEY) + "\\" + server + "\\" + name;
}

}  // namespace

bool setShareFolder(const std::string& share, const std::string& hostFolder) {
  std::string server, name;
  if (!splitShare(share, server, name) || hostFolder.empty() || hostFolder[0] != '/') return false;
  return RegSetValueA(HKEY_LOCAL_MACHINE, shareKey(server, name).c_str(), REG_SZ,
                      hostFolder.c_str(), static_cast<DWORD>(hostFolder.size())) == ERROR_SUCCESS;
}

bool removeShare(const std::string& share) {
  std::string server, name;
  if (!splitShare(share, server, name)) return false;
  return RegDeleteKeyA(HKEY_LOCAL_MACHINE, shareKey(server, name).c_str()) == ERROR_SUCCESS;
}

std::string shareFolder(const std::string& share) {
  std::string server, name;
  if (!splitShare(share, server, name)) return "";
  char folder[4096];
  LONG size = sizeof(folder);
  if (RegQueryValueA(HKEY_LOCAL_MACHINE, shareKey(server, name).c_str(), folder, &size) !=
      ERROR_SUCCESS)
    return "";
  std::string text(folder, size > 0 ? static_cast<size_t>(size) - 1 : 0);
  text = text.c_str();  // up to the terminator
  // Only an absolute host folder is a share's place.
  return !text.empty() && text[0] == '/' ? text : "";
}

std::string resolveNetworkRoot(const std::string& root) {
  if (root.size() == 2 && root[1] == ':' && std::isalpha(static_cast<unsigned char>(root[0]))) {
    // A drive letter connected to a network path: the path's own host
    // directory. Only a UNC path is followed, so drives cannot chain.
    char remote[MAX_PATH + 1];
    DWORD length = sizeof(remote);
    if (WNetGetConnectionA(root.c_str(), remote, &length) != NO_ERROR) return "";
    if (!isSep(remote[0]) || !isSep(remote[1])) return "";
    return vlm::hostPath(remote);
  }
  return shareFolder(root);
}

namespace {

struct InstallResolver {
  InstallResolver() { vlm::setPathResolver(resolveNetworkRoot); }
};
InstallResolver installResolver;

}  // namespace
}  // namespace vlm::net
