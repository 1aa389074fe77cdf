// The blocks the transport hands out (a read message, a resolved
// recipient): one block with every string allocated on it, freed whole by
// QPXTDFreeBuffer. A pointer that was not handed out is refused.
#pragma once

#include <cstddef>
#include <string>

#include "kernel/windef.h"

// A zeroed block of `size` bytes; null when memory is short.
void* allocateLinkBlock(size_t size);
// A zeroed piece owned by `block`, freed with it.
void* allocateLinkMore(size_t size, void* block);
// A copy of the text owned by `block`.
char* duplicateString(const std::string& text, void* block);
// Frees a block and its pieces: 0, or 1 (failure) for an unknown pointer.
ULONG freeLinkBlock(void* block);
