#pragma once

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/core/state/timer_source.h"
#include "tests/support/local_http_server.h"

namespace veltaro::test {

// Timers that run only when the test fires them; every started delay is kept in `delays`.
class FakeTimers : public TimerSource {
 public:
  struct Pending {
    TimerId id;
    std::chrono::milliseconds delay;
    std::function<void()> fn;
  };
  std::vector<Pending> pending;
  std::vector<long long> delays;

  TimerId startTimer(std::chrono::milliseconds delay, std::function<void()> fn) override {
    TimerId id = next_++;
    pending.push_back({id, delay, std::move(fn)});
    delays.push_back(delay.count());
    return id;
  }
  void cancelTimer(TimerId id) override {
    std::erase_if(pending, [id](const Pending& p) { return p.id == id; });
  }
  void fireNext() {
    auto p = std::move(pending.front());
    pending.erase(pending.begin());
    p.fn();
  }

 private:
  TimerId next_ = 1;
};

// One scripted reply of the event-stream server.
struct SseReply {
  int status = 200;
  std::string contentType = "text/event-stream";
  std::vector<std::string> chunks;
  // How long the stream stays open after its chunks (until the server stops).
  std::chrono::milliseconds holdOpen{0};
  // When set, the chunks after the first wait until it is true.
  std::shared_ptr<std::atomic<bool>> restAfter;
};

// An event-stream server on 127.0.0.1 whose n-th connection gets the n-th reply (the last one
// repeats).
class SseTestServer {
 public:
  explicit SseTestServer(std::vector<SseReply> script) : script_(std::move(script)) {
    server_.set_keep_alive_max_count(1);
    server_.Get("/sse/market", [this](const httplib::Request& req, httplib::Response& res) {
      SseReply reply;
      {
        std::lock_guard lock(mutex_);
        reply = script_[std::min(connections_.size(), script_.size() - 1)];
        connections_.push_back(req.get_header_value("accept") + "|" +
                               req.get_header_value("cache-control") + "|" +
                               req.get_header_value("Authorization"));
      }
      res.status = reply.status;
      res.set_chunked_content_provider(
          reply.contentType, [this, reply](size_t, httplib::DataSink& sink) {
            for (std::size_t i = 0; i < reply.chunks.size(); ++i) {
              const auto& c = reply.chunks[i];
              if (!sink.write(c.data(), c.size())) return false;
              std::this_thread::sleep_for(std::chrono::milliseconds(15));
              while (i == 0 && reply.restAfter && !*reply.restAfter && !stopping_) {
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
              }
            }
            auto until = std::chrono::steady_clock::now() + reply.holdOpen;
            while (!stopping_ && std::chrono::steady_clock::now() < until && sink.is_writable()) {
              std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            sink.done();
            return true;
          });
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = test::listenInBackground(server_);
  }
  ~SseTestServer() {
    stopping_ = true;
    server_.stop();
    thread_.join();
  }

  std::string baseUrl() const { return "http://127.0.0.1:" + std::to_string(port_); }
  std::string uri() const { return baseUrl() + "/sse/market"; }
  // "accept|cache-control|authorization" of each connection so far.
  std::vector<std::string> connections() {
    std::lock_guard lock(mutex_);
    return connections_;
  }
  std::size_t connectionCount() { return connections().size(); }

 private:
  httplib::Server server_;
  std::vector<SseReply> script_;
  std::mutex mutex_;
  std::vector<std::string> connections_;
  std::atomic<bool> stopping_{false};
  std::thread thread_;
  int port_ = 0;
};

}  // namespace veltaro::test
