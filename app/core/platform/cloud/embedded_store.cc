#include "app/core/platform/cloud/embedded_store.h"

#include <sqlite3.h>

#include <chrono>
#include <cstdio>

namespace veltaro {

EmbeddedStore::EmbeddedStore(std::string databaseFile) : queue_(std::make_shared<Queue>()) {
  queue_->file = std::move(databaseFile);
  thread_ = std::thread([queue = queue_] { run(queue); });
}

EmbeddedStore::~EmbeddedStore() {
  {
    std::lock_guard lock(queue_->mutex);
    queue_->stopping = true;
  }
  queue_->wake.notify_one();
  if (thread_.get_id() == std::this_thread::get_id()) {
    thread_.detach();
  } else {
    thread_.join();
  }
}

void EmbeddedStore::post(Job job) {
  {
    std::lock_guard lock(queue_->mutex);
    queue_->jobs.push_back(std::move(job));
  }
  queue_->wake.notify_one();
}

void EmbeddedStore::createSchema(SqliteConnection& db) {
  db.exec(R"sql(
    CREATE TABLE IF NOT EXISTS documents(
      path TEXT PRIMARY KEY, parent TEXT NOT NULL, data TEXT NOT NULL,
      create_time INTEGER NOT NULL, update_time INTEGER NOT NULL);
    CREATE INDEX IF NOT EXISTS documents_parent ON documents(parent);
    CREATE TABLE IF NOT EXISTS accounts(
      uid TEXT PRIMARY KEY, email TEXT NOT NULL, email_key TEXT NOT NULL UNIQUE,
      password_hash TEXT NOT NULL, display_name TEXT NOT NULL DEFAULT '',
      photo_url TEXT NOT NULL DEFAULT '', email_verified INTEGER NOT NULL DEFAULT 0,
      claims TEXT NOT NULL DEFAULT '{}', created_at INTEGER NOT NULL,
      last_sign_in_at INTEGER NOT NULL DEFAULT 0, disabled INTEGER NOT NULL DEFAULT 0);
    CREATE TABLE IF NOT EXISTS sessions(
      token_hash TEXT PRIMARY KEY, uid TEXT NOT NULL, created_at INTEGER NOT NULL);
    CREATE INDEX IF NOT EXISTS sessions_uid ON sessions(uid);
    CREATE TABLE IF NOT EXISTS action_codes(
      code_hash TEXT PRIMARY KEY, uid TEXT NOT NULL, mode TEXT NOT NULL, email TEXT NOT NULL,
      new_email TEXT NOT NULL DEFAULT '', expires_at INTEGER NOT NULL,
      used INTEGER NOT NULL DEFAULT 0);
    CREATE TABLE IF NOT EXISTS files(
      path TEXT PRIMARY KEY, content_type TEXT NOT NULL, cache_control TEXT NOT NULL,
      size INTEGER NOT NULL, updated_at INTEGER NOT NULL);
  )sql");
}

namespace {

std::unique_ptr<SqliteConnection> openChecked(const std::string& file) {
  auto db = std::make_unique<SqliteConnection>(file);
  {
    SqliteStatement check(db->handle(), "PRAGMA quick_check");
    if (!check.step() || check.text(0) != "ok") {
      throw SqliteError("the integrity check failed", SQLITE_CORRUPT);
    }
  }
  EmbeddedStore::createSchema(*db);
  return db;
}

}  // namespace

std::unique_ptr<SqliteConnection> EmbeddedStore::open(Queue& queue, CloudError& openError) {
  const std::string& file = queue.file;
  try {
    try {
      return openChecked(file);
    } catch (const SqliteError& e) {
      if (!e.isCorruptFile()) throw;
    }
    const std::string aside =
        file + ".corrupt-" +
        std::to_string(std::chrono::duration_cast<std::chrono::seconds>(
                           std::chrono::system_clock::now().time_since_epoch())
                           .count());
    if (std::rename(file.c_str(), aside.c_str()) != 0) {
      throw SqliteError("the damaged database file cannot be moved aside");
    }
    // The WAL file may hold the last writes: it goes with the file it belongs to.
    std::rename((file + "-wal").c_str(), (aside + "-wal").c_str());
    std::remove((file + "-shm").c_str());
    queue.setAside = aside;
    return openChecked(file);
  } catch (const SqliteError& e) {
    openError = {"unavailable", std::string("The cloud store could not be opened: ") + e.what()};
    return nullptr;
  }
}

void EmbeddedStore::run(const std::shared_ptr<Queue>& queue) {
  CloudError openError;
  std::unique_ptr<SqliteConnection> db = open(*queue, openError);
  while (true) {
    Job job;
    {
      std::unique_lock lock(queue->mutex);
      queue->wake.wait(lock, [&] { return queue->stopping || !queue->jobs.empty(); });
      if (queue->jobs.empty()) return;
      job = std::move(queue->jobs.front());
      queue->jobs.pop_front();
    }
    job(db.get(), openError);
    // What the job captured is let go here, on the worker, before the next one is taken.
    job = nullptr;
  }
}

}  // namespace veltaro
