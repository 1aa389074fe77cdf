// The language library binding and the program's language library at start-up.
#include <cstdio>
#include <string>

#include "kernel/winbase.h"
#include "support/xecommon.h"
#include "support/xelanguage.h"
#include "support/xeprogstart.h"
#include "user/winuser.h"

namespace {

// Longest language the binding reads, and the one a program reads.
constexpr DWORD kBindingLanguageSize = 32;
constexpr DWORD kProgramLanguageSize = 5;

struct LanguageBinding {
  HMODULE library = nullptr;
  XESTR_LOADSTRING_PROC loadString = nullptr;
};

LanguageBinding& binding() {
  static LanguageBinding b;
  return b;
}

// The configured language, cut to size - 1 characters. A key without a
// value, or with an empty one, counts as not set.
std::string configuredLanguage(DWORD size) {
  char language[kBindingLanguageSize] = XE_DEFAULT_LANGUAGE;
  getRegistryString(XE_KEY_LANGUAGE, language, size, XE_DEFAULT_LANGUAGE);
  return language[0] ? language : XE_DEFAULT_LANGUAGE;
}

// The language, the library code and `tail`: a program names its library
// with "32.DLL", the binding the base library with "32.dll".
std::string libraryFileName(const char* language, const char* code, const char* tail) {
  return std::string(language ? language : "") + (code ? code : "") + tail;
}

// The library's full name in the installation directory.
std::string installedLibrary(const std::string& fileName) {
  char path[MAX_PATH];
  DWORD size = sizeof path;
  getProductPath(path, &size);
  return std::string(path) + "\\" + fileName;
}

// The system's text for the error a library load ended with, without its
// line end; the number alone for a code without text.
std::string loadErrorText(DWORD code) {
  char text[256];
  DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                code, 0, text, sizeof text, nullptr);
  while (length > 0 && (text[length - 1] == '\r' || text[length - 1] == '\n')) --length;
  if (length == 0) return std::to_string(code);
  return std::string(text, length);
}

void logBindResult(const char* name, int result) {
  writeDebugLog(DBG_ERROR, "language:InitXELanguage, %s %sOK(%d)\r\n", name,
                result == XELANG_BOUND ? "" : "NOT", result);
}

}  // namespace

void getLanguageLibraryName(const char* language, const char* libraryCode, char* buffer,
                            DWORD size) {
  if (!buffer || size == 0) return;
  std::snprintf(buffer, size, "%s", libraryFileName(language, libraryCode, "32.DLL").c_str());
}

int InitXELanguage() {
  LanguageBinding& b = binding();
  if (b.library) {
    logBindResult("", XELANG_BOUND);
    return XELANG_BOUND;
  }
  std::string name = installedLibrary(libraryFileName(
      configuredLanguage(kBindingLanguageSize).c_str(), XE_BASE_LIBRARY_CODE, "32.dll"));
  b.library = myLoadLibrary(name.c_str());
  if (!b.library) {
    // The handle stays null, so the next request looks for the library again.
    writeDebugLog(DBG_ERROR, "language:InitXELanguage, [%s] err={%s}\r\n", name.c_str(),
                  loadErrorText(GetLastError()).c_str());
    return XELANG_NOT_LOADED;
  }
  b.loadString = reinterpret_cast<XESTR_LOADSTRING_PROC>(
      GetProcAddress(b.library, XESTR_LOADSTRING_NAME));
  int result = b.loadString ? XELANG_BOUND : XELANG_NO_LOADER;
  logBindResult(name.c_str(), result);
  return result;
}

void releaseXELanguage() {
  LanguageBinding& b = binding();
  b.loadString = nullptr;
  if (b.library) FreeLibrary(b.library);
  b.library = nullptr;
}

int DeInitXELanguage() {
  writeDebugLog(DBG_ERROR, "language:DeInitXELanguage, unloading.\r\n");
  releaseXELanguage();
  return 0;
}

int loadLanguageString(UINT id, LPSTR buffer, int size) {
  LanguageBinding& b = binding();
  // A library without the loader stays loaded, so InitXELanguage answers 0
  // for it: the loader itself decides.
  if (!b.loadString && (InitXELanguage() != XELANG_BOUND || !b.loadString)) return -1;
  return b.loadString(id, buffer, size);
}

HINSTANCE loadProgramLanguage(const char* programCode) {
  std::string fileName =
      libraryFileName(configuredLanguage(kProgramLanguageSize).c_str(), programCode, "32.DLL");
  HMODULE library = myLoadLibrary(installedLibrary(fileName).c_str());
  if (!library) {
    std::string text = "Failed to load resource DLL - " + fileName;
    MessageBoxA(nullptr, text.c_str(), nullptr, MB_OK | MB_ICONSTOP);
  }
  return library;
}
