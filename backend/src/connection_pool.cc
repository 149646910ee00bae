#include "connection_pool.h"

namespace veltaro::backend {

ConnectionPool::ConnectionPool(Limits limits) : limits_(limits) {}

ConnectionPool::~ConnectionPool() {
  shutdown();
}

void ConnectionPool::enqueue(std::function<void()> job) {
  joinFinished();
  {
    std::lock_guard<std::mutex> lock(mutex_);
    jobs_.push_back(std::move(job));
    startThreadsFor();
  }
  wake_.notify_one();
}

void ConnectionPool::shutdown() {
  {
    std::unique_lock<std::mutex> lock(mutex_);
    stopping_ = true;
    wake_.notify_all();
    ended_.wait(lock, [this] { return threads_.empty(); });
  }
  joinFinished();
}

std::shared_ptr<void> ConnectionPool::openStream(const std::string& client) {
  // Gives the thread back to the count of workers when the stream ends.
  struct Hold {
    ConnectionPool* pool;
    std::string client;
    ~Hold() { pool->closeStream(client); }
  };
  std::lock_guard<std::mutex> lock(mutex_);
  std::size_t& mine = clientStreams_[client];
  if (streams_ >= limits_.streams || mine >= limits_.clientStreams) {
    if (mine == 0) clientStreams_.erase(client);
    return nullptr;
  }
  ++mine;
  ++streams_;
  // A request may be waiting for the thread this stream has just taken.
  startThreadsFor();
  return std::make_shared<Hold>(this, client);
}

void ConnectionPool::closeStream(const std::string& client) {
  std::lock_guard<std::mutex> lock(mutex_);
  --streams_;
  auto it = clientStreams_.find(client);
  if (it != clientStreams_.end() && --it->second == 0) clientStreams_.erase(it);
}

void ConnectionPool::startThreadsFor() {
  while (!stopping_ && jobs_.size() > idle_ && threads_.size() - streams_ < limits_.workers) {
    ++idle_;  // the new thread takes a job as soon as it runs
    threads_.emplace_front();
    auto self = threads_.begin();
    *self = std::thread(&ConnectionPool::work, this, self);
  }
}

void ConnectionPool::work(std::list<std::thread>::iterator self) {
  std::unique_lock<std::mutex> lock(mutex_);
  while (true) {
    wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
    if (jobs_.empty()) break;
    std::function<void()> job = std::move(jobs_.front());
    jobs_.pop_front();
    --idle_;
    lock.unlock();
    job();
    job = nullptr;
    lock.lock();
    // A thread that stood in for a stream's thread ends once that stream has.
    if (threads_.size() - streams_ > limits_.workers) {
      finished_.splice(finished_.end(), threads_, self);
      ended_.notify_all();
      return;
    }
    ++idle_;
  }
  --idle_;
  finished_.splice(finished_.end(), threads_, self);
  ended_.notify_all();
}

void ConnectionPool::joinFinished() {
  std::list<std::thread> finished;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    finished.swap(finished_);
  }
  for (std::thread& t : finished) t.join();
}

}  // namespace veltaro::backend
