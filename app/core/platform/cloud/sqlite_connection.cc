/*
 * Wraps SQLite handles in owners that release them, and turns failing result codes into
 * SqliteError. Statements are prepared on a connection's handle, then bound, stepped and read by
 * column; a transaction brackets such work between BEGIN IMMEDIATE and COMMIT or ROLLBACK.
 * Statements must be destroyed before their connection, because sqlite3_close refuses to close
 * while one is unfinalized. Connections open without SQLite's own mutex, so two threads must not
 * use one at the same time.
 */
#include "app/core/platform/cloud/sqlite_connection.h"

#include <sqlite3.h>

namespace veltaro {

namespace {
[[noreturn]] void fail(sqlite3* db, std::string_view what) {
  throw SqliteError(std::string(what) + ": " + (db ? sqlite3_errmsg(db) : "no database"),
                    db ? sqlite3_extended_errcode(db) : 0);
}
}  // namespace

// The low byte of an extended code is the primary code: SQLITE_CORRUPT_VTAB is 267, and 267 & 0xff
// is 11, SQLITE_CORRUPT.
bool SqliteError::isCorruptFile() const {
  return (code_ & 0xff) == SQLITE_CORRUPT || (code_ & 0xff) == SQLITE_NOTADB;
}

bool SqliteError::isDiskFull() const {
  return (code_ & 0xff) == SQLITE_FULL;
}

SqliteStatement::SqliteStatement(sqlite3* db, std::string_view sql) : db_(db) {
  if (sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &stmt_, nullptr) !=
      SQLITE_OK) {
    fail(db, "prepare");
  }
}

SqliteStatement::~SqliteStatement() {
  sqlite3_finalize(stmt_);
}

// SQLITE_TRANSIENT makes SQLite copy the text, so the view may die after this call. Parameter
// indexes start at 1, column indexes at 0.
SqliteStatement& SqliteStatement::bind(int index, std::string_view text) {
  if (sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()),
                        SQLITE_TRANSIENT) != SQLITE_OK) {
    fail(db_, "bind");
  }
  return *this;
}

SqliteStatement& SqliteStatement::bind(int index, std::int64_t value) {
  if (sqlite3_bind_int64(stmt_, index, value) != SQLITE_OK) fail(db_, "bind");
  return *this;
}

SqliteStatement& SqliteStatement::bindNull(int index) {
  if (sqlite3_bind_null(stmt_, index) != SQLITE_OK) fail(db_, "bind");
  return *this;
}

bool SqliteStatement::step() {
  int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  fail(db_, "step");
}

std::string SqliteStatement::text(int column) const {
  // The text is fetched before its byte count, so the count is that of the UTF-8 form. NULL gives
  // an empty string; isNull tells the two apart.
  auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
  return p ? std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column)))
           : std::string();
}

std::int64_t SqliteStatement::integer(int column) const {
  return sqlite3_column_int64(stmt_, column);
}

bool SqliteStatement::isNull(int column) const {
  return sqlite3_column_type(stmt_, column) == SQLITE_NULL;
}

SqliteConnection::SqliteConnection(const std::string& file, int busyTimeoutMs) {
  int rc =
      sqlite3_open_v2(file.c_str(), &db_,
                      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    // A failed open can still leave a handle, which holds the message and must be closed, so the
    // message is copied first.
    std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
    sqlite3_close(db_);
    db_ = nullptr;
    throw SqliteError("open: " + message, rc);
  }
  sqlite3_busy_timeout(db_, busyTimeoutMs);
  // A constructor that throws gets no destructor call, so the handle is closed here.
  try {
    exec("PRAGMA journal_mode=WAL");
    exec("PRAGMA synchronous=NORMAL");
    exec("PRAGMA foreign_keys=ON");
  } catch (const SqliteError&) {
    sqlite3_close(db_);
    db_ = nullptr;
    throw;
  }
}

SqliteConnection::~SqliteConnection() {
  sqlite3_close(db_);
}

void SqliteConnection::exec(std::string_view sql) {
  std::string text(sql);
  char* error = nullptr;
  const int rc = sqlite3_exec(db_, text.c_str(), nullptr, nullptr, &error);
  if (rc != SQLITE_OK) {
    std::string message = error ? error : sqlite3_errmsg(db_);
    sqlite3_free(error);
    throw SqliteError("exec: " + message, sqlite3_extended_errcode(db_));
  }
}

int SqliteConnection::changes() const {
  return sqlite3_changes(db_);
}

SqliteTransaction::SqliteTransaction(SqliteConnection& db) : db_(db) {
  db_.exec("BEGIN IMMEDIATE");
}

SqliteTransaction::~SqliteTransaction() {
  if (!done_) {
    try {
      db_.exec("ROLLBACK");
    } catch (const SqliteError&) {
    }
  }
}

void SqliteTransaction::commit() {
  db_.exec("COMMIT");
  // Reached only when COMMIT succeeded; if it threw, the destructor still tries a ROLLBACK.
  done_ = true;
}

}  // namespace veltaro
