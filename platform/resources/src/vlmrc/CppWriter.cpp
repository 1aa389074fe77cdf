#include "CppWriter.h"

#include <cstdio>

#include "resources/resourcedirectory.h"

namespace vlm::rc {

namespace {

constexpr size_t kBytesPerLine = 48;

// A C string literal holding `s`; every byte that is not plainly printable
// is a three-digit octal escape, so no escape can run into the next character.
std::string cString(const std::string& s) {
  std::string out = "\"";
  for (unsigned char c : s) {
    if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\' && c != '?') {
      out += char(c);
    } else {
      char buf[5];
      std::snprintf(buf, sizeof buf, "\\%03o", c);
      out += buf;
    }
  }
  return out + "\"";
}

std::string bytesLiteral(const std::vector<uint8_t>& data) {
  if (data.empty()) return "\"\"";
  std::string out;
  for (size_t i = 0; i < data.size(); i += kBytesPerLine) {
    size_t n = std::min(kBytesPerLine, data.size() - i);
    out += "\n    " + cString(std::string(data.begin() + long(i), data.begin() + long(i + n)));
  }
  return out;
}

std::string keyFields(const ResourceKey& k) {
  return k.numeric ? "nullptr" : cString(k.name);
}

}  // namespace

std::string generateSource(const std::vector<Resource>& resources, const std::string& scriptName) {
  std::string out;
  out += "// Compiled by vlmrc from " + scriptName + ". Do not edit.\n";
  out += "#include \"resources/resourcedirectory.h\"\n\nnamespace {\n\n";
  for (size_t i = 0; i < resources.size(); ++i)
    out += "alignas(8) const unsigned char data" + std::to_string(i) + "[] =" + bytesLiteral(resources[i].data) + ";\n";
  out += "\nconst VlmResourceEntry entries[] = {\n";
  for (size_t i = 0; i < resources.size(); ++i) {
    const Resource& r = resources[i];
    out += "    {" + keyFields(r.type) + ", " + keyFields(r.name) + ", " + std::to_string(r.type.id) + ", " +
           std::to_string(r.name.id) + ", " + std::to_string(r.language) + ", " + std::to_string(r.data.size()) +
           ", data" + std::to_string(i) + "},\n";
  }
  if (resources.empty()) out += "    {nullptr, nullptr, 0, 0, 0, 0, nullptr},\n";
  out += "};\n\n}  // namespace\n\n";
  out += "extern \"C\" __attribute__((visibility(\"default\"), used)) const VlmResourceDirectoryData ";
  out += std::string(VLM_RESOURCE_DIRECTORY_SYMBOL) + " = {VLM_RESOURCE_DIRECTORY_VERSION, " +
         std::to_string(resources.size()) + ", entries};\n";
  return out;
}

std::string generateDepfile(const std::string& output, const std::vector<std::string>& dependencies) {
  auto escape = [](const std::string& path) {
    std::string e;
    for (char c : path) {
      if (c == ' ' || c == '#') e += '\\';
      if (c == '$') e += '$';
      e += c;
    }
    return e;
  };
  std::string out = escape(output) + ":";
  for (const std::string& d : dependencies) out += " \\\n  " + escape(d);
  return out + "\n";
}

}  // namespace vlm::rc
