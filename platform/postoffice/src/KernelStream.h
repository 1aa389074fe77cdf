// A GMime stream over a file handle of the kernel: GMime reads and writes
// message files and attachments through the kernel's file calls (its paths,
// share modes and fault plans), writes gathered into pieces of 64 KB.
#pragma once

#include <gmime/gmime.h>

#include "kernel/windef.h"

namespace vlm::po {

// A stream over `file`, which stays the caller's; unreference it when done.
GMimeStream* kernelStreamNew(HANDLE file);
// Writes what is still gathered; answers the Windows error of the first
// failed call, 0 when every call went through.
DWORD kernelStreamFinish(GMimeStream* stream);

}  // namespace vlm::po
