// What the file dialogs do with names and filters, apart from any window:
// the program's filter list read within bounds, names matched against
// patterns, the names typed in the file name box, Windows paths taken apart
// and joined, and the answer laid out in the caller's buffer.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "kernel/windef.h"

namespace vlm::commdlg {

struct Filter {
  std::string description;
  std::vector<std::string> patterns;  // "*.txt", "*.*"
};

// "Text (*.txt)\0*.txt;*.log\0All\0*.*\0\0": description and pattern pairs
// up to the empty string (at most 256 pairs, each text cut at 4096 bytes).
std::vector<Filter> parseFilters(const char* filters);
// "*.txt;*.log" as a list of patterns.
std::vector<std::string> splitPatterns(const std::string& patterns);
// Whether the name matches one of the patterns, ignoring case ("*.*" also
// matches a name without a dot).
bool matchesAny(const std::vector<std::string>& patterns, const std::string& name);
bool hasWildcards(const std::string& name);
// A name a file may have: not empty, no control characters, none of <>|"*?
// and no ':' but a drive's.
bool validPathName(const std::string& name);

// The names typed in the file name box: the text as one name, or, when
// several may be chosen, every quoted name ("a.txt" "b.txt"; unquoted text
// is one name).
std::vector<std::string> typedNames(const std::string& text, bool several);
// The text that shows the names chosen: the name, or each quoted.
std::string namesText(const std::vector<std::string>& names);

// Windows paths. A folder is kept with a trailing backslash ("C:\docs\").
bool isAbsolute(const std::string& path);  // "C:\x", "\x" or a UNC path
std::string joinPath(const std::string& folder, const std::string& name);
std::string folderOf(const std::string& path);  // with its trailing backslash
std::string nameOf(const std::string& path);
// The folder above (itself for a root).
std::string parentOf(const std::string& folder);
// "." and ".." taken out of a path ("C:\a\..\b" is "C:\b").
std::string normalise(const std::string& path);
// Where the extension starts in the name (after the last '.'), 0 for none.
size_t extensionOffset(const std::string& name);

// The answer as lpstrFile holds it: the path of one file, or the folder
// (without its backslash, but for a root) and each name, NUL-separated, with
// a second NUL at the end; and the offsets of the first name and of its
// extension.
struct Chosen {
  std::string buffer;  // with its final NUL(s)
  WORD fileOffset = 0;
  WORD extensionOffset = 0;
};
Chosen layOut(const std::string& folder, const std::vector<std::string>& names);

}  // namespace vlm::commdlg
