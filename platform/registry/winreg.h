// The registry: keys below four predefined roots, each holding typed values and
// sub-keys. One database per desktop (<desktop>/registry.sqlite) shared by all
// of the desktop's processes; key handles are process-local.
//
// Names of keys and values compare case-insensitively (ASCII letters only) and
// keep the case they were created with. Key names hold no backslash (it
// separates the components of a sub-key path); no name holds a control
// character (below 0x20, or 0x7F), so every name can be written in vlmreg's
// text form. A key component is at most 255 bytes, a value name 16383.
//
// Results are the original interface's codes:
//   ERROR_SUCCESS          done
//   ERROR_FILE_NOT_FOUND   the key or the value does not exist
//   ERROR_MORE_DATA        the buffer is too short; the size it needs is stored
//   ERROR_NO_MORE_ITEMS    an enumeration index past the last item
//   ERROR_BADKEY           a NULL handle (what a failed open leaves behind), or
//                          a handle whose key has been deleted
//   ERROR_INVALID_HANDLE   a handle that was never opened or is already closed
//   ERROR_ACCESS_DENIED    the handle lacks the access the call needs; deleting
//                          a key that still has sub-keys; writing a registry
//                          whose file is read-only
//   ERROR_BAD_PATHNAME     a sub-key path with an empty component ("a\\b", "\a")
//   ERROR_INVALID_PARAMETER a missing required pointer, a bad name
//   ERROR_REGISTRY_CORRUPT, ERROR_NOT_REGISTRY_FILE, ERROR_REGISTRY_IO_FAILED,
//   ERROR_CANTOPEN, ERROR_CANTWRITE, ERROR_OUTOFMEMORY, ERROR_DISK_FULL
//                          the database could not be read or written
//
// Several processes may write at once: every change is its own transaction and
// waits for the others, so no write is lost.
#pragma once

#include "kernel/windef.h"
#include "kernel/winerror.h"

typedef DWORD REGSAM;
typedef LONG LSTATUS;
struct _SECURITY_ATTRIBUTES;

// The predefined roots. Always open; RegCloseKey on them does nothing.
#define HKEY_CLASSES_ROOT ((HKEY)(ULONG_PTR)0x80000000u)
#define HKEY_CURRENT_USER ((HKEY)(ULONG_PTR)0x80000001u)
#define HKEY_LOCAL_MACHINE ((HKEY)(ULONG_PTR)0x80000002u)
#define HKEY_USERS ((HKEY)(ULONG_PTR)0x80000003u)

// Access rights of a key handle.
#define KEY_QUERY_VALUE 0x0001
#define KEY_SET_VALUE 0x0002
#define KEY_CREATE_SUB_KEY 0x0004
#define KEY_ENUMERATE_SUB_KEYS 0x0008
#define KEY_NOTIFY 0x0010
#define KEY_CREATE_LINK 0x0020
#define KEY_READ 0x20019
#define KEY_WRITE 0x20006
#define KEY_EXECUTE KEY_READ
#define KEY_ALL_ACCESS 0xF003F

// Value types.
#define REG_NONE 0
#define REG_SZ 1
#define REG_EXPAND_SZ 2
#define REG_BINARY 3
#define REG_DWORD 4
#define REG_DWORD_LITTLE_ENDIAN 4
#define REG_DWORD_BIG_ENDIAN 5
#define REG_LINK 6
#define REG_MULTI_SZ 7
#define REG_QWORD 11

// RegCreateKeyExA options and dispositions. Every key is kept: the volatile
// option is accepted and has no effect.
#define REG_OPTION_NON_VOLATILE 0x0000
#define REG_OPTION_VOLATILE 0x0001
#define REG_CREATED_NEW_KEY 1
#define REG_OPENED_EXISTING_KEY 2

