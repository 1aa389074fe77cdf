// Prepared statements and their use. A statement is prepared once per
// connection and kept; each use binds, steps and resets it, so no read stays
// open longer than the call that made it.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <string_view>

namespace vlm::reg {

// A failure of SQLite. Registry functions turn it into their result code at
// their boundary (see resultOfSqlite).
struct SqlError {
  int code;
};

class Statement {
 public:
  Statement(sqlite3* db, const char* sql);
  ~Statement();
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  sqlite3_stmt* handle() const { return stmt_; }

 private:
  sqlite3_stmt* stmt_ = nullptr;
};

// One use of a statement. Bound text and blobs are not copied: they must live
// as long as the Query. Leaving the scope resets the statement.
class Query {
 public:
  explicit Query(Statement& statement) : stmt_(statement.handle()) {}
  ~Query();
  Query(const Query&) = delete;
  Query& operator=(const Query&) = delete;

  Query& bind(int index, int64_t value);
  Query& bind(int index, std::string_view text);
  Query& bindBlob(int index, std::string_view bytes);

  // True while there is a row; false at the end.
  bool step();
  // Runs a statement that answers no rows.
  void run();

  int64_t integer(int column) const;
  // Valid until the next step or the end of the Query.
  std::string_view text(int column) const;
  std::string_view blob(int column) const;

 private:
  sqlite3_stmt* stmt_;
};

}  // namespace vlm::reg
