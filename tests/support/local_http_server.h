// A real HTTP server on 127.0.0.1 for tests of code that fetches over the network: add routes,
// start it, ask it for addresses. One request per connection, so stopping never waits for an
// idle connection.
#pragma once

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>

namespace veltaro::test {

// Runs `server`'s loop (already bound to a port) on a thread of its own and returns once it
// listens: a stop() before the loop runs would be lost, and joining the thread would wait for good.
// One request per connection, so stopping never waits out an idle client's connection (5 s).
inline std::thread listenInBackground(httplib::Server& server) {
  server.set_keep_alive_max_count(1);
  std::thread thread([&server] { server.listen_after_bind(); });
  while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return thread;
}

class LocalHttpServer {
 public:
  LocalHttpServer() = default;
  ~LocalHttpServer() { stop(); }
  LocalHttpServer(const LocalHttpServer&) = delete;
  LocalHttpServer& operator=(const LocalHttpServer&) = delete;

  // Where routes are added, before start().
  httplib::Server& routes() { return server_; }

  // Listens on a free port; throws when no port could be bound.
  void start() {
    port_ = server_.bind_to_any_port("127.0.0.1");
    if (port_ <= 0) throw std::runtime_error("no free local port");
    thread_ = listenInBackground(server_);
  }
  // Stops listening; addresses given out earlier then find nobody there.
  void stop() {
    server_.stop();
    if (thread_.joinable()) thread_.join();
  }

  // "http://127.0.0.1:PORT" followed by `path`.
  std::string url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }

 private:
  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
};

// A server whose every /api/ request waits until answer() (at most 30 s, and at the latest when
// the server goes), then fails with 503: what a page shows before its first reply comes.
class HeldApiServer {
 public:
  HeldApiServer() {
    server_.routes().Get(R"(/api/.*)", [this](const httplib::Request&, httplib::Response& res) {
      for (int i = 0; i < 3000 && !answer_; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      res.status = 503;
      res.set_content(R"({"message": "down"})", "application/json");
    });
    server_.start();
  }
  ~HeldApiServer() { answer(); }
  HeldApiServer(const HeldApiServer&) = delete;
  HeldApiServer& operator=(const HeldApiServer&) = delete;

  // Lets the held requests and every later one answer.
  void answer() { answer_ = true; }
  std::string url(const std::string& path) const { return server_.url(path); }

 private:
  std::atomic<bool> answer_{false};
  LocalHttpServer server_;
};

}  // namespace veltaro::test
