/*
 * Gives tests throw-away directories and the paths of the programs and files they use. A
 * TempDesktop creates its directory, then points VELMORA_DESKTOP at it; its destructor puts the
 * variable back before removeTree deletes the files. The variable belongs to the whole process, so
 * nested desktops must end in reverse order of their creation.
 */
#include "testsupport/tempdesktop.h"

#include <fstream>
#include <sstream>
#include <ftw.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace vlm::test {
namespace {

std::string makeTempDirectory(const char* stem) {
  const char* tmp = ::getenv("TMPDIR");
  std::string templ = std::string(tmp && *tmp ? tmp : "/tmp") + "/" + stem + ".XXXXXX";
  if (!::mkdtemp(templ.data())) throw std::runtime_error("cannot create a temporary directory");
  return templ;
}

int removeEntry(const char* path, const struct stat*, int, struct FTW*) {
  ::remove(path);
  return 0;
}

int unlockEntry(const char* path, const struct stat* st, int, struct FTW*) {
  // Read-only directories made by tests must not stop the clean-up.
  if (S_ISDIR(st->st_mode)) ::chmod(path, 0700);
  return 0;
}

}  // namespace

// Two walks are needed: the first makes directories writable, the second goes depth first because
// a directory can be removed only when empty. FTW_PHYS keeps both from following symbolic links
// out of the tree.
void removeTree(const std::string& path) {
  if (path.empty() || path == "/") return;
  ::nftw(path.c_str(), unlockEntry, 16, FTW_PHYS);
  ::nftw(path.c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS);
}

TempDesktop::TempDesktop() {
  path_ = makeTempDirectory("vlm-desktop");
  for (const char* sub : {"drive_c", "dosdevices", "run"}) ::mkdir((path_ + "/" + sub).c_str(), 0777);
  // previous_ stays empty when the variable was unset, so the destructor can tell that from a
  // variable set to an empty value.
  if (const char* old = ::getenv("VELMORA_DESKTOP")) previous_ = old;
  ::setenv("VELMORA_DESKTOP", path_.c_str(), 1);
}

TempDesktop::~TempDesktop() {
  if (previous_)
    ::setenv("VELMORA_DESKTOP", previous_->c_str(), 1);
  else
    ::unsetenv("VELMORA_DESKTOP");
  removeTree(path_);
}

TempDirectory::TempDirectory() : path_(makeTempDirectory("vlm-test")) {}
TempDirectory::~TempDirectory() { removeTree(path_); }

std::string binDir() {
  if (const char* dir = ::getenv("VLM_BIN_DIR"); dir && *dir) return dir;
  // A test run by hand from build/tests: its programs are in build/bin.
  char exe[PATH_MAX];
  ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n <= 0) return "bin";
  std::string path(exe, size_t(n));
  path = path.substr(0, path.find_last_of('/'));
  return path.substr(0, path.find_last_of('/')) + "/bin";
}

// With binDir() at /x/build/bin, the part kept is /x/build/. When it is the bare "bin",
// find_last_of gives npos, npos + 1 wraps to 0, and the result is relative alone.
std::string buildPath(const std::string& relative) {
  std::string bin = binDir();
  return bin.substr(0, bin.find_last_of('/') + 1) + relative;
}

std::string readFile(const std::string& hostPath) {
  std::ifstream in(hostPath, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void writeFile(const std::string& hostPath, const std::string& content) {
  std::ofstream out(hostPath, std::ios::binary | std::ios::trunc);
  out << content;
}

}  // namespace vlm::test
