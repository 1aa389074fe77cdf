// The identity cache of each profile in the registry: the user's name and
// address as last found, kept under Velmora1.0\Messaging\Profiles\<profile>
// for when the client answers only the unknown-user marker.
#pragma once

#include "mapi/mapix.h"

namespace xch {

// `name` and `address` are 256-byte buffers, changed when the cache answers.
void NormalizeNameAndAddress(LPMAPISESSION session, char* name, char* address);

}  // namespace xch
