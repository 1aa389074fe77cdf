// Extended MAPI's calls of mapi32.so: starting MAPI in a process, logging
// on to a profile, and the allocators (which Simple MAPI's blocks share:
// MAPIFreeBuffer frees both).
//
// Profiles. The desktop's mail settings (postoffice/desktopmail.h) are its
// default profile, named by the value "Profile" of that key ("Default" when
// it has none). Further profiles are keys below its "Profiles" key, each
// naming its post office and user the same way (the desktop's when not
// given). Each profile keeps its sections (IProfSect) in subkeys named by
// the section's GUID, one value per property.
#pragma once

#include "mapi/mapidefs.h"

typedef struct {
  ULONG ulVersion;
  ULONG ulFlags;
} MAPIINIT_0, *LPMAPIINIT_0;
#define MAPI_INIT_VERSION 0

// Log-on flags.
#ifndef MAPI_LOGON_UI
#define MAPI_LOGON_UI 0x00000001
#endif
#ifndef MAPI_NEW_SESSION
#define MAPI_NEW_SESSION 0x00000002
#endif
#define MAPI_ALLOW_OTHERS 0x00000008
#define MAPI_EXPLICIT_PROFILE 0x00000010
#define MAPI_EXTENDED 0x00000020
#define MAPI_USE_DEFAULT 0x00000040
#define MAPI_NO_MAIL 0x00008000
#define MAPI_PASSWORD_UI 0x00020000
#define MAPI_TIMEOUT_SHORT 0x00100000

extern "C" {
HRESULT MAPIInitialize(LPVOID lpMapiInit);
void MAPIUninitialize(void);
// A session of the profile (the default one when none is named). Answers
// MAPI_E_NOT_INITIALIZED before MAPIInitialize, MAPI_E_LOGON_FAILED for a
// profile that does not exist or whose user the post office does not know.
HRESULT MAPILogonEx(ULONG_PTR ulUIParam, LPSTR lpszProfileName, LPSTR lpszPassword, ULONG ulFlags,
                    LPMAPISESSION* lppSession);

SCODE MAPIAllocateBuffer(ULONG cbSize, LPVOID* lppBuffer);
// A block freed together with `lpObject`, a block of MAPIAllocateBuffer.
SCODE MAPIAllocateMore(ULONG cbSize, LPVOID lpObject, LPVOID* lppBuffer);
// Declared with Simple MAPI's calls as well.
ULONG MAPIFreeBuffer(LPVOID lpBuffer);
}
