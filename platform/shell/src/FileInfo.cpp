// A file's icon, attributes and names as the shell shows them.
#include <cstdlib>
#include <cstring>
#include <string>

#include "Associations.h"
#include "ShellIcons.h"
#include "gdi/wingdi.h"
#include "resources/companion.h"
#include "shell/shellapi.h"

using namespace vlm::shell;

namespace {

// The shell's icons are the resources of a library beside this one.
HMODULE shellModule() {
  return vlm::res::companionLibrary(reinterpret_cast<const void*>(&SHGetFileInfoA), "vlmshellicons.so");
}

HICON loadIcon(HMODULE module, int id, int size) {
  return static_cast<HICON>(LoadImageA(module, MAKEINTRESOURCE(id), IMAGE_ICON, size, size, 0));
}

// A class's icon: "<module>,-<id>" or an .ico file; null when it names none
// that loads.
HICON classIcon(const std::string& fileClass, int size) {
  std::string where = fileClass.empty() ? "" : classValue(fileClass + "\\DefaultIcon");
  if (where.empty()) return nullptr;
  // The last comma splits, so a module path may contain commas: "C:\a,b.dll,-5" gives the module
  // "C:\a,b.dll" and the id 5. Without a comma the whole value is an icon file.
  size_t comma = where.rfind(',');
  if (comma == std::string::npos)
    return static_cast<HICON>(LoadImageA(nullptr, where.c_str(), IMAGE_ICON, size, size, LR_LOADFROMFILE));
  std::string number = where.substr(comma + 1);
  // A positional index such as "app.exe,0" is refused here, as is a lone "-"; the null answer lets
  // iconOf fall back to the document icon.
  if (number.size() < 2 || number[0] != '-') return nullptr;  // only resource ids
  int id = std::atoi(number.c_str() + 1);
  // MAKEINTRESOURCE carries 16 bits, so a larger id would be cut to a different one; atoi gives 0
  // for text without digits.
  if (id <= 0 || id > 0xFFFF) return nullptr;
  HMODULE module = LoadLibraryA(where.substr(0, comma).c_str());
  if (!module) return nullptr;
  HICON icon = loadIcon(module, id, size);
  FreeLibrary(module);  // the icon keeps its own copy of the image
  return icon;
}

// The directory test comes before the extension, so a folder named "a.ico" still gets the folder
// icon.
HICON iconOf(const std::string& path, DWORD attributes, int size) {
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return loadIcon(shellModule(), IDI_SHELL_FOLDER, size);
  std::string extension = extensionOf(path);
  HICON icon = nullptr;
  if (extension == ".ico")
    icon = static_cast<HICON>(LoadImageA(nullptr, path.c_str(), IMAGE_ICON, size, size, LR_LOADFROMFILE));
  else if (extension == ".exe" || extension == ".com")
    icon = static_cast<HICON>(LoadImageA(nullptr, IDI_APPLICATION, IMAGE_ICON, size, size, 0));
  // Each fallback runs only while there is no icon yet, so an .ico file that fails to load still
  // gets its class's icon or the document icon.
  if (!icon) icon = classIcon(classOf(path), size);
  if (!icon) icon = loadIcon(shellModule(), IDI_SHELL_DOCUMENT, size);
  return icon;
}

void copyText(const std::string& text, char* buffer, size_t size) {
  // strncpy writes no terminator when the text fills the space, hence the explicit zero; longer
  // text is cut.
  std::strncpy(buffer, text.c_str(), size - 1);
  buffer[size - 1] = '\0';
}

}  // namespace

extern "C" DWORD_PTR SHGetFileInfoA(LPCSTR pszPath, DWORD dwFileAttributes, SHFILEINFOA* psfi,
                                    UINT cbFileInfo, UINT uFlags) {
  // The record may be null, and its size is then not checked.
  if (!pszPath || !*pszPath || (psfi && cbFileInfo < sizeof(SHFILEINFOA))) return 0;
  std::string path = pszPath;
  DWORD attributes = dwFileAttributes;
  if (!(uFlags & SHGFI_USEFILEATTRIBUTES)) {
    // The file itself is asked (a network path is mapped by the kernel).
    attributes = GetFileAttributesA(pszPath);
    if (attributes == INVALID_FILE_ATTRIBUTES) return 0;
  }
  // Without a record the call only tells whether the path passed the checks above.
  if (!psfi) return 1;
  // Fields that uFlags does not ask for read as zero; the failures above leave the caller's record
  // untouched.
  std::memset(psfi, 0, sizeof(SHFILEINFOA));
  if (uFlags & SHGFI_ATTRIBUTES) {
    psfi->dwAttributes = SFGAO_FILESYSTEM;
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) psfi->dwAttributes |= SFGAO_FOLDER;
    if (attributes & FILE_ATTRIBUTE_READONLY) psfi->dwAttributes |= SFGAO_READONLY;
  }
  if (uFlags & SHGFI_DISPLAYNAME) {
    size_t slash = path.find_last_of("\\/");
    copyText(slash == std::string::npos ? path : path.substr(slash + 1), psfi->szDisplayName,
             sizeof(psfi->szDisplayName));
  }
  if (uFlags & SHGFI_TYPENAME) {
    std::string fileClass = classOf(path);
    // The class's default value is its description. Without one the name is built from the
    // extension, lower-cased by extensionOf: "Notes.TXT" becomes "txt File" and "README" just
    // "File".
    std::string name = fileClass.empty() ? "" : classValue(fileClass);
    if (name.empty()) {
      std::string extension = extensionOf(path);
      name = extension.empty() ? "File" : extension.substr(1) + " File";
    }
    copyText(name, psfi->szTypeName, sizeof(psfi->szTypeName));
  }
  if (uFlags & SHGFI_ICON) {
    psfi->hIcon = iconOf(path, attributes, (uFlags & SHGFI_SMALLICON) ? 16 : 32);
    // A missing icon fails the whole call, although the fields filled above keep their values.
    if (!psfi->hIcon) return 0;
  }
  return 1;
}
