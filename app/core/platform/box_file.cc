#include "app/core/platform/box_file.h"

#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <fstream>

namespace veltaro {

namespace {

// A file that SQLite opens but that is no valid box (damaged, not a database, other tables).
struct CorruptFile : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The failures that say nothing about the file: the disk (full, read-only, I/O), the rights to
// it, a lock held elsewhere, memory. Anything else while reading means the file is no valid box.
bool isRefusal(int rc) {
  switch (rc & 0xff) {
    case SQLITE_FULL:
    case SQLITE_READONLY:
    case SQLITE_CANTOPEN:
    case SQLITE_IOERR:
    case SQLITE_PERM:
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_NOMEM:
    case SQLITE_AUTH:
    case SQLITE_INTERRUPT:
    case SQLITE_NOLFS:
    case SQLITE_PROTOCOL:
      return true;
    default:
      return false;
  }
}

[[noreturn]] void failWith(int rc, const std::string& message) {
  if (!isRefusal(rc)) throw CorruptFile(message);
  throw BoxCannotWrite(message);
}

// SQLite opens a file whose header names a write version it does not know (byte 18) read-only,
// whatever the disk allows. This store only ever writes versions 1 and 2, so such a header is
// damage, not a refusing disk.
bool headerForbidsWrites(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  char header[20] = {};
  if (!in.read(header, sizeof header)) return false;
  return static_cast<unsigned char>(header[18]) > 2;
}

std::string secondsNow() {
  return std::to_string(std::chrono::duration_cast<std::chrono::seconds>(
                            std::chrono::system_clock::now().time_since_epoch())
                            .count());
}

// `path` as the file part of an SQLite URI.
std::string uriPath(const std::string& path) {
  std::string out;
  for (char c : path) {
    if (c == '%' || c == '?' || c == '#') {
      static constexpr char kHex[] = "0123456789abcdef";
      out += '%';
      out += kHex[(static_cast<unsigned char>(c) >> 4) & 0xf];
      out += kHex[static_cast<unsigned char>(c) & 0xf];
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

BoxFile::Opened BoxFile::open(bool folderWritable, const std::string& folderProblem) {
  Opened out;
  if (!folderWritable) {
    out.cannotWrite = folderProblem;
    out.entries = readOnly(out.skipped);
    return out;
  }
  try {
    out.entries = openWritable(out.skipped);
    return out;
  } catch (const BoxCannotWrite& e) {
    close();
    out.cannotWrite = e.what();
    out.skipped = 0;
    out.entries = readOnly(out.skipped);
    return out;
  } catch (const CorruptFile&) {
    close();
  }
  const std::string aside = path_ + ".corrupt-" + secondsNow();
  if (std::rename(path_.c_str(), aside.c_str()) != 0) {
    out.cannotWrite = "the damaged box file " + path_ + " cannot be moved aside";
    return out;
  }
  out.setAside = aside;
  for (const char* suffix : {"-wal", "-shm", "-journal"}) {
    std::remove((path_ + suffix).c_str());
  }
  out.skipped = 0;
  try {
    out.entries = openWritable(out.skipped);
  } catch (const BoxCannotWrite& e) {
    close();
    out.cannotWrite = e.what();
  }
  return out;
}

void BoxFile::put(const std::string& key, const std::string& value) {
  if (db_ == nullptr) return;
  sqlite3_stmt* stmt = prepare("INSERT OR REPLACE INTO entries(key, value) VALUES(?1, ?2)");
  sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
  sqlite3_bind_text(stmt, 2, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
  step(stmt);
}

void BoxFile::remove(const std::string& key) {
  if (db_ == nullptr) return;
  sqlite3_stmt* stmt = prepare("DELETE FROM entries WHERE key = ?1");
  sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
  step(stmt);
}

void BoxFile::clear() {
  if (db_ == nullptr) return;
  step(prepare("DELETE FROM entries"));
}

std::map<std::string, nlohmann::json> BoxFile::openWritable(int& skipped) {
  const int rc = sqlite3_open_v2(
      path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, vfs());
  if (rc != SQLITE_OK) {
    const std::string message = db_ != nullptr ? sqlite3_errmsg(db_) : "out of memory";
    close();
    failWith(rc, "cannot open box file " + path_ + ": " + message);
  }
  sqlite3_busy_timeout(db_, 2000);
  // Every entry is read once, here; after that the file is only written, so a page cache larger
  // than a write's pages keeps nothing worth keeping.
  sqlite3_exec(db_, "PRAGMA cache_size=-256", nullptr, nullptr, nullptr);
  checkReadable();
  if (sqlite3_db_readonly(db_, "main") == 1) {
    if (headerForbidsWrites(path_))
      throw CorruptFile("box file " + path_ + " has a header this app cannot write");
    throw BoxCannotWrite("box file " + path_ + " is read-only");
  }
  exec("PRAGMA journal_mode=WAL");
  exec("CREATE TABLE IF NOT EXISTS entries(key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL)");
  auto entries = readEntries(skipped);
  sqlite3_db_release_memory(db_);  // the pages the check and the read brought in
  return entries;
}

// The entries of a file the disk will not let us write, or none: it is opened read-only, and
// when even that needs a write (a WAL file without its index), as an unchanging file.
std::map<std::string, nlohmann::json> BoxFile::readOnly(int& skipped) {
  for (const std::string& name : {path_, "file:" + uriPath(path_) + "?immutable=1"}) {
    const int flags =
        SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX | (name == path_ ? 0 : SQLITE_OPEN_URI);
    int count = 0;
    try {
      if (sqlite3_open_v2(name.c_str(), &db_, flags, vfs()) != SQLITE_OK) {
        close();
        continue;
      }
      auto entries = readEntries(count);
      close();
      skipped = count;
      return entries;
    } catch (const std::exception&) {
      close();
    }
  }
  return {};
}

std::map<std::string, nlohmann::json> BoxFile::readEntries(int& skipped) {
  std::map<std::string, nlohmann::json> entries;
  sqlite3_stmt* stmt = nullptr;
  int rc =
      sqlite3_prepare_v2(db_, "SELECT key, value FROM entries ORDER BY rowid", -1, &stmt, nullptr);
  if (rc != SQLITE_OK) failWith(sqlite3_extended_errcode(db_), sqlite3_errmsg(db_));
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    const auto* value = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
    if (key == nullptr || value == nullptr) {
      ++skipped;
      continue;
    }
    nlohmann::json parsed = nlohmann::json::parse(value, nullptr, /*allow_exceptions=*/false);
    if (parsed.is_discarded()) {
      ++skipped;  // one damaged value loses that entry only
      continue;
    }
    entries[key] = std::move(parsed);  // a later row of one key wins
  }
  sqlite3_finalize(stmt);
  if (rc != SQLITE_DONE) failWith(rc, sqlite3_errmsg(db_));
  return entries;
}

// A failed read says whether the file is damaged or only out of reach; a check that runs and
// finds damage is damage. The full check also compares the key index with the entries, which a
// put relies on. Some damaged files make SQLite report memory running out while it reads their
// schema: a shortage that comes back on a second try is the file, not the machine.
void BoxFile::checkReadable() {
  for (int attempt = 0;; ++attempt) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db_, "PRAGMA integrity_check(1)", -1, &stmt, nullptr);
    std::string text;
    if (rc == SQLITE_OK) {
      rc = sqlite3_step(stmt);
      const auto* row = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
      if (rc == SQLITE_ROW && row != nullptr) text = row;
    }
    const int code = rc == SQLITE_ROW ? SQLITE_OK : sqlite3_extended_errcode(db_);
    const std::string message = sqlite3_errmsg(db_);
    sqlite3_finalize(stmt);
    if (code == SQLITE_OK) {
      if (text != "ok") throw CorruptFile("box file failed its integrity check");
      return;
    }
    if ((code & 0xff) == SQLITE_NOMEM && attempt == 0) continue;
    if ((code & 0xff) == SQLITE_NOMEM) throw CorruptFile("box file cannot be read: " + message);
    failWith(code, message);
  }
}

sqlite3_stmt* BoxFile::prepare(const char* sql) {
  sqlite3_stmt* stmt = nullptr;
  const int rc = sqlite3_prepare_v2(db_, sql, -1, &stmt, nullptr);
  if (rc != SQLITE_OK) fail(sqlite3_extended_errcode(db_), sqlite3_errmsg(db_));
  return stmt;
}

void BoxFile::step(sqlite3_stmt* stmt) {
  const int rc = sqlite3_step(stmt);
  sqlite3_finalize(stmt);
  if (rc != SQLITE_DONE) fail(rc, sqlite3_errmsg(db_));
  sqlite3_db_release_memory(db_);  // the next write reads the few pages it needs again
}

// A write that failed: damage is reported as before; a refusing disk stops the writes.
void BoxFile::fail(int rc, const std::string& message) {
  const std::string text = "box write failed: " + message;
  if (!isRefusal(rc)) throw std::runtime_error(text);
  close();
  throw BoxCannotWrite(text);
}

void BoxFile::exec(const char* sql) {
  char* error = nullptr;
  const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &error);
  if (rc != SQLITE_OK) {
    const std::string message = error != nullptr ? error : sqlite3_errstr(rc);
    sqlite3_free(error);
    failWith(rc, "box file " + path_ + ": " + message);
  }
}

void BoxFile::close() {
  if (db_ != nullptr) sqlite3_close_v2(db_);
  db_ = nullptr;
}

}  // namespace veltaro
