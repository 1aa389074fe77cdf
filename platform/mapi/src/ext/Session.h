// A session: a profile's mail user on the post office, with the user's
// store, the address book, the profile's sections and the send form.
#pragma once

#include "Profiles.h"
#include "mapi/mapidefs.h"

namespace vlm::mapix {

// A session of the profile: MAPI_E_LOGON_FAILED when its post office or user
// is not there.
HRESULT newSession(const Profile& profile, LPMAPISESSION* session);
IProfSect* newProfileSection(const Profile& profile, const MAPIUID& uid, bool modify);

}  // namespace vlm::mapix
