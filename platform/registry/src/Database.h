// The process's connection to the desktop's registry database.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "kernel/windef.h"
#include "KeyCache.h"
#include "Statement.h"

namespace vlm::reg {

class Database {
 public:
  // The connection for the current desktop (VELMORA_DESKTOP): opened on first
  // use, and opened anew after the desktop changed or the process forked (a
  // connection never crosses a fork). On failure answers nullptr and the
  // result code.
  static Database* current(LONG& error);

  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  // Counts desktop changes: handles opened under another desktop are void.
  uint64_t desktopGeneration() const { return generation_; }

  // The statement for this SQL text, prepared on first use. The text must be
  // a string literal: statements are kept by its address.
  Statement& statement(const char* sql);

  // Runs `body` (answering a result code) inside a write transaction and
  // commits when it answers ERROR_SUCCESS, else rolls back. A writer that
  // finds the database busy waits (busy timeout) and, past that, starts over a
  // few times, so concurrent writers in several processes lose nothing.
  // Inside a write already (a transaction of several calls), `body` runs in a
  // savepoint of it: what it changes is undone alone when it fails, and kept
  // or undone with the whole transaction otherwise.
  template <class Body>
  LONG write(Body&& body);

  // Runs SQL that answers no rows and is not worth keeping prepared.
  void execute(const char* sql);
  // Puts the file into write-ahead-log mode, waiting out other openers.
  void setWalMode();

  // Moves committed changes from the write-ahead log into the database file.
  void checkpoint();

  // The ids of keys found before (see KeyCache).
  KeyCache& keyCache() { return keys_; }
  // True while a write transaction is open: what it has made may yet be
  // undone, so no key id found meanwhile is kept.
  bool inWrite() const { return depth_ > 0; }
  // A key is being deleted in the write transaction: the ids kept go now,
  // and the other processes of the desktop are told once it is committed.
  void keyDeleted() {
    keys_.forget();
    keysDeleted_ = true;
  }

 private:
  Database(std::string directory, uint64_t generation);
  LONG open();
  void begin();
  void commit();
  void rollback();
  template <class Body>
  LONG writeNested(Body&& body);

  // Counts the writes running: the outermost one is the transaction.
  class Inside {
   public:
    explicit Inside(int& depth) : depth_(depth) { ++depth_; }
    ~Inside() { --depth_; }
    Inside(const Inside&) = delete;
    Inside& operator=(const Inside&) = delete;

   private:
    int& depth_;
  };

  std::string directory_;
  uint64_t generation_;
  sqlite3* db_ = nullptr;
  int depth_ = 0;
  std::unordered_map<const char*, std::unique_ptr<Statement>> statements_;
  KeyCache keys_;
  bool keysDeleted_ = false;
};

// The result code for a failure of SQLite.
LONG resultOfSqlite(int code);

// True for the failures a writer waits out and retries.
bool isBusy(int code);

template <class Body>
LONG Database::writeNested(Body&& body) {
  execute("SAVEPOINT call");
  LONG result = 0;
  try {
    Inside inside(depth_);
    result = body();
  } catch (...) {
    sqlite3_exec(db_, "ROLLBACK TO call; RELEASE call", nullptr, nullptr, nullptr);
    throw;
  }
  execute(result == 0 ? "RELEASE call" : "ROLLBACK TO call; RELEASE call");
  return result;
}

template <class Body>
LONG Database::write(Body&& body) {
  if (depth_ > 0) return writeNested(body);
  constexpr int kAttempts = 4;
  for (int attempt = 1;; ++attempt) {
    try {
      begin();
      LONG result;
      {
        Inside inside(depth_);
        result = body();
      }
      if (result == 0) {
        commit();
        if (keysDeleted_) keys_.announceDeletion();
      } else {
        rollback();
      }
      keysDeleted_ = false;
      return result;
    } catch (const SqlError& e) {
      rollback();
      if (!isBusy(e.code) || attempt == kAttempts) throw;
    } catch (...) {
      rollback();
      throw;
    }
  }
}

}  // namespace vlm::reg
