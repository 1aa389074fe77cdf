// Replacing the whole content of a file whose holder keeps it open
// exclusively: the open is the lock between processes, so the file cannot be
// renamed over while it is held. The new content is first committed beside
// the file as its pending save ("<file>.new", written completely as
// "<file>.tmp", flushed and renamed into place), then written over the file
// in place, and the pending save is dropped. Whoever next opens the file and
// finds a pending save completes it first. So after a failure or a crash at
// any step, the file reads as its old content or its new one.
#pragma once

#include <string>
#include <vector>

#include "kernel/windef.h"

// The pending save of a file.
std::string pendingSavePath(const std::string& path);

// Commits `bytes` as the pending save of `path`. False when that fails
// (GetLastError tells why); nothing is left pending then.
bool commitPendingSave(const std::string& path, const void* bytes, DWORD length);

// Writes the bytes from the start of an open file in pieces of at most
// `piece` bytes, cuts the file after them and flushes it. False when a step
// fails (GetLastError tells why).
bool writeWholeFile(HANDLE file, const void* bytes, DWORD length, DWORD piece = 0x7fffffff);

// The bytes of the pending save of `path`; false when there is none or it
// cannot be read.
bool readPendingSave(const std::string& path, std::vector<BYTE>& bytes);

// Forgets the pending save of `path` (it was completed, or belongs to a file
// since removed).
void dropPendingSave(const std::string& path);

// For the holder of `file` (open for writing, exclusively) at `path`:
// completes a pending save found beside it. False when one is there and
// cannot be completed; the file must then not be used.
bool completePendingSave(HANDLE file, const std::string& path, DWORD piece = 0x7fffffff);
