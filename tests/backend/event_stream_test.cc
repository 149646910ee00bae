// The live-event stream read with a real HTTP client.
#include <gtest/gtest.h>
#include <httplib.h>

#include <poll.h>

#include <chrono>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "tests/backend/raw_connection.h"
#include "tests/support/sample_backend.h"

namespace veltaro {
namespace {

using nlohmann::json;

struct Block {
  std::vector<std::string> lines;
  std::string event;
  std::string data;
  bool comment = false;
};

// Reads /sse/market until `enough` says so (or 15 s pass) and splits it into blocks. Every
// block must end with an empty line; a torn last block is kept apart.
struct Capture {
  std::string contentType;
  std::vector<Block> blocks;
  std::string rest;
};

template <typename Enough>
Capture readStream(const test::SampleBackend& backend, Enough enough) {
  Capture capture;
  httplib::Client client(backend.host(), backend.port());
  client.set_read_timeout(15, 0);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  httplib::Headers headers = {{"Accept", "text/event-stream"}, {"Accept-Encoding", "gzip"}};
  auto res = client.Get(
      "/sse/market", headers,
      [&](const httplib::Response& response) {
        capture.contentType = response.get_header_value("Content-Type");
        return response.status == 200;
      },
      [&](const char* data, size_t length) {
        capture.rest.append(data, length);
        size_t end;
        while ((end = capture.rest.find("\n\n")) != std::string::npos) {
          Block block;
          std::string text = capture.rest.substr(0, end);
          capture.rest.erase(0, end + 2);
          size_t start = 0;
          while (start <= text.size()) {
            size_t nl = text.find('\n', start);
            if (nl == std::string::npos) nl = text.size();
            block.lines.push_back(text.substr(start, nl - start));
            start = nl + 1;
          }
          for (const std::string& line : block.lines) {
            if (line.rfind(":", 0) == 0) block.comment = true;
            if (line.rfind("event: ", 0) == 0) block.event = line.substr(7);
            if (line.rfind("data: ", 0) == 0) block.data += line.substr(6);
          }
          capture.blocks.push_back(std::move(block));
        }
        return !enough(capture.blocks) && std::chrono::steady_clock::now() < deadline;
      });
  return capture;
}

size_t countOf(const std::vector<Block>& blocks, const std::string& event) {
  size_t n = 0;
  for (const Block& b : blocks) n += b.event == event;
  return n;
}

std::vector<double> prices(const Block& liveStocks) {
  std::vector<double> out;
  const json list = json::parse(liveStocks.data);
  for (const json& s : list["stocks"]) {
    out.push_back(s["lastTradedPrice"]);
  }
  return out;
}

TEST(SampleBackendEvents, OpenMarketStreamsMovingPricesInSseFrames) {
  test::SampleBackend backend(
      {"--market", "open", "--replay-speed", "3000", "--push-ms", "50", "--keepalive-ms", "200"});
  const Capture capture = readStream(backend, [](const std::vector<Block>& blocks) {
    size_t keepAlives = 0;
    for (const Block& b : blocks) keepAlives += b.comment;
    return countOf(blocks, "live-stocks") >= 4 && keepAlives >= 1;
  });
  EXPECT_EQ(capture.contentType, "text/event-stream");
  ASSERT_GE(countOf(capture.blocks, "live-stocks"), 4u);

  // Framing: every block is a comment, a retry hint, or one named event with one JSON data line.
  for (const Block& b : capture.blocks) {
    if (b.comment || (b.lines.size() == 1 && b.lines[0].rfind("retry: ", 0) == 0)) continue;
    ASSERT_EQ(b.lines.size(), 2u) << b.lines[0];
    EXPECT_EQ(b.lines[0].rfind("event: ", 0), 0u);
    EXPECT_EQ(b.lines[1].rfind("data: ", 0), 0u);
    EXPECT_TRUE(json::parse(b.data, nullptr, false).is_object()) << b.event;
  }

  // The first events give the status, the summary and both lists; prices then move.
  ASSERT_GE(capture.blocks.size(), 5u);
  EXPECT_EQ(capture.blocks[1].event, "market-status");
  EXPECT_EQ(json::parse(capture.blocks[1].data)["state"], "open");
  std::vector<const Block*> lists;
  for (const Block& b : capture.blocks) {
    if (b.event == "live-stocks") lists.push_back(&b);
    if (b.event == "market-summary") {
      const json summary = json::parse(b.data);
      EXPECT_EQ(summary["state"], "open");
      EXPECT_TRUE(summary["summary"].contains("totalTurnover"));
    }
    if (b.event == "live-indices") {
      const json indices = json::parse(b.data);
      EXPECT_FALSE(indices["top"].empty());
      EXPECT_FALSE(indices["sectors"].empty());
    }
  }
  EXPECT_GE(countOf(capture.blocks, "live-indices"), 2u);
  EXPECT_NE(prices(*lists.front()), prices(*lists.back()));
}

TEST(SampleBackendEvents, ClosedMarketSendsItsStateThenKeepsAlive) {
  test::SampleBackend backend({"--market", "closed", "--push-ms", "50", "--keepalive-ms", "100"});
  const Capture capture = readStream(backend, [](const std::vector<Block>& blocks) {
    size_t keepAlives = 0;
    for (const Block& b : blocks) keepAlives += b.comment;
    return keepAlives >= 3;
  });
  EXPECT_EQ(countOf(capture.blocks, "market-status"), 1u);
  EXPECT_EQ(countOf(capture.blocks, "market-summary"), 1u);
  EXPECT_EQ(countOf(capture.blocks, "live-stocks"), 1u);  // the list once, then nothing moves
  for (const Block& b : capture.blocks) {
    if (b.event == "market-status") {
      EXPECT_EQ(json::parse(b.data)["state"], "closed");
    }
  }
}

TEST(SampleBackendEvents, StopsPromptlyWithAClientAttached) {
  auto backend = std::make_unique<test::SampleBackend>(
      std::vector<std::string>{"--market", "open", "--push-ms", "100"});
  std::thread reader([&, host = backend->host(), port = backend->port()] {
    httplib::Client client(host, port);
    client.set_read_timeout(10, 0);
    client.Get("/sse/market", [](const char*, size_t) { return true; });
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  const auto start = std::chrono::steady_clock::now();
  backend->stop();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(4));
  reader.join();
}

// Streams that have had their first events: each has the whole burst up to the stock list.
bool hadFirstEvents(const std::string& received) {
  const size_t stocks = received.find("event: live-stocks\n");
  return stocks != std::string::npos && received.find("\n\n", stocks) != std::string::npos;
}

// Reads all the connections at once until each has `done` or has been closed; false when that
// takes longer than a minute (the backend is stuck).
template <typename Done>
bool readAll(std::vector<std::unique_ptr<test::RawConnection>>& connections, Done done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (true) {
    std::vector<pollfd> waiting;
    for (auto& c : connections) {
      if (!done(c->received()) && !c->peerClosed()) waiting.push_back({c->fd(), POLLIN, 0});
    }
    if (waiting.empty()) return true;
    if (std::chrono::steady_clock::now() > deadline) return false;
    poll(waiting.data(), waiting.size(), 1000);
    for (auto& c : connections) c->readAvailable();
  }
}

TEST(SampleBackendEvents, OpenStreamsLeaveTheOtherRoutesAnsweringAndAreCapped) {
  test::SampleBackend backend(
      {"--market", "closed", "--max-client-streams", "100", "--max-streams", "101"});
  auto open = [&](const std::string& from) {
    auto c = std::make_unique<test::RawConnection>(backend.host(), backend.port(), from);
    EXPECT_TRUE(c->ok() && c->send("GET /sse/market HTTP/1.1\r\nHost: x\r\n\r\n")) << from;
    return c;
  };
  std::vector<std::unique_ptr<test::RawConnection>> streams;
  for (int i = 0; i < 100; ++i) streams.push_back(open("127.0.0.1"));
  ASSERT_TRUE(readAll(streams, hadFirstEvents));
  for (const auto& s : streams) ASSERT_TRUE(hadFirstEvents(s->received())) << s->received();

  // With 100 streams open, a request of each kind is still answered.
  httplib::Client client(backend.host(), backend.port());
  client.set_read_timeout(60, 0);
  for (const char* path : {"/healthz", "/api/stocks", "/api/market/snapshot"}) {
    auto res = client.Get(path);
    ASSERT_TRUE(res) << path;
    EXPECT_EQ(res->status, 200) << path;
  }

  // One client address may hold 100 streams; another gets one more, then all 101 are taken.
  std::vector<std::unique_ptr<test::RawConnection>> more;
  more.push_back(open("127.0.0.1"));
  more.push_back(open("127.0.0.2"));
  // A stream is answered with its head; a refusal once its body is in too (the head and the
  // body may come in separate reads).
  auto answered = [](const std::string& r) {
    if (r.find("\r\n\r\n") == std::string::npos) return false;
    return r.rfind("HTTP/1.1 200 ", 0) == 0 ||
           r.find("Too many open event streams") != std::string::npos;
  };
  ASSERT_TRUE(readAll(more, answered));
  EXPECT_EQ(more[0]->received().rfind("HTTP/1.1 429 ", 0), 0u) << more[0]->received();
  EXPECT_NE(more[0]->received().find("Too many open event streams"), std::string::npos);
  EXPECT_EQ(more[1]->received().rfind("HTTP/1.1 200 ", 0), 0u) << more[1]->received();
  more.push_back(open("127.0.0.3"));
  ASSERT_TRUE(readAll(more, answered));
  EXPECT_EQ(more[2]->received().rfind("HTTP/1.1 429 ", 0), 0u) << more[2]->received();
}

}  // namespace
}  // namespace veltaro
