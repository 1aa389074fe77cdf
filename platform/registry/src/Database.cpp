#include "Database.h"

#include <pthread.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "kernel/desktop.h"
#include "kernel/winerror.h"
#include "Schema.h"
#include "Session.h"
#include "FileTime.h"

namespace vlm::reg {

namespace {

// How long one statement waits for another process's write to finish.
constexpr int kBusyTimeoutMs = 10000;
constexpr int kWalRetryMs = 5;

Database* g_current = nullptr;
// The VELMORA_DESKTOP text the connection was opened under: while it stays
// the same, the desktop is the same and no path needs working out.
std::string g_desktopVariable;
bool g_variableSet = false;
std::string g_directory;
uint64_t g_generation = 0;
bool g_forked = false;

void markForked() { g_forked = true; }

// A process that ends closes its connection, which moves what it wrote from
// the write-ahead log into the database file (unless a call of another
// thread is still running: that one is left alone).
void closeAtExit() {
  std::unique_lock<std::recursive_mutex> lock(registryMutex(), std::try_to_lock);
  if (!lock.owns_lock() || !g_current || g_forked) return;
  delete g_current;
  g_current = nullptr;
}

bool sameDesktopVariable() {
  const char* v = ::getenv("VELMORA_DESKTOP");
  return v ? (g_variableSet && g_desktopVariable == v) : !g_variableSet;
}

}  // namespace

Database* Database::current(LONG& error) {
  static bool registered =
      (pthread_atfork(nullptr, nullptr, markForked), std::atexit(closeAtExit), true);
  (void)registered;
  if (g_current && !g_forked && sameDesktopVariable()) return g_current;
  if (g_current) {
    // After a fork the parent's connection is left untouched (closing it here
    // could disturb the parent's locks); it is only forgotten.
    if (!g_forked) delete g_current;
    g_current = nullptr;
  }
  g_forked = false;
  const char* variable = ::getenv("VELMORA_DESKTOP");
  g_variableSet = variable != nullptr;
  g_desktopVariable = variable ? variable : "";
  std::string directory = vlm::desktopDirectory();
  if (directory != g_directory) {
    g_directory = directory;
    ++g_generation;
  }
  std::unique_ptr<Database> db(new Database(directory, g_generation));
  error = db->open();
  if (error != ERROR_SUCCESS) return nullptr;
  g_current = db.release();
  return g_current;
}

Database::Database(std::string directory, uint64_t generation)
    : directory_(std::move(directory)), generation_(generation), keys_(directory_) {}

Database::~Database() {
  statements_.clear();
  // The newest values may live only in the write-ahead log until a size
  // threshold: move them into the file, so that a copy of registry.sqlite
  // alone has them.
  if (db_ && !sqlite3_db_readonly(db_, "main")) checkpoint();
  sqlite3_close(db_);
}

LONG Database::open() {
  std::error_code ec;
  std::filesystem::create_directories(directory_, ec);
  std::string file = directory_ + "/registry.sqlite";
  // A file the user may not write opens read-only: reads work, writes answer
  // ERROR_ACCESS_DENIED.
  int rc = sqlite3_open_v2(file.c_str(), &db_,
                           SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) return ERROR_CANTOPEN;
  sqlite3_busy_timeout(db_, kBusyTimeoutMs);
  try {
    if (!sqlite3_db_readonly(db_, "main")) {
      // Readers never wait for writers; a commit is safe against a crash of
      // the process, and RegFlushKey makes it durable on disk.
      setWalMode();
      execute("PRAGMA synchronous=NORMAL");
    }
    if (!ensureSchema(*this, fileTimeNow())) return ERROR_BADDB;
  } catch (const SqlError& e) {
    return resultOfSqlite(e.code);
  }
  return ERROR_SUCCESS;
}

Statement& Database::statement(const char* sql) {
  auto it = statements_.find(sql);
  if (it != statements_.end()) return *it->second;
  auto made = std::make_unique<Statement>(db_, sql);
  Statement& s = *made;
  statements_.emplace(sql, std::move(made));
  return s;
}

void Database::setWalMode() {
  // The mode is kept in the file, so only the first process ever switches it.
  // Switching needs the database to itself: when several processes open a new
  // registry at once, the switch answers busy at once (no busy wait applies
  // to it), so it is retried until the mode is set, here or elsewhere.
  for (int attempt = 0;; ++attempt) {
    int rc = sqlite3_exec(db_, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) return;
    if (!isBusy(rc) || attempt * kWalRetryMs >= kBusyTimeoutMs) throw SqlError{rc};
    std::this_thread::sleep_for(std::chrono::milliseconds(kWalRetryMs));
  }
}

void Database::execute(const char* sql) {
  int rc = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) throw SqlError{rc};
}

void Database::begin() { Query(statement("BEGIN IMMEDIATE")).run(); }

void Database::commit() { Query(statement("COMMIT")).run(); }

void Database::rollback() {
  keysDeleted_ = false;
  if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
}

void Database::checkpoint() {
  sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
}

bool isBusy(int code) {
  int primary = code & 0xff;
  return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

LONG resultOfSqlite(int code) {
  switch (code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return ERROR_CANTWRITE;
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_AUTH:
      return ERROR_ACCESS_DENIED;
    case SQLITE_NOMEM:
      return ERROR_OUTOFMEMORY;
    case SQLITE_FULL:
      return ERROR_DISK_FULL;
    case SQLITE_CORRUPT:
      return ERROR_REGISTRY_CORRUPT;
    case SQLITE_NOTADB:
      return ERROR_NOT_REGISTRY_FILE;
    case SQLITE_CANTOPEN:
      return ERROR_CANTOPEN;
    case SQLITE_TOOBIG:
      return ERROR_INVALID_PARAMETER;
    default:
      return ERROR_REGISTRY_IO_FAILED;
  }
}

}  // namespace vlm::reg
