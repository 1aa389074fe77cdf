// Which messages carry a pointer in their parameters. Such a message is
// only ever sent, never posted: posting one fails with
// ERROR_MESSAGE_SYNC_ONLY, the desktop server refuses a Post of one, and a
// receiving thread drops one that arrives posted all the same. Of these,
// only the ones Marshal copies reach another process.
#pragma once

#include <cstdint>

namespace vlm::user {

bool carriesPointer(uint32_t message);

}  // namespace vlm::user
