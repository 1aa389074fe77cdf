// vlmrc: compiles a resource script into a C++ source that embeds the
// resources in the module it is built into.
//
//   vlmrc [-I dir]... [-D NAME[=value]]... [-l language] -o out.cpp [-d out.d] script.rc
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>

#include "Compiler.h"
#include "CppWriter.h"

namespace {

int usage() {
  std::cerr << "usage: vlmrc [-I dir]... [-D NAME[=value]]... [-l language] -o out.cpp [-d depfile] script.rc\n";
  return 2;
}

// Writes through a temporary file, so a failed run leaves no half output.
bool writeFile(const std::string& path, const std::string& text) {
  std::string tmp = path + ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    if (!(out << text) || !out.flush()) return false;
  }
  return std::rename(tmp.c_str(), path.c_str()) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  vlm::rc::CompileOptions options;
  std::string output, depfile;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&](const char* flag) -> std::string {
      if (a.size() > 2) return a.substr(2);
      if (i + 1 >= argc) {
        std::cerr << "vlmrc: " << flag << " needs a value\n";
        std::exit(2);
      }
      return argv[++i];
    };
    if (a.rfind("-I", 0) == 0) options.includeDirs.push_back(value("-I"));
    else if (a.rfind("-D", 0) == 0) options.defines.push_back(value("-D"));
    else if (a.rfind("-o", 0) == 0) output = value("-o");
    else if (a.rfind("-d", 0) == 0) depfile = value("-d");
    else if (a.rfind("-l", 0) == 0) options.language = uint16_t(std::strtoul(value("-l").c_str(), nullptr, 0));
    else if (!a.empty() && a[0] == '-') return usage();
    else if (options.script.empty()) options.script = a;
    else return usage();
  }
  if (options.script.empty() || output.empty()) return usage();

  vlm::rc::SourceFiles files;
  vlm::rc::CompileResult result;
  try {
    result = vlm::rc::compileScript(options, files);
  } catch (const vlm::rc::CompileError& e) {
    std::cerr << e.format(files) << "\n";
    return 1;
  }
  if (!writeFile(output, vlm::rc::generateSource(result.resources, options.script))) {
    std::cerr << "vlmrc: error: cannot write '" << output << "'\n";
    return 1;
  }
  if (!depfile.empty() && !writeFile(depfile, vlm::rc::generateDepfile(output, result.dependencies))) {
    std::cerr << "vlmrc: error: cannot write '" << depfile << "'\n";
    return 1;
  }
  return 0;
}
