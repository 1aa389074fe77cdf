// Desktop directory and the mapping between Windows and host paths.
#include "Paths.h"

#include <dlfcn.h>
#include <errno.h>
#include <limits.h>
#include <pwd.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <mutex>

#include "CaseFold.h"
#include "Errors.h"
#include "kernel/desktop.h"
#include "kernel/winbase.h"

namespace vlm {
namespace {

bool isSep(char c) { return c == '\\' || c == '/'; }

// Guards the resolver slot; it is not recursive, so neither the library load nor a resolver call
// may run under it.
std::mutex resolverMutex;
PathResolver& resolverSlot() {
  static PathResolver* r = new PathResolver;
  return *r;
}

// The desktop's network table is read by the network library (vlmmpr.so,
// beside this one), which installs its resolver when it is loaded. A process
// that does not link it loads it on its first network path, so every file
// call of every program maps shares and network drives alike.
void loadNetworkLibrary() {
  static std::once_flag once;
  // One attempt per process: a load that fails is not tried again, and later calls just find the
  // slot still empty.
  std::call_once(once, [] {
    Dl_info self;
    if (!::dladdr(reinterpret_cast<void*>(&loadNetworkLibrary), &self) || !self.dli_fname) return;
    std::string library = joinHost(hostDirName(absoluteHost(self.dli_fname)), "vlmmpr.so");
    ::dlopen(library.c_str(), RTLD_NOW | RTLD_GLOBAL);  // kept for the life of the process
  });
}

// Copies the resolver under the lock and calls the copy outside it. The load is outside too,
// because the library installs its resolver through setPathResolver, which takes the same mutex.
// Without a resolver the root maps to "".
std::string resolveRoot(const std::string& root) {
  PathResolver r;
  {
    std::lock_guard<std::mutex> lock(resolverMutex);
    r = resolverSlot();
  }
  if (!r) {
    loadNetworkLibrary();
    std::lock_guard<std::mutex> lock(resolverMutex);
    r = resolverSlot();
  }
  return r ? r(root) : std::string();
}

// Creates missing parents first. The recursion ends at "/" or ".", which hostDirName returns
// unchanged.
void mkdirs(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) == 0) return;
  std::string parent = hostDirName(path);
  if (parent != path) mkdirs(parent);
  ::mkdir(path.c_str(), 0777);
}

// Appends the components of `rest` to parts, folding "." and "..", and
// dropping the trailing dots and spaces the original strips from names.
void appendParts(std::vector<std::string>& parts, const std::string& rest) {
  size_t i = 0;
  while (i <= rest.size()) {
    size_t j = i;
    while (j < rest.size() && !isSep(rest[j])) ++j;
    std::string part = rest.substr(i, j - i);
    // Tested before the stripping below, which would reduce ".." to nothing. With no parts left,
    // ".." is ignored, so a path cannot climb above its root. Example: "a\b..\..\c. " gives a,
    // then b, drops b, and ends as a, c.
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (part != "." && !part.empty()) {
      while (!part.empty() && (part.back() == '.' || part.back() == ' ')) part.pop_back();
      if (!part.empty()) parts.push_back(part);
    }
    i = j + 1;
  }
}

// The part of a host path below `prefix`, if it is inside it.
bool below(const std::string& host, const std::string& prefix, std::string& rest) {
  if (host == prefix) {
    rest.clear();
    return true;
  }
  // The character after the prefix must be a slash, or "/d/drive_c2" would count as inside
  // "/d/drive_c".
  if (host.size() > prefix.size() && host.compare(0, prefix.size(), prefix) == 0 &&
      host[prefix.size()] == '/') {
    rest = host.substr(prefix.size() + 1);
    return true;
  }
  return false;
}

std::string slashesToBack(std::string s) {
  for (char& c : s)
    if (c == '/') c = '\\';
  return s;
}

}  // namespace

