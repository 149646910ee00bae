#include "app/core/platform/box_store.h"

#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <stdexcept>

#include "app/core/platform/app_paths.h"
#include "app/core/services/app_logger.h"

namespace veltaro {

// The box's SQLite file. Used only on the store's worker thread.
class BoxFile {
 public:
  explicit BoxFile(std::string path) : path_(std::move(path)) {}
  ~BoxFile() { close(); }

  const std::string& path() const { return path_; }

  // Opens the file and reads every entry. A file that cannot be read is set aside and replaced
  // by an empty one; `setAside` then names where it went.
  std::map<std::string, nlohmann::json> open(std::string& setAside, int& skipped) {
    try {
      return openOnce(skipped);
    } catch (const CorruptFile&) {
      close();
      setAside = path_ + ".corrupt-" +
                 std::to_string(std::chrono::duration_cast<std::chrono::seconds>(
                                    std::chrono::system_clock::now().time_since_epoch())
                                    .count());
      if (std::rename(path_.c_str(), setAside.c_str()) != 0) {
        throw std::runtime_error("box file " + path_ + " is damaged and cannot be moved aside");
      }
      for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        std::remove((path_ + suffix).c_str());
      }
      skipped = 0;
      return openOnce(skipped);
    }
  }

  void put(const std::string& key, const std::string& value) {
    sqlite3_stmt* stmt = prepare("INSERT OR REPLACE INTO entries(key, value) VALUES(?1, ?2)");
    sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(stmt, 2, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    step(stmt);
  }
  void remove(const std::string& key) {
    sqlite3_stmt* stmt = prepare("DELETE FROM entries WHERE key = ?1");
    sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    step(stmt);
  }
  void clear() { exec("DELETE FROM entries"); }

 private:
  struct CorruptFile : std::runtime_error {
    using std::runtime_error::runtime_error;
  };

  std::map<std::string, nlohmann::json> openOnce(int& skipped) {
    if (sqlite3_open_v2(path_.c_str(), &db_,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
      const std::string message = db_ != nullptr ? sqlite3_errmsg(db_) : "out of memory";
      close();
      throw std::runtime_error("cannot open box file " + path_ + ": " + message);
    }
    sqlite3_busy_timeout(db_, 2000);
    checkReadable("PRAGMA quick_check");
    exec("PRAGMA journal_mode=WAL");
    exec("CREATE TABLE IF NOT EXISTS entries(key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL)");
    std::map<std::string, nlohmann::json> entries;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db_, "SELECT key, value FROM entries", -1, &stmt, nullptr) !=
        SQLITE_OK) {
      throw CorruptFile(sqlite3_errmsg(db_));
    }
    int rc;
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
      entries.emplace(key, std::move(parsed));
    }
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE) throw CorruptFile(sqlite3_errmsg(db_));
    return entries;
  }

  void checkReadable(const char* sql) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db_, sql, -1, &stmt, nullptr) != SQLITE_OK) {
      throw CorruptFile(sqlite3_errmsg(db_));
    }
    const int rc = sqlite3_step(stmt);
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    const bool ok = rc == SQLITE_ROW && text != nullptr && std::string(text) == "ok";
    sqlite3_finalize(stmt);
    if (!ok) throw CorruptFile("box file failed its integrity check");
  }

  sqlite3_stmt* prepare(const char* sql) {
    if (db_ == nullptr) throw std::runtime_error("box file is not open");
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db_, sql, -1, &stmt, nullptr) != SQLITE_OK) {
      throw std::runtime_error(std::string("box write failed: ") + sqlite3_errmsg(db_));
    }
    return stmt;
  }
  void step(sqlite3_stmt* stmt) {
    const int rc = sqlite3_step(stmt);
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE) {
      throw std::runtime_error(std::string("box write failed: ") + sqlite3_errmsg(db_));
    }
  }
  void exec(const char* sql) {
    if (db_ == nullptr) throw std::runtime_error("box file is not open");
    char* error = nullptr;
    const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &error);
    if (rc != SQLITE_OK) {
      const std::string message = error != nullptr ? error : sqlite3_errstr(rc);
      sqlite3_free(error);
      if (rc == SQLITE_CORRUPT || rc == SQLITE_NOTADB) throw CorruptFile(message);
      throw std::runtime_error("box file " + path_ + ": " + message);
    }
  }
  void close() {
    if (db_ != nullptr) sqlite3_close_v2(db_);
    db_ = nullptr;
  }

  std::string path_;
  sqlite3* db_ = nullptr;
};

