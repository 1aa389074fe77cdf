// CMC, as mapi32.so offers it: the look-up of the current mail user and
// the release of what a call handed out. Numbers are this layer's own,
// beyond the ones the callers rely on (success 0, the look-up flags).
#pragma once

#include "kernel/windef.h"

typedef ULONG CMC_return_code;
typedef ULONG_PTR CMC_session_id;
typedef ULONG CMC_flags;
typedef ULONG CMC_enum;
typedef ULONG CMC_uint32;
typedef ULONG_PTR CMC_ui_id;
typedef char* CMC_string;

typedef struct {
  CMC_string name;
  CMC_enum name_type;
  CMC_string address;
  CMC_enum role;
  CMC_flags recip_flags;
  void* recip_extensions;
} CMC_recipient;

#define CMC_SUCCESS 0
#define CMC_E_FAILURE 1
#define CMC_E_LOGON_FAILURE 2
#define CMC_E_INVALID_PARAMETER 3
#define CMC_E_INVALID_MEMORY 4
#define CMC_E_NOT_SUPPORTED 5

#define CMC_TYPE_INDIVIDUAL 1
#define CMC_ROLE_ORIGINATOR 4

// Look-up flags: who the session's user is; a dialog may be shown on error.
#define CMC_LOOKUP_RESOLVE_IDENTITY 0x00000002
#define CMC_ERROR_UI_ALLOWED 0x02000000

typedef CMC_return_code (*LPCMC_LOOK_UP)(CMC_session_id session, CMC_recipient* recipient_in,
                                         CMC_flags look_up_flags, CMC_ui_id ui_id, CMC_uint32* count,
                                         CMC_recipient** recipient_out, void* look_up_extensions);
typedef CMC_return_code (*LPCMC_FREE)(void* memory);

extern "C" {
// With CMC_LOOKUP_RESOLVE_IDENTITY: one recipient, the desktop's mail user
// (session 0 logs on for the call).
CMC_return_code cmc_look_up(CMC_session_id session, CMC_recipient* recipient_in, CMC_flags look_up_flags,
                            CMC_ui_id ui_id, CMC_uint32* count, CMC_recipient** recipient_out,
                            void* look_up_extensions);
CMC_return_code cmc_free(void* memory);
}