// VELMORA_DESKTOP wins over HOME, and the user database is asked only when HOME is unset or empty.
// Nothing is cached, so a change of the environment shows on the next call.
std::string desktopDirectory() {
  const char* env = ::getenv("VELMORA_DESKTOP");
  if (env && *env) return absoluteHost(env);
  const char* home = ::getenv("HOME");
  std::string h = home && *home ? home : "";
  if (h.empty()) {
    if (struct passwd* pw = ::getpwuid(::getuid())) h = pw->pw_dir;
  }
  return absoluteHost(h + "/.local/share/velmora/desktop");
}

std::string desktopSubdirectory(const std::string& name) {
  std::string path = desktopDirectory() + "/" + name;
  mkdirs(path);
  return path;
}

void setPathResolver(PathResolver resolver) {
  std::lock_guard<std::mutex> lock(resolverMutex);
  resolverSlot() = std::move(resolver);
}

std::string WindowsPath::text() const {
  // The separator after the root stays even without parts, giving "C:\" rather than "C:", which
  // would parse as drive-relative.
  std::string s = root + "\\";
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i) s += '\\';
    s += parts[i];
  }
  return s;
}

bool parseWindowsPath(const std::string& path, WindowsPath& out) {
  // Cleared first because appendParts adds to whatever parts are already there.
  out = WindowsPath();
  if (path.empty()) return false;
  if (path.size() >= 2 && isSep(path[0]) && isSep(path[1])) {
    // \\server\share\rest
    size_t s = 2, e = s;
    while (e < path.size() && !isSep(path[e])) ++e;
    size_t s2 = e + 1, e2 = s2;
    while (e2 < path.size() && !isSep(path[e2])) ++e2;
    // Both server and share are needed: "\\srv", "\\srv\" and "\\\share" are refused, while
    // "\\srv\pub\a" gives root "\\srv\pub" and part a.
    if (e == s || s2 >= path.size() || e2 == s2) return false;
    out.root = "\\\\" + path.substr(s, e - s) + "\\" + path.substr(s2, e2 - s2);
    if (e2 < path.size()) appendParts(out.parts, path.substr(e2 + 1));
    return true;
  }
  if (path.size() >= 2 && path[1] == ':' && std::isalpha((unsigned char)path[0])) {
    out.root = std::string(1, (char)std::toupper((unsigned char)path[0])) + ":";
    std::string rest = path.substr(2);
    if (rest.empty() || !isSep(rest[0])) {
      // Drive-relative: below the current directory when it is on that
      // drive, else below the drive's root.
      WindowsPath cwd;
      // windowsPath returns a path starting "C:\" or "Z:\", so this inner call takes the absolute
      // branch and goes no deeper. With C:\work current, "c:notes" becomes C:\work\notes.
      if (parseWindowsPath(windowsPath(hostCurrentDirectory()), cwd) && cwd.root == out.root)
        out.parts = cwd.parts;
    }
    appendParts(out.parts, rest);
    return true;
  }
  if (isSep(path[0])) {
    out.root = "Z:";  // a rooted path without a drive is a host path
    appendParts(out.parts, path);
    return true;
  }
  // A plain relative path starts from the current directory's root and parts, so its ".." can
  // remove those parts.
  if (!parseWindowsPath(windowsPath(hostCurrentDirectory()), out)) return false;
  appendParts(out.parts, path);
  return true;
}

// Finds the host directory for the root, then walks the parts down from it. The result need not
// exist; "" means the path is malformed or its root is unknown.
std::string hostPath(const std::string& windows) {
  WindowsPath wp;
  if (!parseWindowsPath(windows, wp)) return "";
  std::string base;
  if (wp.root == "Z:") {
    base = "/";
  } else if (wp.root == "C:") {
    base = desktopSubdirectory("drive_c");
  } else {
    // Two characters mean a drive letter; a share root is longer and goes straight to the
    // resolver. stat follows the link, so a dangling one also falls through to the resolver.
    if (wp.root.size() == 2) {
      std::string link = desktopDirectory() + "/dosdevices/" + lowerCase(wp.root);
      struct stat st;
      if (::stat(link.c_str(), &st) == 0) base = link;
    }
    if (base.empty()) base = resolveRoot(wp.root);
    if (base.empty()) return "";
  }
  // Resolve existing components case-insensitively; once one is missing the
  // rest cannot exist and keep the case given.
  std::string path = base;
  bool existing = true;
  for (const std::string& part : wp.parts) {
    std::string name = part;
    if (existing) {
      std::string found = findNoCase(path, part);
      if (found.empty())
        existing = false;
      else
        name = found;
    }
    path = joinHost(path, name);
  }
  return path;
}

