// One queue file held open exclusively: the exclusive open is the queue's
// only lock. Records are read whole and written back whole by way of a
// pending save beside the file, so a failed or interrupted rewrite leaves
// the old records or the new ones; an open completes a rewrite that was
// interrupted before anything is read.
#pragma once

#include <string>
#include <vector>

#include "cmdqueue/cmdqueue.h"

class QueueFile {
 public:
  QueueFile() = default;
  ~QueueFile() { close(); }
  QueueFile(const QueueFile&) = delete;
  QueueFile& operator=(const QueueFile&) = delete;

  // Opens (or creates) the file for reading and writing, denying every other
  // opener, and completes an interrupted rewrite. One try; false while
  // another open holds it or an interrupted rewrite cannot be completed.
  bool open(const std::string& path);
  // open() with `tries` tries and one wait step after each failure.
  bool openWithTries(const std::string& path, int tries);
  bool isOpen() const { return m_handle != nullptr; }
  const std::string& path() const { return m_path; }
  void close();

  // The file's length in bytes.
  DWORD length() const;
  // Reads every whole record (a trailing partial record is ignored); false
  // on a short read, traced with the path.
  bool readAll(std::vector<KvEmailCommand>& records);
  // Replaces the file's records by `records`. False, with the file as it
  // was, when the new records could not be committed.
  bool rewrite(const std::vector<KvEmailCommand>& records);

 private:
  HANDLE m_handle = nullptr;
  std::string m_path;
};

// Reads one file whole with 100 tries and closes it; no records when it
// cannot be opened or read.
std::vector<KvEmailCommand> getQueueItems(const std::string& path);

// The paths built by initQueue.
struct QueuePaths {
  std::string dbDir;  // the database directory, ending in a backslash
  std::string q1;
  std::string q2;
};
const QueuePaths& queuePaths();

// Tests only: forget the paths so the next call builds them again.
void forgetQueuePaths();

// How many opens (or reads) an operation tries before it gives up.
constexpr int QUEUE_TRIES = 100;
// A file this long or longer takes no more records.
constexpr DWORD QUEUE_FULL_LENGTH = 65536;
// Largest single read or write.
constexpr DWORD QUEUE_IO_PIECE = 32000;
