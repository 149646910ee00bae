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
// and the one worker thread that owns its connection. Jobs run in the order they were posted;
// a job must hand its result back with `postToMainLoop` and never capture the store itself.
class EmbeddedStore {
 public:
  using Job = std::function<void(SqliteConnection* db, const CloudError& openError)>;

  // Starts the worker, which opens (and creates) `databaseFile` first.
  explicit EmbeddedStore(std::string databaseFile);
  // Runs the jobs already posted, then stops the worker.
  ~EmbeddedStore();
  EmbeddedStore(const EmbeddedStore&) = delete;
  EmbeddedStore& operator=(const EmbeddedStore&) = delete;

  // `db` is null when the file could not be opened; `openError` then says why.
  void post(Job job);

  // Creates the tables when missing. Public for the command-line tool, which opens the file
  // without a worker.
  static void createSchema(SqliteConnection& db);

 private:
  void run();

  std::string file_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Job> jobs_;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace veltaro
