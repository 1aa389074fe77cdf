/*
 * Finds and loads input files through std::filesystem. locateFile() turns a name from a script
 * into an absolute path, which readInputFile() can then load whole; directoryOf() supplies the
 * folder where an include name is tried first.
 */
#include "Files.h"

#include <filesystem>
#include <fstream>

namespace vlm::rc {

namespace fs = std::filesystem;

std::string readInputFile(const std::string& path, SourcePos from) {
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) throw CompileError(from, "cannot read '" + path + "'");
  auto size = fs::file_size(path, ec);
  if (ec) throw CompileError(from, "cannot read '" + path + "'");
  // Tested before the buffer is allocated, so an oversized file costs no memory.
  if (size > kMaxInputFile) throw CompileError(from, "'" + path + "' is too large");
  std::ifstream in(path, std::ios::binary);
  std::string data(size, '\0');
  // A file that has shrunk since file_size() fails here, while an empty file gives an empty
  // string.
  if (!in.read(data.data(), std::streamsize(size))) throw CompileError(from, "cannot read '" + path + "'");
  return data;
}

std::string locateFile(const std::string& name, const std::string& firstDir, const std::vector<std::string>& dirs) {
  std::string n = name;
  for (char& c : n)
    if (c == '\\') c = '/';
  std::error_code ec;
  fs::path p(n);
  if (p.is_absolute()) return fs::is_regular_file(p, ec) ? p.lexically_normal().string() : std::string();
  std::vector<std::string> search;
  if (!firstDir.empty()) search.push_back(firstDir);
  search.insert(search.end(), dirs.begin(), dirs.end());
  for (const std::string& d : search) {
    // Normalising gives a/../b.h and b.h the same spelling, which matters where paths are compared
    // as strings.
    fs::path candidate = fs::absolute(fs::path(d) / p, ec).lexically_normal();
    if (!ec && fs::is_regular_file(candidate, ec)) return candidate.string();
  }
  return {};
}

std::string directoryOf(const std::string& path) {
  std::error_code ec;
  return fs::absolute(fs::path(path), ec).parent_path().string();
}

}  // namespace vlm::rc
