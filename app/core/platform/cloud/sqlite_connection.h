#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace veltaro {

// A thin owner of one SQLite connection for the embedded cloud store. Values always go in as
// bound parameters. Errors are reported as `SqliteError` exceptions, caught at the edge of each
// store operation.
class SqliteError : public std::exception {
 public:
  // `code`: SQLite's extended result code, 0 when none applies.
  explicit SqliteError(std::string message, int code = 0)
      : message_(std::move(message)), code_(code) {}
  const char* what() const noexcept override { return message_.c_str(); }
  int code() const { return code_; }
  // The file is not a readable database (damaged, or not a database at all); other failures
  // (a full or read-only disk, a lock) say nothing about the file.
  bool isCorruptFile() const;
  // The disk (or the database's size limit) has no room for the write.
  bool isDiskFull() const;

 private:
  std::string message_;
  int code_ = 0;
};

class SqliteStatement {
 public:
  SqliteStatement(sqlite3* db, std::string_view sql);
  ~SqliteStatement();
  SqliteStatement(const SqliteStatement&) = delete;
  SqliteStatement& operator=(const SqliteStatement&) = delete;

  SqliteStatement& bind(int index, std::string_view text);
  SqliteStatement& bind(int index, std::int64_t value);
  SqliteStatement& bindNull(int index);
  // Runs one step; true while a row is available.
  bool step();
  std::string text(int column) const;
  std::int64_t integer(int column) const;
  bool isNull(int column) const;

 private:
  sqlite3* db_;
  sqlite3_stmt* stmt_ = nullptr;
};

class SqliteConnection {
 public:
  // Opens (creating when missing) the database file; waits up to `busyTimeoutMs` for another
  // connection's write lock.
  explicit SqliteConnection(const std::string& file, int busyTimeoutMs = 10000);
  ~SqliteConnection();
  SqliteConnection(const SqliteConnection&) = delete;
  SqliteConnection& operator=(const SqliteConnection&) = delete;

  void exec(std::string_view sql);
  sqlite3* handle() const { return db_; }
  // Rows changed by the last statement.
  int changes() const;

 private:
  sqlite3* db_ = nullptr;
};

// An immediate (write-locking) transaction, rolled back unless committed.
class SqliteTransaction {
 public:
  explicit SqliteTransaction(SqliteConnection& db);
  ~SqliteTransaction();
  void commit();

 private:
  SqliteConnection& db_;
  bool done_ = false;
};

}  // namespace veltaro
