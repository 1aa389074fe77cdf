// A file's whole content replaced by way of a pending save beside it.
#include "kernel/winbase.h"
#include "support/xependingsave.h"

namespace {

// Loops because WriteFile may take fewer bytes than asked: 10 bytes in pieces of 4 go out as 4, 4
// and 2, and a short write simply continues from `done`.
bool writePieces(HANDLE file, const BYTE* bytes, DWORD length, DWORD piece) {
  for (DWORD done = 0; done < length;) {
    DWORD want = length - done < piece ? length - done : piece;
    DWORD wrote = 0;
    if (!WriteFile(file, bytes + done, want, &wrote, nullptr)) return false;
    // A successful call that moved nothing would repeat forever. It ends as a failure with a code
    // of its own, since a successful WriteFile gives the caller none.
    if (wrote == 0) {
      SetLastError(ERROR_WRITE_FAULT);
      return false;
    }
    done += wrote;
  }
  return true;
}

}  // namespace

std::string pendingSavePath(const std::string& path) { return path + ".new"; }

// The content is written under ".tmp" and gets the pending name only when complete and flushed, so
// an interrupted commit leaves no half-written pending save for readPendingSave to find.
bool commitPendingSave(const std::string& path, const void* bytes, DWORD length) {
  std::string temp = path + ".tmp";
  HANDLE out = CreateFileA(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                           nullptr);
  if (out == INVALID_HANDLE_VALUE) return false;
  bool written = writePieces(out, static_cast<const BYTE*>(bytes), length, 0x7fffffff) &&
                 FlushFileBuffers(out);
  // Taken before CloseHandle and DeleteFileA can change the last error; it is put back once the
  // cleanup is done.
  DWORD error = GetLastError();
  CloseHandle(out);
  if (written && MoveFileExA(temp.c_str(), pendingSavePath(path).c_str(), MOVEFILE_REPLACE_EXISTING))
    return true;
  // The writing went well, so the failure is the move's and replaces the code kept above.
  if (written) error = GetLastError();
  DeleteFileA(temp.c_str());
  SetLastError(error);
  return false;
}

bool writeWholeFile(HANDLE file, const void* bytes, DWORD length, DWORD piece) {
  if (SetFilePointer(file, 0, nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER) return false;
  if (!writePieces(file, static_cast<const BYTE*>(bytes), length, piece ? piece : 1)) return false;
  // Nothing of an older, longer content stays behind the new one.
  return SetEndOfFile(file) && FlushFileBuffers(file);
}

// False means either no pending save or one that could not be read whole, and `bytes` is then
// empty. An empty pending save is a valid one: true with no bytes.
bool readPendingSave(const std::string& path, std::vector<BYTE>& bytes) {
  bytes.clear();
  std::string pending = pendingSavePath(path);
  if (GetFileAttributesA(pending.c_str()) == INVALID_FILE_ATTRIBUTES) return false;
  HANDLE in = CreateFileA(pending.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (in == INVALID_HANDLE_VALUE) return false;
  DWORD size = GetFileSize(in, nullptr);
  bool read = size != INVALID_FILE_SIZE;
  if (read) {
    bytes.resize(size);
    for (DWORD done = 0; read && done < size;) {
      DWORD got = 0;
      read = ReadFile(in, bytes.data() + done, size - done, &got, nullptr) && got != 0;
      done += got;
    }
  }
  CloseHandle(in);
  if (!read) bytes.clear();
  return read;
}

void dropPendingSave(const std::string& path) { DeleteFileA(pendingSavePath(path).c_str()); }

bool completePendingSave(HANDLE file, const std::string& path, DWORD piece) {
  // Nothing pending counts as success, so only a save that exists and could not be carried over
  // answers false.
  if (GetFileAttributesA(pendingSavePath(path).c_str()) == INVALID_FILE_ATTRIBUTES) return true;
  std::vector<BYTE> bytes;
  if (!readPendingSave(path, bytes)) return false;
  if (!writeWholeFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), piece)) return false;
  // Dropped only after the target is written and flushed. On an earlier failure the pending save
  // stays, and a later call can write the whole content again.
  dropPendingSave(path);
  return true;
}
