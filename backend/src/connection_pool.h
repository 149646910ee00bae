#pragma once

#include <httplib.h>

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace veltaro::backend {

// The threads that serve the server's connections, one connection at a time each. `workers`
// threads are always there for requests. A connection that turns into a long-lived event
// stream takes its thread out of that count, and another thread starts in its place, so open
// streams never starve the other routes. Streams are capped in all and per client address.
class ConnectionPool : public httplib::TaskQueue {
 public:
  struct Limits {
    std::size_t workers = 32;
    std::size_t streams = 200;       // open event streams in all
    std::size_t clientStreams = 20;  // open event streams of one client address
  };
  explicit ConnectionPool(Limits limits);
  ~ConnectionPool() override;
  ConnectionPool(const ConnectionPool&) = delete;
  ConnectionPool& operator=(const ConnectionPool&) = delete;

  void enqueue(std::function<void()> job) override;
  // Runs what is queued, then ends every thread; open streams must end on their own.
  void shutdown() override;

  // Called on the thread of a connection that starts an event stream for `client`. The stream
  // holds the thread while the returned handle lives; none when a cap is reached.
  std::shared_ptr<void> openStream(const std::string& client);

 private:
  void startThreadsFor();  // with mutex_ held
  void work(std::list<std::thread>::iterator self);
  void closeStream(const std::string& client);
  void joinFinished();

  const Limits limits_;
  std::mutex mutex_;
  std::condition_variable wake_;   // a job is queued, or the pool stops
  std::condition_variable ended_;  // a thread has ended
  std::deque<std::function<void()>> jobs_;
  std::list<std::thread> threads_;   // running
  std::list<std::thread> finished_;  // ended, to be joined
  std::size_t idle_ = 0;             // threads waiting for a job
  std::size_t streams_ = 0;          // threads held by an event stream
  std::map<std::string, std::size_t> clientStreams_;
  bool stopping_ = false;
};

}  // namespace veltaro::backend
