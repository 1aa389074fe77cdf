// The language library binding: the mail libraries and mail-side programs
// carry no user texts of their own; they load them by number from the base
// language library (code FC) of the configured language, bound on the first
// request. Every program also loads its own language library at start-up
// through loadProgramLanguage.
//
// The binding keeps its state per process and is used from the thread that
// runs the program's user interface, like the rest of this module.
#pragma once

#include "kernel/windef.h"

// The configured language ("US" when not set) below HKEY_CLASSES_ROOT.
#define XE_KEY_LANGUAGE "Velmora1.0\\Language"
#define XE_DEFAULT_LANGUAGE "US"
// The code of the base language library (USFC32.DLL for US English).
#define XE_BASE_LIBRARY_CODE "FC"

// The string loader every base language library exports by this name.
typedef int (*XESTR_LOADSTRING_PROC)(UINT id, LPSTR buffer, int size);
#define XESTR_LOADSTRING_NAME "XESTR_LoadString"

// Results of InitXELanguage.
enum : int {
  XELANG_BOUND = 0,       // the library is loaded (and its loader bound)
  XELANG_NOT_LOADED = 2,  // the library was not found or not loaded
  XELANG_NO_LOADER = 4,   // the library lacks XESTR_LoadString
};

// Loads the base language library of the configured language from the
// installation directory ("<path>\USFC32.dll" by default) and binds its
// loader, when no library is loaded yet.
// A library that is not found is looked for again on the next call; one
// without the loader stays loaded.
int InitXELanguage();
// Unbinds the loader and frees the library. Answers 0.
int DeInitXELanguage();
// The same without a trace line, for a library leaving a process that may
// have torn its settings down already.
void releaseXELanguage();
// The text of string `id` in `buffer` (`size` bytes, the text cut to
// size - 1 and terminated). Answers the length, 0 when the id has no text,
// -1 when the library or its loader cannot be bound; the caller then goes on
// without the text.
int loadLanguageString(UINT id, LPSTR buffer, int size);

// The file name of a language library: the language, the two-letter library
// code and "32.DLL" (USFC32.DLL, USDF32.DLL, ...).
void getLanguageLibraryName(const char* language, const char* libraryCode, char* buffer,
                            DWORD size);

// A program's start-up: loads the language library of the configured
// language (at most 4 characters) with the program's two-letter code from the
// installation directory. When it is missing, shows "Failed to load resource
// DLL - " and the file name in a message box and answers NULL: the program
// then stops. The caller makes the library its resource handle.
HINSTANCE loadProgramLanguage(const char* programCode);
