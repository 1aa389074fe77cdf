// Several registry calls as one change of the desktop's registry: a value
// read and written back (a counter, the last number handed out) must not
// meet another process's write in between.
#pragma once

#include <functional>

#include "registry/winreg.h"

namespace vlm::reg {

// Runs `body` inside one write transaction of the desktop's registry. Its
// registry calls see no other process's (or thread's) change between them,
// and what they change is kept together when `body` answers ERROR_SUCCESS,
// and undone together when it answers anything else or throws (the
// exception passes on). Other writers wait meanwhile, as they wait for any
// write. `body` makes registry calls and answers a result code; when the
// database is busy it may run again, so it must do nothing else that a
// second run would repeat. The answer is the body's, or the code of a
// failure of the database.
LONG inOneTransaction(const std::function<LONG()>& body);

}  // namespace vlm::reg
