// Network drive connections. A desktop's connected network drives are kept in
// its registry, one key per drive letter below HKEY_CURRENT_USER\Network with
// the value RemotePath (e.g. \\SERVER\SHARE), as the drive mapping of the
// kernel reads them.
#pragma once

#include "kernel/windef.h"
#include "kernel/winerror.h"

#ifndef NO_ERROR
#define NO_ERROR 0
#endif
#ifndef ERROR_NOT_SUPPORTED
#define ERROR_NOT_SUPPORTED 50L
#endif
#ifndef ERROR_BAD_DEVICE
#define ERROR_BAD_DEVICE 1200L
#endif
#ifndef ERROR_NOT_CONNECTED
#define ERROR_NOT_CONNECTED 2250L
#endif

#define RESOURCE_CONNECTED 0x00000001
#define RESOURCE_GLOBALNET 0x00000002
#define RESOURCE_REMEMBERED 0x00000003
#define RESOURCETYPE_ANY 0x00000000
#define RESOURCETYPE_DISK 0x00000001
#define RESOURCETYPE_PRINT 0x00000002
#define RESOURCEDISPLAYTYPE_SHARE 0x00000003
#define RESOURCEUSAGE_CONNECTABLE 0x00000001

typedef struct _NETRESOURCEA {
  DWORD dwScope;
  DWORD dwType;
  DWORD dwDisplayType;
  DWORD dwUsage;
  LPSTR lpLocalName;
  LPSTR lpRemoteName;
  LPSTR lpComment;
  LPSTR lpProvider;
} NETRESOURCEA, *LPNETRESOURCEA;

// The registry key that holds the connections.
#define VLM_NETWORK_KEY "Network"

// Enumerates the connected disk drives (scope RESOURCE_CONNECTED or
// RESOURCE_REMEMBERED). The records and their strings are written into the
// caller's buffer; ERROR_MORE_DATA with the needed size when not even one
// record fits; ERROR_NO_MORE_ITEMS after the last.
DWORD WNetOpenEnumA(DWORD scope, DWORD type, DWORD usage, LPNETRESOURCEA container,
                    HANDLE* enumeration);
DWORD WNetEnumResourceA(HANDLE enumeration, LPDWORD count, LPVOID buffer, LPDWORD bufferSize);
DWORD WNetCloseEnum(HANDLE enumeration);
// The remote name of a connected drive ("X:").
DWORD WNetGetConnectionA(LPCSTR localName, LPSTR remoteName, LPDWORD length);
// Records or removes a connection (a drive letter and its remote path).
DWORD WNetAddConnectionA(LPCSTR remoteName, LPCSTR password, LPCSTR localName);
DWORD WNetCancelConnectionA(LPCSTR name, BOOL force);