#ifdef __cplusplus
extern "C" {
#endif

// Opens hKey\lpSubKey with the access asked for. A NULL or empty sub-key opens
// a new handle to hKey's own key. On failure *phkResult is NULL.
LONG RegOpenKeyExA(HKEY hKey, LPCSTR lpSubKey, DWORD ulOptions, REGSAM samDesired,
                   HKEY* phkResult);
// The same with full access; a NULL or empty sub-key answers hKey itself.
LONG RegOpenKeyA(HKEY hKey, LPCSTR lpSubKey, HKEY* phkResult);

// Opens hKey\lpSubKey, creating it and every missing key on the way. The
// disposition (optional) tells REG_CREATED_NEW_KEY or REG_OPENED_EXISTING_KEY.
// A new key has no values, not even a default value. Creating needs
// KEY_CREATE_SUB_KEY on hKey. Key classes are not kept.
LONG RegCreateKeyExA(HKEY hKey, LPCSTR lpSubKey, DWORD Reserved, LPSTR lpClass,
                     DWORD dwOptions, REGSAM samDesired,
                     const struct _SECURITY_ATTRIBUTES* lpSecurityAttributes, HKEY* phkResult,
                     LPDWORD lpdwDisposition);
// The same with full access; a NULL or empty sub-key answers hKey itself.
LONG RegCreateKeyA(HKEY hKey, LPCSTR lpSubKey, HKEY* phkResult);

LONG RegCloseKey(HKEY hKey);

// Deletes hKey\lpSubKey with its values. A key that still has sub-keys is not
// deleted (ERROR_ACCESS_DENIED). Handles open on a deleted key answer
// ERROR_BADKEY from then on, even when a key of the same name is made again.
LONG RegDeleteKeyA(HKEY hKey, LPCSTR lpSubKey);
LONG RegDeleteValueA(HKEY hKey, LPCSTR lpValueName);

// Sets a value (NULL or "" names the key's default value); needs
// KEY_SET_VALUE. A string (REG_SZ, REG_EXPAND_SZ) is stored with its
// terminating NUL even when cbData leaves it out, and a REG_MULTI_SZ with its
// closing empty string, so a reader always finds terminated text.
LONG RegSetValueExA(HKEY hKey, LPCSTR lpValueName, DWORD Reserved, DWORD dwType,
                    const BYTE* lpData, DWORD cbData);
// Creates hKey\lpSubKey when missing and sets its default value to the text
// lpData (dwType must be REG_SZ; cbData is not used, the text's length is).
LONG RegSetValueA(HKEY hKey, LPCSTR lpSubKey, DWORD dwType, LPCSTR lpData, DWORD cbData);

// Reads a value; needs KEY_QUERY_VALUE. lpType, lpData and lpcbData are each
// optional, but lpData needs lpcbData. *lpcbData is the buffer size on entry
// and the data size on return. A short buffer answers ERROR_MORE_DATA with the
// size needed and leaves the buffer untouched. A key whose default value was
// never set answers ERROR_FILE_NOT_FOUND for it.
LONG RegQueryValueExA(HKEY hKey, LPCSTR lpValueName, LPDWORD lpReserved, LPDWORD lpType,
                      LPBYTE lpData, LPDWORD lpcbData);
// Reads the default value of hKey\lpSubKey as text. As the original does, a
// key without a default value answers ERROR_SUCCESS and an empty string (size
// 1); a missing sub-key answers ERROR_FILE_NOT_FOUND; a default value that is
// not a string (REG_SZ or REG_EXPAND_SZ) answers ERROR_INVALID_DATA.
LONG RegQueryValueA(HKEY hKey, LPCSTR lpSubKey, LPSTR lpData, LONG* lpcbData);

// Enumerates the direct sub-keys in a stable order: by name with ASCII
// letters folded to upper case, compared byte by byte (so "_x" sorts after
// "Zed"). Names are written with their terminating NUL; *lpcchName is the
// buffer size on entry and the name's length without the NUL on return. A
// short buffer answers ERROR_MORE_DATA and stores the name's length.
// Needs KEY_ENUMERATE_SUB_KEYS.
LONG RegEnumKeyExA(HKEY hKey, DWORD dwIndex, LPSTR lpName, LPDWORD lpcchName,
                   LPDWORD lpReserved, LPSTR lpClass, LPDWORD lpcchClass,
                   FILETIME* lpftLastWriteTime);
LONG RegEnumKeyA(HKEY hKey, DWORD dwIndex, LPSTR lpName, DWORD cchName);
// Enumerates the values in the order they were first set (as the original
// does); the name as in RegEnumKeyExA, type and data as in RegQueryValueExA.
// Needs KEY_QUERY_VALUE.
LONG RegEnumValueA(HKEY hKey, DWORD dwIndex, LPSTR lpValueName, LPDWORD lpcchValueName,
                   LPDWORD lpReserved, LPDWORD lpType, LPBYTE lpData, LPDWORD lpcbData);

// Counts and sizes of a key (each pointer optional): sub-keys, the longest
// sub-key name (characters, without NUL), values, the longest value name, the
// largest value data (bytes), the last time a value or the key changed. The
// class is always empty and the security descriptor size 0.
// Needs KEY_QUERY_VALUE.
LONG RegQueryInfoKeyA(HKEY hKey, LPSTR lpClass, LPDWORD lpcchClass, LPDWORD lpReserved,
                      LPDWORD lpcSubKeys, LPDWORD lpcbMaxSubKeyLen, LPDWORD lpcbMaxClassLen,
                      LPDWORD lpcValues, LPDWORD lpcbMaxValueNameLen, LPDWORD lpcbMaxValueLen,
                      LPDWORD lpcbSecurityDescriptor, FILETIME* lpftLastWriteTime);

// Every change is committed when its call returns; this also moves the
// committed changes from the write-ahead log into the database file.
LONG RegFlushKey(HKEY hKey);

#ifdef __cplusplus
}
#endif

// The product code uses the plain names; text is 8-bit.
#define RegOpenKeyEx RegOpenKeyExA
#define RegOpenKey RegOpenKeyA
#define RegCreateKeyEx RegCreateKeyExA
#define RegCreateKey RegCreateKeyA
#define RegDeleteKey RegDeleteKeyA
#define RegDeleteValue RegDeleteValueA
#define RegSetValueEx RegSetValueExA
#define RegSetValue RegSetValueA
#define RegQueryValueEx RegQueryValueExA
#define RegQueryValue RegQueryValueA
#define RegEnumKeyEx RegEnumKeyExA
#define RegEnumKey RegEnumKeyA
#define RegEnumValue RegEnumValueA
#define RegQueryInfoKey RegQueryInfoKeyA
