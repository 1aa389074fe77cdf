// Opening, reading and rewriting one queue file.
#include "QueueFile.h"

#include <cstring>

#include "kernel/winbase.h"
#include "support/xecommon.h"
#include "support/xependingsave.h"

// Holds one queue file under an exclusive handle while its records are read and replaced as a
// whole. An open first completes any rewrite that was interrupted, so readers meet only finished
// contents. A rewrite commits the new records to a pending save before it touches the file itself,
// and relies on that next open if the copy breaks off.
bool QueueFile::open(const std::string& path) {
  // A handle still held on the same path would make the exclusive open below fail.
  close();
  // OPEN_ALWAYS: an existing file is opened, a missing one created, either way
  // denying every other reader and writer.
  HANDLE h = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  if (!completePendingSave(h, path, QUEUE_IO_PIECE)) {
    writeDebugLog(DBG_ERROR, "cmdqueue: cannot complete the interrupted rewrite of %s\r\n", path.c_str());
    CloseHandle(h);
    return false;
  }
  m_handle = h;
  m_path = path;
  return true;
}

bool QueueFile::openWithTries(const std::string& path, int tries) {
  for (int i = 0; i < tries; ++i) {
    if (open(path)) return true;
    // Also waits after the last failed try.
    waitStep();
  }
  return false;
}

void QueueFile::close() {
  if (m_handle) CloseHandle(m_handle);
  m_handle = nullptr;
}

DWORD QueueFile::length() const {
  return m_handle ? GetFileSize(m_handle, nullptr) : 0;
}

bool QueueFile::readAll(std::vector<KvEmailCommand>& records) {
  records.clear();
  DWORD size = length();
  if (size == 0 || size == INVALID_FILE_SIZE) return true;
  std::vector<char> buffer(size);
  SetFilePointer(m_handle, 0, nullptr, FILE_BEGIN);
  for (DWORD done = 0; done < size;) {
    // For example, 1300 bytes with a piece of 512 are read as 512, 512 and 276; a short read
    // counts as a failure.
    DWORD want = size - done < QUEUE_IO_PIECE ? size - done : QUEUE_IO_PIECE;
    DWORD got = 0;
    if (!ReadFile(m_handle, buffer.data() + done, want, &got, nullptr) || got != want) {
      writeDebugLog(DBG_ERROR, "cmdqueue:getQueue(%s), FAILED reading\r\n", m_path.c_str());
      return false;
    }
    done += got;
  }
  // Bytes after the last whole record are dropped: 1300 bytes give two records. Until here the
  // list stays empty, so a failed read hands out no partial records.
  records.resize(size / sizeof(KvEmailCommand));
  if (!records.empty())
    memcpy(records.data(), buffer.data(), records.size() * sizeof(KvEmailCommand));
  return true;
}

bool QueueFile::rewrite(const std::vector<KvEmailCommand>& records) {
  DWORD length = static_cast<DWORD>(records.size() * sizeof(KvEmailCommand));
  if (!commitPendingSave(m_path, records.data(), length)) {
    writeDebugLog(DBG_ERROR, "cmdqueue: FAILED writing %s (%lu)\r\n", m_path.c_str(),
                  static_cast<unsigned long>(GetLastError()));
    return false;
  }
  // The new records are committed; a copy in place that fails stays pending
  // and the next open completes it.
  if (writeWholeFile(m_handle, records.data(), length, QUEUE_IO_PIECE)) dropPendingSave(m_path);
  return true;
}

std::vector<KvEmailCommand> getQueueItems(const std::string& path) {
  std::vector<KvEmailCommand> records;
  QueueFile file;
  // A file that stays locked or cannot be read yields an empty list, the same as an empty queue.
  if (file.openWithTries(path, QUEUE_TRIES) && !file.readAll(records)) records.clear();
  writeDebugLog(DBG_TRACE2, "cmdqueue:getQueueItems(%s), size=%d\r\n", path.c_str(),
                static_cast<int>(records.size()));
  return records;
}
