/*
 * Wraps SQLite's prepared statements: compiling, binding, stepping and reading columns. A
 * Statement owns the compiled form, and a Query borrows it for one use and leaves it ready for the
 * next. Failures of preparing, binding and stepping are thrown as SqlError.
 */
#include "Statement.h"

namespace vlm::reg {

Statement::Statement(sqlite3* db, const char* sql) {
  // The persistent flag tells SQLite that the statement will be kept for long. Only the first
  // statement in `sql` is compiled, as the tail is not asked for.
  int rc = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt_, nullptr);
  if (rc != SQLITE_OK) throw SqlError{rc};
}

Statement::~Statement() { sqlite3_finalize(stmt_); }

Query::~Query() {
  // Reset repeats the error of a failed step, which step() has already thrown, so its result is
  // ignored. Bindings survive a reset and are cleared separately, or the statement would keep
  // pointers to the caller's text.
  sqlite3_reset(stmt_);
  sqlite3_clear_bindings(stmt_);
}

Query& Query::bind(int index, int64_t value) {
  int rc = sqlite3_bind_int64(stmt_, index, value);
  if (rc != SQLITE_OK) throw SqlError{rc};
  return *this;
}

Query& Query::bind(int index, std::string_view text) {
  int rc = sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
  if (rc != SQLITE_OK) throw SqlError{rc};
  return *this;
}

Query& Query::bindBlob(int index, std::string_view bytes) {
  // A zero-length blob still needs a non-null pointer to be a blob, not NULL.
  static const char kEmpty = 0;
  const char* p = bytes.empty() ? &kEmpty : bytes.data();
  int rc = sqlite3_bind_blob(stmt_, index, p, static_cast<int>(bytes.size()), SQLITE_STATIC);
  if (rc != SQLITE_OK) throw SqlError{rc};
  return *this;
}

bool Query::step() {
  int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  throw SqlError{rc};
}

void Query::run() {
  while (step()) {
  }
}

int64_t Query::integer(int column) const { return sqlite3_column_int64(stmt_, column); }

std::string_view Query::text(int column) const {
  // The text must be fetched before its length: fetching may convert the value, and the byte count
  // then refers to the converted form.
  const unsigned char* p = sqlite3_column_text(stmt_, column);
  int n = sqlite3_column_bytes(stmt_, column);
  return p ? std::string_view(reinterpret_cast<const char*>(p), static_cast<size_t>(n)) : std::string_view();
}

std::string_view Query::blob(int column) const {
  const void* p = sqlite3_column_blob(stmt_, column);
  int n = sqlite3_column_bytes(stmt_, column);
  // SQLite gives a null pointer for a zero-length blob as well as for NULL; both read as empty.
  return p ? std::string_view(static_cast<const char*>(p), static_cast<size_t>(n)) : std::string_view();
}

}  // namespace vlm::reg
