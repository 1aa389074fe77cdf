// Opening, reading and rewriting one queue file.
#include "QueueFile.h"

#include <cstring>

#include "kernel/winbase.h"
#include "support/xecommon.h"

// Holds a queue file open with sharing denied while its records are read into memory or its tail
// is rewritten. The file is a plain run of KvEmailCommand structures, so byte offsets are record
// indexes times the structure size. A null m_handle means closed, and a failed open leaves it so.
bool QueueFile::open(const std::string& path) {
  close();
  // OPEN_ALWAYS: an existing file is opened, a missing one created, either way
  // denying every other reader and writer.
  HANDLE h = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  m_handle = h;
  m_path = path;
  return true;
}

// Waits after every failed try, the last one included; with tries of 0 or less nothing is opened
// and the result is false.
bool QueueFile::openWithTries(const std::string& path, int tries) {
  for (int i = 0; i < tries; ++i) {
    if (open(path)) return true;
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

// An empty or unopened file counts as success with no records; false means a read failed or came
// up short, and records is then empty.
bool QueueFile::readAll(std::vector<KvEmailCommand>& records) {
  records.clear();
  DWORD size = length();
  if (size == 0 || size == INVALID_FILE_SIZE) return true;
  std::vector<char> buffer(size);
  SetFilePointer(m_handle, 0, nullptr, FILE_BEGIN);
  for (DWORD done = 0; done < size;) {
    DWORD want = size - done < QUEUE_IO_PIECE ? size - done : QUEUE_IO_PIECE;
    DWORD got = 0;
    if (!ReadFile(m_handle, buffer.data() + done, want, &got, nullptr) || got != want) {
      writeDebugLog(DBG_ERROR, "cmdqueue:getQueue(%s), FAILED reading\r\n", m_path.c_str());
      return false;
    }
    done += got;
  }
  // The division drops an incomplete record at the end: a file of two and a half records yields 2.
  records.resize(size / sizeof(KvEmailCommand));
  if (!records.empty())
    memcpy(records.data(), buffer.data(), records.size() * sizeof(KvEmailCommand));
  return true;
}

// Records before `from` are not rewritten, so they must already match the file. With 5 records and
// from = 3, records 3 and 4 are written and the file is cut after the fifth; with from = 5 only
// the cut happens.
void QueueFile::writeFrom(const std::vector<KvEmailCommand>& records, size_t from) {
  const char* bytes = reinterpret_cast<const char*>(records.data());
  DWORD start = static_cast<DWORD>(from * sizeof(KvEmailCommand));
  DWORD end = static_cast<DWORD>(records.size() * sizeof(KvEmailCommand));
  SetFilePointer(m_handle, static_cast<LONG>(start), nullptr, FILE_BEGIN);
  for (DWORD done = start; done < end;) {
    DWORD want = end - done < QUEUE_IO_PIECE ? end - done : QUEUE_IO_PIECE;
    DWORD wrote = 0;
    if (!WriteFile(m_handle, bytes + done, want, &wrote, nullptr) || wrote == 0) break;
    done += wrote;
  }
  // The cut fixes the length whatever the writes did.
  SetFilePointer(m_handle, static_cast<LONG>(end), nullptr, FILE_BEGIN);
  SetEndOfFile(m_handle);
}

// A queue that could not be opened or read looks the same to the caller as an empty one.
std::vector<KvEmailCommand> getQueueItems(const std::string& path) {
  std::vector<KvEmailCommand> records;
  QueueFile file;
  if (file.openWithTries(path, QUEUE_TRIES) && !file.readAll(records)) records.clear();
  writeDebugLog(DBG_TRACE2, "cmdqueue:getQueueItems(%s), size=%d\r\n", path.c_str(),
                static_cast<int>(records.size()));
  return records;
}
