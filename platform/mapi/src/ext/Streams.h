// Byte streams: over a property's value (written back when committed or
// released after a change) and over a file.
#pragma once

#include <functional>
#include <string>

#include "mapi/mapidefs.h"

namespace vlm::mapix {

// The bytes of a stream's whole content are committed through this.
using StreamCommit = std::function<HRESULT(const std::string& bytes)>;

// A stream over `bytes`; without a commit it is read-only. `owner` is kept
// alive while the stream lives.
IStream* newMemoryStream(std::string bytes, StreamCommit commit, IUnknown* owner);
// A stream over an open kernel file handle, closed (and the file deleted
// when asked) at the last release.
IStream* newFileStream(HANDLE file, bool writable, const std::string& path, bool deleteOnRelease);

// What IStream::CopyTo does for both.
HRESULT copyStream(IStream* from, IStream* to, ULONGLONG count, ULARGE_INTEGER* read, ULARGE_INTEGER* written);

}  // namespace vlm::mapix