// Only C: and Z: come out of this: a path reached through another drive or a share comes back in
// its Z: form. For example, /srv/data gives Z:\srv\data.
std::string windowsPath(const std::string& host) {
  std::string abs = absoluteHost(host);
  std::string desktop = desktopDirectory();
  std::string rest;
  std::vector<std::string> drives = {desktop + "/drive_c"};
  char real[PATH_MAX];
  // getcwd reports paths with symbolic links resolved, so when drive_c lies behind a link its real
  // location must be recognised as C: too.
  if (::realpath(drives[0].c_str(), real) && drives[0] != real) drives.push_back(real);
  for (const std::string& drive : drives) {
    if (below(abs, drive, rest)) return "C:\\" + slashesToBack(rest);
  }
  return "Z:" + slashesToBack(abs);
}

bool mapPath(LPCSTR windows, std::string& host) {
  if (!windows || !*windows) return fail(false, ERROR_PATH_NOT_FOUND);
  host = hostPath(windows);
  if (host.empty()) {
    // Reading the second character is fine here: the string is not empty, so at worst it is the
    // terminator.
    bool unc = isSep(windows[0]) && isSep(windows[1]);
    return fail(false, unc ? ERROR_BAD_NETPATH : ERROR_PATH_NOT_FOUND);
  }
  return true;
}

std::string hostCurrentDirectory() {
  char buf[PATH_MAX];
  if (::getcwd(buf, sizeof buf)) return buf;
  return "/";
}

std::string joinHost(const std::string& dir, const std::string& name) {
  if (dir.empty()) return name;
  if (dir.back() == '/') return dir + name;
  return dir + "/" + name;
}

// Purely textual: "/a/b" gives "/a", "/a" gives "/", and "a" gives ".". A trailing slash counts,
// so "/a/b/" gives "/a/b".
std::string hostDirName(const std::string& host) {
  auto slash = host.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return host.substr(0, slash);
}

std::string hostBaseName(const std::string& host) {
  auto slash = host.find_last_of('/');
  return slash == std::string::npos ? host : host.substr(slash + 1);
}

DWORD copyOut(const std::string& value, LPSTR buf, DWORD size) {
  // For "abc", size 4 fits and returns 3, while size 3 returns 4. A result below `size` therefore
  // means the text was copied.
  if (!buf || value.size() + 1 > size) return (DWORD)value.size() + 1;
  value.copy(buf, value.size());
  buf[value.size()] = '\0';
  return (DWORD)value.size();
}

bool isDirectory(const std::string& host) {
  struct stat st;
  return ::stat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Looks at the mode bits because root passes ordinary permission checks regardless of them. A
// directory that cannot be examined counts as not read-only.
bool parentReadOnly(const std::string& host) {
  struct stat st;
  return ::stat(hostDirName(host).c_str(), &st) == 0 && (st.st_mode & 0222) == 0;
}

// Follows symbolic links, so a dangling link counts as absent.
bool exists(const std::string& host) {
  struct stat st;
  return ::stat(host.c_str(), &st) == 0;
}

std::string absoluteHost(const std::string& host) {
  // A relative or empty path is taken from the current directory.
  std::string full = !host.empty() && host[0] == '/' ? host : joinHost(hostCurrentDirectory(), host);
  std::vector<std::string> parts;
  size_t i = 0;
  while (i <= full.size()) {
    size_t j = full.find('/', i);
    if (j == std::string::npos) j = full.size();
    std::string part = full.substr(i, j - i);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    i = j + 1;
  }
  std::string out;
  for (const auto& p : parts) out += "/" + p;
  // No parts left means the root itself, as for "/.." or "/a/..".
  return out.empty() ? "/" : out;
}

}  // namespace vlm
