#pragma once

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/core/network/id_token_source.h"
#include "app/core/network/veltaro_api_client.h"
#include "app/core/platform/cloud/id_token.h"
#include "app/core/state/async.h"
#include "tests/support/local_http_server.h"

namespace veltaro::test {

// A REST server on 127.0.0.1 whose answers a test sets per "METHOD path" (the path as sent); it
// records every request it saw. Unset routes answer 404.
class ScriptedServer {
 public:
  struct Answer {
    int status = 200;
    std::string body;
    int delayMs = 0;
    bool held = false;  // answered only once the test calls release()
  };
  struct Seen {
    std::string method;
    std::string path;
    std::string body;
  };

  ScriptedServer() {
    auto handle = [this](const httplib::Request& req, httplib::Response& res) {
      Answer answer{404, R"({"message":"not found"})"};
      // The path as sent, before any decoding.
      const std::string path = req.target.substr(0, req.target.find('?'));
      {
        std::lock_guard<std::mutex> lock(mutex_);
        seen_.push_back({req.method, path, req.body});
        auto it = answers_.find(req.method + " " + path);
        if (it != answers_.end()) answer = it->second;
      }
      if (answer.held) {
        std::unique_lock<std::mutex> lock(mutex_);
        released_.wait(lock, [this] { return releasedAll_; });
      }
      if (answer.delayMs > 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(answer.delayMs));
      }
      res.status = answer.status;
      res.set_content(answer.body, "application/json");
    };
    server_.Get(".*", handle);
    server_.Post(".*", handle);
    server_.Delete(".*", handle);
    server_.Put(".*", handle);
    server_.Patch(".*", handle);
    server_.set_keep_alive_max_count(1);
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = test::listenInBackground(server_);
  }
  ~ScriptedServer() {
    release();
    server_.stop();
    thread_.join();
  }

  void set(const std::string& route, Answer answer) {
    std::lock_guard<std::mutex> lock(mutex_);
    answers_[route] = std::move(answer);
  }
  // Holds the answers set `held` again, until the next release().
  void hold() {
    std::lock_guard<std::mutex> lock(mutex_);
    releasedAll_ = false;
  }
  // Lets every held answer go.
  void release() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      releasedAll_ = true;
    }
    released_.notify_all();
  }
  std::vector<Seen> seen() {
    std::lock_guard<std::mutex> lock(mutex_);
    return seen_;
  }
  std::size_t count(const std::string& method, const std::string& path) {
    std::size_t n = 0;
    for (const Seen& s : seen()) n += (s.method == method && s.path == path) ? 1 : 0;
    return n;
  }
  std::shared_ptr<VeltaroApiClient> client(std::shared_ptr<IdTokenSource> tokens = nullptr) {
    return std::make_shared<VeltaroApiClient>(
        ApiClientSettings{.baseUrl = "http://127.0.0.1:" + std::to_string(port_)},
        tokens ? tokens : signedOutTokenSource());
  }

 private:
  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
  std::mutex mutex_;
  std::map<std::string, Answer> answers_;
  std::condition_variable released_;
  bool releasedAll_ = false;
  std::vector<Seen> seen_;
};

// A signed-in user as the backend sees one: an ID token signed as the app's embedded accounts
// sign theirs, with `key` (the sample backend's idTokenKey() where one checks it).
class FakeUserTokens : public IdTokenSource {
 public:
  explicit FakeUserTokens(std::string uid, std::string key = {})
      : uid_(std::move(uid)), key_(std::move(key)) {}
  void getIdToken(bool, std::function<void(std::optional<std::string>)> done) override {
    // The backend checks the expiry against its own wall clock.
    const std::int64_t now = std::chrono::duration_cast<std::chrono::seconds>(
                                 std::chrono::system_clock::now().time_since_epoch())
                                 .count();
    id_token::Subject subject;
    subject.uid = uid_;
    subject.signInProvider = "password";
    postToMainLoop([done, token = id_token::mint(key_, "veltaro-embedded", subject, now).token] {
      done(token);
    });
  }

 private:
  std::string uid_;
  std::string key_;
};

}  // namespace veltaro::test
