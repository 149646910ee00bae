#pragma once

#include <httplib.h>

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/core/network/id_token_source.h"
#include "app/core/network/veltaro_api_client.h"
#include "app/core/state/async.h"

namespace veltaro::test {

// A REST server on 127.0.0.1 whose answers a test sets per "METHOD path" (the path as sent); it
// records every request it saw. Unset routes answer 404.
class ScriptedServer {
 public:
  struct Answer {
    int status = 200;
    std::string body;
    int delayMs = 0;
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
    server_.set_keep_alive_max_count(1);
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~ScriptedServer() {
    server_.stop();
    thread_.join();
  }

  void set(const std::string& route, Answer answer) {
    std::lock_guard<std::mutex> lock(mutex_);
    answers_[route] = std::move(answer);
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
  std::vector<Seen> seen_;
};

// A signed-in user as the backend sees one: a bearer token whose claims name the account.
class FakeUserTokens : public IdTokenSource {
 public:
  explicit FakeUserTokens(std::string uid) : uid_(std::move(uid)) {}
  void getIdToken(bool, std::function<void(std::optional<std::string>)> done) override {
    // Header and signature are not read by the stand-in backend.
    std::string claims = R"({"sub":")" + uid_ + R"("})";
    static const char* kAlphabet =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    std::string encoded;
    int bits = 0;
    unsigned buffer = 0;
    for (unsigned char c : claims) {
      buffer = (buffer << 8) | c;
      bits += 8;
      while (bits >= 6) {
        bits -= 6;
        encoded.push_back(kAlphabet[(buffer >> bits) & 0x3F]);
      }
    }
    if (bits > 0) encoded.push_back(kAlphabet[(buffer << (6 - bits)) & 0x3F]);
    postToMainLoop([done, token = "eyJhbGciOiJIUzI1NiJ9." + encoded + ".sig"] { done(token); });
  }

 private:
  std::string uid_;
};

}  // namespace veltaro::test
