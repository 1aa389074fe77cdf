// An attachment of a message: its values (with its data), given back to
// the message by SaveChanges; an attachment never saved is not part of it.
#pragma once

#include "PropBag.h"

namespace vlm::mapix {

class Message;

// The attachment keeps the message alive.
IAttach* newAttachment(Message* message, ULONG num, const PropBag& values, bool modify);

}  // namespace vlm::mapix
