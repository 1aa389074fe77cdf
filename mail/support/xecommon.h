// The common support module: the debug log writer every component traces
// through, settings kept in registry key default values, the installation
// directory, the one wait of every retry loop and the mail time text.
//
// Every program and library that uses it links its own copy (the debug state
// is per process); nothing here is exported from the shared libraries.
#pragma once

#include <ctime>

#include "kernel/windef.h"

// Debug categories used across the system. Callers may use other bits.
enum : DWORD {
  DBG_ERROR = 1,      // errors and notable events
  DBG_FAILURE = 32,   // failures such as a lock not obtained
  DBG_TRACE = 64,     // operation traces (file opens, mail calls)
  DBG_TRACE2 = 128,   // further traces (repository, ODMA, queue)
  DBG_TRACE3 = 256,
  DBG_ALL = 0xFFFFFFFFu,  // written whenever the log is on
};

// Setting keys below HKEY_CLASSES_ROOT read by this module.
#define XE_KEY_MAILDEBUG "Velmora1.0\\Messaging\\MailDebug"
#define XE_KEY_DEBUGFILE "Velmora1.0\\Messaging\\DebugFile"
#define XE_KEY_LASTTASK "Velmora1.0\\Messaging\\LastTask"
#define XE_KEY_MAILTYPE "Velmora1.0\\Messaging\\Type"
#define XE_KEY_PATH "Velmora1.0\\Path"
#define XE_KEY_PATHDB "Velmora1.0\\Path\\DB"

// Size of one formatted debug line; longer texts are cut.
constexpr int XE_DEBUG_LINE = 4096;
// Longest debug file name kept.
constexpr int XE_DEBUG_NAME = 127;
// Longest program file name answered by getModulePath.
constexpr int XE_MODULE_PATH = 200;

// Writes one line to the debug log when `category` is DBG_ALL or shares a bit
// with the MailDebug mask; returns the category.
DWORD writeDebugLog(DWORD category, const char* format, ...)
    __attribute__((format(printf, 2, 3)));
// (Re)reads the mask and, when it is not 0, the debug file name.
void loadDebugSettings();
// The debug file name; `size` is the buffer size in, the length out.
void getDebugFileName(char* buffer, DWORD* size);

// Settings below HKEY_CLASSES_ROOT. A key that cannot be opened gives the
// default; a key without a readable value leaves the caller's value as it was.
LONG setRegistryString(const char* key, const char* text);
LONG getRegistryString(const char* key, char* buffer, DWORD size, const char* defaultText);
LONG getRegistryNumber(const char* key, LONG* number, LONG defaultNumber);
// Deletes a key below HKEY_CLASSES_ROOT (one without sub-keys); the
// registry's answer, ERROR_FILE_NOT_FOUND when there is no such key.
LONG deleteRegistryKey(const char* key);
LONG writeRegistryValue(HKEY root, const char* key, const char* text);
LONG readRegistryValue(HKEY root, const char* key, char* buffer, DWORD size,
                       const char* defaultText);
LONG readRegistryNumber(HKEY root, const char* key, LONG* number, LONG defaultNumber);

// The installation directory without trailing backslash; `size` is the
// buffer size in, the length out.
void getProductPath(char* buffer, DWORD* size);
// The running program's full file name (at most XE_MODULE_PATH characters;
// the buffer holds at least XE_MODULE_PATH + 1 bytes).
void getModulePath(char* buffer);

// One wait of a retry loop: with mail type 1 dispatch every waiting window
// message and return; otherwise sleep 50 ms.
void waitStep();

// "yyyy/mm/dd hh:mm" (local time) to seconds since 1970. The text is cut into
// pieces in place. 0 for a null or malformed text.
time_t xemapiStrToTimet(char* timeStr);
