#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "app/core/platform/cloud/cloud_result.h"
#include "app/core/platform/cloud/sqlite_connection.h"

namespace veltaro {

// The embedded cloud's database file (documents, accounts, sessions, action codes, file records)
// and the one worker thread that owns its connection. A file that cannot be read as a valid
// database is moved aside as "<file>.corrupt-<seconds since epoch>" (kept for recovery, with its
// WAL file) and a clean one is made; a disk that refuses to write leaves the file alone and the
// store unavailable. Jobs run in the order they were posted; a job hands its result back with
// `postToMainLoop`. A job may hold (through what it captures) the last reference to the store:
// the store then ends on its own worker, which finishes the jobs already posted and stops
// without waiting on itself.
class EmbeddedStore {
 public:
  using Job = std::function<void(SqliteConnection* db, const CloudError& openError)>;

  // Starts the worker, which opens (and creates) `databaseFile` first.
  explicit EmbeddedStore(std::string databaseFile);
  // Runs the jobs already posted, then stops the worker (waiting for it unless called on it).
  ~EmbeddedStore();
  EmbeddedStore(const EmbeddedStore&) = delete;
  EmbeddedStore& operator=(const EmbeddedStore&) = delete;

  // `db` is null when the file could not be opened; `openError` then says why.
  void post(Job job);

  // Where a database file that could not be read was moved before a clean one was made; empty
  // when none was. Read it from a job (it is set before the first job runs).
  const std::string& setAsideFile() const { return queue_->setAside; }
  // The database file the worker opens.
  const std::string& databaseFile() const { return queue_->file; }

  // Creates the tables when missing. Public for the command-line tool, which opens the file
  // without a worker.
  static void createSchema(SqliteConnection& db);

 private:
  // What the worker shares with the store: it outlives the store when the store ends on it.
  struct Queue {
    std::string file;
    std::string setAside;
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<Job> jobs;
    bool stopping = false;
  };
  static void run(const std::shared_ptr<Queue>& queue);
  static std::unique_ptr<SqliteConnection> open(Queue& queue, CloudError& openError);

  std::shared_ptr<Queue> queue_;
  std::thread thread_;
};

}  // namespace veltaro
