// Share modes between every open of a file, in this process and in others.
//
// Each open holds shared read locks (open-file-description locks, which die
// with the description, so a crashed process releases them) on marker bytes
// far beyond any data: one per access it has (read, write, delete) and one
// per access it denies to others. A new open tests the markers that concern
// it, under a short exclusive flock gate on the file so that two openers
// cannot both pass before either has taken its markers. A flock of another
// program on the file delays an open by at most FlockGate::kWaitMs.
#pragma once

#include <string>

#include "kernel/windef.h"

namespace vlm {

struct AccessRights {
  bool read = false;
  bool write = false;
  bool del = false;
  bool any() const { return read || write || del; }
};
AccessRights accessRights(DWORD desiredAccess);

// Tests (access, share) against the opens of the file behind `fd` and takes
// this open's markers. Answers ERROR_SUCCESS or ERROR_SHARING_VIOLATION (at
// once; it never waits for another open to go away).
DWORD acquireShareMode(int fd, DWORD desiredAccess, DWORD shareMode);

// ERROR_SUCCESS if the file at `host` may be deleted or renamed: no open of
// it denies delete (opened without FILE_SHARE_DELETE); else
// ERROR_SHARING_VIOLATION.
DWORD deleteAllowed(const std::string& host);

// Byte-range locks of LockFile. They live below the marker bytes.
bool rangeConflicts(int fd, uint64_t offset, uint64_t length, bool forWrite);

}  // namespace vlm
