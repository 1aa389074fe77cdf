// The sessions of mapi32.so in this process, shared by its Simple MAPI and
// CMC calls.
#pragma once

#include "mapi/mapicore.h"

namespace vlm::mapi {

SessionTable& mapi32Sessions();

}  // namespace vlm::mapi