bool isValidBoxName(const std::string& name) {
  if (name.empty() || name.size() > 64) return false;
  for (char c : name) {
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return false;
  }
  return true;
}

// --- Box --------------------------------------------------------------------------------------

std::optional<nlohmann::json> Box::get(const std::string& key) const {
  auto it = entries_.find(key);
  if (it == entries_.end()) return std::nullopt;
  return it->second;
}

std::vector<std::string> Box::keys() const {
  std::vector<std::string> out;
  out.reserve(entries_.size());
  for (const auto& [k, v] : entries_) out.push_back(k);
  return out;
}

void Box::write(std::function<void(BoxFile&)> op, BoxWriteDone done) {
  worker_->run(
      LifetimeToken::always(), [file = file_, op = std::move(op)] { op(*file); },
      [done = std::move(done), name = name_](Outcome<void> result) {
        if (!result.ok()) {
          AppLogger::e("BoxStore: write to " + name + " failed", result.error());
        }
        if (done) done(std::move(result));
      });
}

void Box::put(const std::string& key, nlohmann::json value, BoxWriteDone done) {
  entries_[key] = value;
  write([key, value = std::move(value)](BoxFile& f) { f.put(key, value.dump()); }, std::move(done));
}

void Box::remove(const std::string& key, BoxWriteDone done) {
  entries_.erase(key);
  write([key](BoxFile& f) { f.remove(key); }, std::move(done));
}

void Box::clear(BoxWriteDone done) {
  entries_.clear();
  write([](BoxFile& f) { f.clear(); }, std::move(done));
}

// --- BoxStore ---------------------------------------------------------------------------------

BoxStore& BoxStore::instance() {
  static BoxStore store(appSupportDirectory() + "/boxes");
  return store;
}

BoxStore::BoxStore(std::string directory) : directory_(std::move(directory)) {}

BoxStore::~BoxStore() {
  lifetime_.end();
}

void BoxStore::openBox(const std::string& name,
                       std::function<void(Outcome<std::shared_ptr<Box>>)> done) {
  if (auto it = boxes_.find(name); it != boxes_.end()) {
    postToMainLoop([box = it->second, done = std::move(done)] {
      done(Outcome<std::shared_ptr<Box>>::success(box));
    });
    return;
  }
  if (!isValidBoxName(name)) {
    postToMainLoop([done = std::move(done), name] {
      done(Outcome<std::shared_ptr<Box>>::failure(
          std::make_exception_ptr(std::invalid_argument("invalid box name: " + name))));
    });
    return;
  }
  struct Opened {
    std::shared_ptr<BoxFile> file;
    std::map<std::string, nlohmann::json> entries;
    std::string setAside;
    int skipped = 0;
  };
  const std::string path = directory_ + "/" + name + ".box.sqlite";
  worker_.run(
      LifetimeToken::always(),
      [dir = directory_, path] {
        if (!ensureDirectory(dir)) throw std::runtime_error("cannot create folder " + dir);
        Opened opened;
        opened.file = std::make_shared<BoxFile>(path);
        opened.entries = opened.file->open(opened.setAside, opened.skipped);
        return opened;
      },
      [this, alive = lifetime_.token(), name, done = std::move(done)](Outcome<Opened> result) {
        if (!result.ok()) {
          done(Outcome<std::shared_ptr<Box>>::failure(result.error()));
          return;
        }
        Opened& opened = result.value();
        if (!opened.setAside.empty()) {
          AppLogger::w("BoxStore: box " + name + " could not be read; moved aside to " +
                       opened.setAside + " and started empty");
        }
        if (opened.skipped > 0) {
          AppLogger::w("BoxStore: box " + name + " had " + std::to_string(opened.skipped) +
                       " unreadable entries; they were dropped");
        }
        if (!alive.alive()) {
          done(Outcome<std::shared_ptr<Box>>::failure(
              std::make_exception_ptr(std::runtime_error("box store closed"))));
          return;
        }
        auto& slot = boxes_[name];
        if (!slot) {  // two opens of one box at once: the first one wins
          slot = std::shared_ptr<Box>(
              new Box(name, std::move(opened.file), &worker_, std::move(opened.entries)));
        }
        done(Outcome<std::shared_ptr<Box>>::success(slot));
      });
}

std::shared_ptr<Box> BoxStore::box(const std::string& name) const {
  auto it = boxes_.find(name);
  return it == boxes_.end() ? nullptr : it->second;
}

void BoxStore::flush() {
  worker_.drain();
}

}  // namespace veltaro
