/*
 * Runs the event-stream client, and in two tests the HTTP transport alone, against a local server
 * that plays scripted replies. The harness wires a server, fake timers and a client together and
 * collects events and errors; a test then starts the client and pumps the main loop until a
 * condition holds. Reconnect waits are only recorded by the fake timers and end when a test fires
 * them, so a backoff of up to 30 s takes no real time. The last two tests block the main loop
 * inside a listener to see what the reading thread keeps, drops and frees meanwhile.
 */
#include "app/core/network/sse_client.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "app/core/platform/http/http_transport.h"
#include "app/core/services/app_logger.h"
#include "tests/app/core/network/sse_test_server.h"
#include "tests/support/test_paths.h"

namespace veltaro {

// gtest finds this by argument-dependent lookup, so it must stand in SseEvent's namespace, outside
// the unnamed one. The data is added because toString() gives only its length.
inline void PrintTo(const SseEvent& e, std::ostream* os) {
  *os << e.toString() << " " << e.data;
}

namespace {

using namespace std::chrono_literals;
using test::FakeTimers;
using test::SseReply;
using test::SseTestServer;

// Keeps the warnings the app logger writes while it lives.
struct LogCapture : LogSink {
  std::vector<std::string> warnings;
  void log(const std::string&) override {}
  void info(const std::string&) override {}
  void warning(const std::string& text) override { warnings.push_back(text); }
  void error(const std::string&, const std::optional<std::string>&,
             const std::optional<std::string>&) override {}
};

// Replies are played in order, one per connection; a single 503 also serves every later attempt,
// as the backoff test relies on. The client is built but not started, so a test can add listeners
// or decoders before the first attempt.
struct Harness {
  explicit Harness(std::vector<SseReply> script, SseClientSettings settings = {})
      : server(std::move(script)) {
    settings.timers = timers;
    client = std::make_unique<SseClient>(server.uri(), settings);
    eventsSub = client->events().listen([this](const SseEvent& e) { events.push_back(e); });
    errorsSub = client->errors().listen([this](const AppException& e) { errors.push_back(e); });
  }
  // Waits until a reconnect is scheduled (the attempt has failed or ended).
  bool waitForTimer() {
    return test::pumpUntil([&] { return !timers->pending.empty(); }, 5000);
  }

  SseTestServer server;
  std::shared_ptr<FakeTimers> timers = std::make_shared<FakeTimers>();
  std::unique_ptr<SseClient> client;
  std::vector<SseEvent> events;
  std::vector<AppException> errors;
  Subscription eventsSub, errorsSub;
};

// The chunks cut the byte order mark and a CR LF pair in two. Were the LF after "live-stocks\r"
// read as a second line end, the empty line would end the block, the event name would be lost and
// "[1,2]" would arrive as a plain message.
TEST(SseClientTest, StreamsEventsAcrossChunksWithTheEventStreamHeaders) {
  Harness h({{200,
              "text/event-stream; charset=utf-8",
              {"\xEF\xBB", "\xBF: hello\r\nevent: live-stocks\r", "\ndata: [1,2]\r\n",
               "\r\nevent: market-status\ndata: {\"status\":\"open\"}\nid: 4\n\n"},
              5s}});
  h.client->start();
  ASSERT_TRUE(test::pumpUntil([&] { return h.events.size() == 2; }));
  EXPECT_EQ(h.events[0], (SseEvent{"live-stocks", "[1,2]", std::nullopt}));
  EXPECT_EQ(h.events[1], (SseEvent{"market-status", R"({"status":"open"})", "4"}));
  EXPECT_EQ(h.server.connections(), (std::vector<std::string>{"text/event-stream|no-cache|"}));
  EXPECT_TRUE(h.errors.empty());
  h.client->dispose();
}

// Seven fired timers after the start make eight attempts, each followed by a wait. The step
// doubles from 1000 ms; after 16000 it would be 32000, which is cut to 30000 and stays there.
TEST(SseClientTest, FailedAttemptsWaitOneSecondDoublingToThirty) {
  auto log = std::make_shared<LogCapture>();
  AppLogger::setSinkForTesting(log);
  Harness h({{503, "text/plain", {"busy"}, 0ms}});
  h.client->start();
  for (int i = 0; i < 7; ++i) {
    ASSERT_TRUE(h.waitForTimer()) << i;
    h.timers->fireNext();
  }
  ASSERT_TRUE(h.waitForTimer());
  EXPECT_EQ(h.timers->delays,
            (std::vector<long long>{1000, 2000, 4000, 8000, 16000, 30000, 30000, 30000}));
  EXPECT_EQ(h.server.connectionCount(), 8u);
  ASSERT_EQ(h.errors.size(), 8u);
  EXPECT_EQ(h.errors[0].kind(), AppExceptionKind::server);
  // The 503 reaches the log text but not the exception, whose status code stays empty.
  EXPECT_EQ(h.errors[0].statusCode(), std::nullopt);
  AppLogger::setSinkForTesting(nullptr);
  ASSERT_FALSE(log->warnings.empty());
  EXPECT_NE(log->warnings[0].find("SSE[/sse/market] unexpected status 503"), std::string::npos)
      << log->warnings[0];
}

TEST(SseClientTest, ServerRetryIsUsedOnceAndEventsResetTheDelay) {
  Harness h({
      {503, "text/plain", {}, 0ms},                          // wait 1 s
      {503, "text/plain", {}, 0ms},                          // wait 2 s
      {200, "text/event-stream", {"retry: 5000\n\n"}, 0ms},  // wait 5 s (suggested), 4 s next
      {503, "text/plain", {}, 0ms},                          // wait 8 s
      {200, "text/event-stream", {"data: x\n\n"}, 0ms},      // an event: back to 1 s
      {503, "text/plain", {}, 0ms},                          // wait 2 s
  });
  h.client->start();
  for (int i = 0; i < 5; ++i) {
    ASSERT_TRUE(h.waitForTimer()) << i;
    h.timers->fireNext();
  }
  ASSERT_TRUE(h.waitForTimer());
  // The suggested 5000 ms replaces the third step of 4000 for one wait, while the doubling goes on
  // beneath it: the next failure waits 8000, not 10000. The block with only a retry line publishes
  // no event, so it does not reset the step; "data: x" does, giving 1000 and then 2000.
  EXPECT_EQ(h.timers->delays, (std::vector<long long>{1000, 2000, 5000, 8000, 1000, 2000}));
  EXPECT_EQ(h.events.size(), 1u);
}

// Both hints, 0 and 10 ms, are below the first step and are raised to 1000 ms. Without that floor
// a server that sends 0 and closes would be called again in a tight loop.
TEST(SseClientTest, AServerRetryOfZeroStillWaitsTheFirstStep) {
  Harness h({{200, "text/event-stream", {"retry: 0\n\n"}, 0ms},
             {200, "text/event-stream", {"retry: 10\ndata: x\n\n"}, 0ms}});
  h.client->start();
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(h.waitForTimer()) << i;
    h.timers->fireNext();
  }
  ASSERT_TRUE(h.waitForTimer());
  EXPECT_EQ(h.timers->delays, (std::vector<long long>{1000, 1000, 1000, 1000}));
}

TEST(SseClientTest, AnEndlessLineOrEventDropsTheConnectionAndBacksOff) {
  SseClientSettings settings;
  settings.limits = {.maxLine = 1024, .maxEvent = 4096};
  // 2006 bytes without a line end: the 1024 limit has to apply to a line that is still unfinished.
  const std::string longLine = "data: " + std::string(2000, 'x');
  std::string longEvent;
  // Each line has 106 bytes and passes the line limit; the 60 values add up to 6000 bytes, so only
  // the event limit of 4096 can stop this. No empty line follows, so the event is never complete.
  for (int i = 0; i < 60; ++i) longEvent += "data: " + std::string(100, 'y') + "\n";
  Harness h({{200, "text/event-stream", {"data: ok\n\n", longLine}, 10s},
             {200, "text/event-stream", {longEvent}, 10s}},
            settings);
  h.client->start();
  ASSERT_TRUE(h.waitForTimer());
  h.timers->fireNext();
  ASSERT_TRUE(h.waitForTimer());
  // The event before the long line went out and reset the wait; the long event never did.
  ASSERT_EQ(h.events.size(), 1u);
  EXPECT_EQ(h.events[0].data, "ok");
  EXPECT_EQ(h.errors.size(), 2u);
  EXPECT_EQ(h.timers->delays, (std::vector<long long>{1000, 2000}));
  EXPECT_EQ(h.server.connectionCount(), 2u);
}

TEST(SseClientTest, WrongContentTypeAndSilenceCountAsFailedConnections) {
  {
    Harness h({{200, "application/json", {"data: x\n\n"}, 0ms}});
    h.client->start();
    ASSERT_TRUE(h.waitForTimer());
    EXPECT_TRUE(h.events.empty());
    ASSERT_EQ(h.errors.size(), 1u);
    EXPECT_EQ(h.errors[0].kind(), AppExceptionKind::server);
  }
  {
    SseClientSettings settings;
    // Silence is measured in real time, outside the fake timers: their list holds nothing but the
    // reconnect wait of 1000 ms.
    settings.silenceLimit = 300ms;
    Harness h({{200, "text/event-stream", {"data: first\n\n"}, 10s}}, settings);
    h.client->start();
    ASSERT_TRUE(h.waitForTimer());
    EXPECT_EQ(h.events.size(), 1u);
    ASSERT_EQ(h.errors.size(), 1u);
    EXPECT_EQ(h.errors[0].kind(), AppExceptionKind::timeout);
    EXPECT_EQ(h.timers->delays, (std::vector<long long>{1000}));  // the event reset the delay
  }
}

TEST(SseClientTest, ARefusedConnectionIsNoInternet) {
  Harness h({{200, "text/event-stream", {}, 0ms}});
  // Nothing is expected to listen on port 1, so the connect is refused. The harness only lends its
  // timers; its own client is never started, so the pending wait belongs to this one.
  SseClient refused("http://127.0.0.1:1/sse/market", {.timers = h.timers});
  std::vector<AppException> errors;
  auto sub = refused.errors().listen([&](const AppException& e) { errors.push_back(e); });
  refused.start();
  ASSERT_TRUE(h.waitForTimer());
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].kind(), AppExceptionKind::noInternet);
}

TEST(SseClientTest, PauseCancelsThePendingReconnectAndReconnectConnectsAtOnce) {
  Harness h({{503, "text/plain", {}, 0ms},
             {503, "text/plain", {}, 0ms},
             {200, "text/event-stream", {"data: back\n\n"}, 5s}});
  h.client->start();
  ASSERT_TRUE(h.waitForTimer());
  h.timers->fireNext();
  ASSERT_TRUE(h.waitForTimer());  // the 2 s wait is pending
  auto generation = h.client->generation();
  h.client->pause();
  EXPECT_TRUE(h.timers->pending.empty());
  EXPECT_GT(h.client->generation(), generation);
  // Paused: nothing happens, however long.
  test::pumpUntil([] { return false; }, 200);
  EXPECT_EQ(h.server.connectionCount(), 2u);
  h.client->reconnect();
  // Two failures had raised the step; reconnect() puts it back to the first one and connects
  // without going through a timer.
  EXPECT_EQ(h.client->currentDelay(), SseClient::kInitialDelay);
  ASSERT_TRUE(test::pumpUntil([&] { return h.events.size() == 1; }));
  EXPECT_EQ(h.server.connectionCount(), 3u);
  // Pausing an open connection closes it without scheduling anything.
  h.client->pause();
  test::pumpUntil([] { return false; }, 100);
  EXPECT_TRUE(h.timers->pending.empty());
  // Still the two 503s: a close asked for by pause() is not reported as an error.
  EXPECT_EQ(h.errors.size(), 2u);
}

TEST(SseClientTest, DisposeIsFinal) {
  auto log = std::make_shared<LogCapture>();
  AppLogger::setSinkForTesting(log);
  Harness h({{200, "text/event-stream", {}, 5s}});
  bool closed = false;
  auto sub = h.client->events().listen([](const SseEvent&) {}, [&] { closed = true; });
  h.client->dispose();
  EXPECT_TRUE(closed);
  h.client->start();
  h.client->reconnect();
  test::pumpUntil([] { return false; }, 100);
  EXPECT_EQ(h.server.connectionCount(), 0u);
  EXPECT_TRUE(h.timers->pending.empty());
  AppLogger::setSinkForTesting(nullptr);
  // One warning for two late calls: start() logs, reconnect() is ignored silently.
  ASSERT_EQ(log->warnings.size(), 1u);
  EXPECT_NE(log->warnings[0].find("start() after dispose() \u2014 ignoring"), std::string::npos);
}

// The second request's handlers hold the last reference to an object whose destructor calls
// cancel(). Ending the transport frees them, so cancel() runs on the very transport being
// destroyed; one that held a non-recursive lock of its own or walked its request table at that
// moment could hang or break.
TEST(SseClientTest, ATransportThatEndsLetsGoOfWaitingHandlersThatCancelRequests) {
  test::SseTestServer server({{200, "text/event-stream", {"a"}, 5s}});
  // What a waiting request's handlers own: its last reference cancels another request, as an
  // API client does when the repository holding it goes.
  struct CancelsOnRelease {
    HttpTransport* transport;
    HttpTransport::RequestId other;
    ~CancelsOnRelease() { transport->cancel(other); }
  };
  int released = 0;
  {
    HttpTransport transport;
    TransportRequest request;
    request.url = server.uri();
    const HttpTransport::RequestId first = transport.send(request, TransportHandlers{});
    // The custom deleter counts after delete has returned, so a count of 1 shows that the nested
    // cancel() came back and that the handlers were freed exactly once.
    auto owner = std::shared_ptr<CancelsOnRelease>(new CancelsOnRelease{&transport, first},
                                                   [&released](CancelsOnRelease* c) {
                                                     delete c;
                                                     ++released;
                                                   });
    TransportHandlers second;
    second.onDone = [owner](TransportResult) {};
    owner.reset();
    transport.send(request, std::move(second));
  }
  EXPECT_EQ(released, 1);
}

TEST(SseClientTest, TheTransportReadsAStreamOnItsThreadAndHandsItOverInOrderUntilCancelled) {
  test::SseTestServer server({{200, "text/event-stream", {"a", "b", "-", "c", "d", "e"}, 5s}});
  HttpTransport transport;
  const std::thread::id mainThread = std::this_thread::get_id();
  std::atomic<int> readsOnMain{0};
  TransportRequest request;
  request.url = server.uri();
  // Hands over the chunk's letters; a chunk with none (a dash) is not handed over at all.
  request.readChunk = [&](std::string_view chunk) -> std::any {
    if (std::this_thread::get_id() == mainThread) ++readsOnMain;
    std::string letters;
    for (char c : chunk) {
      if (c != '-') letters += c;
    }
    if (letters.empty()) return {};
    return letters;
  };
  std::string got;
  int reads = 0, readsAfterCancel = 0;
  bool head = false, done = false, cancelled = false;
  HttpTransport::RequestId id = 0;
  TransportHandlers handlers;
  handlers.onHead = [&](int status, const auto&) { head = status == 200 && got.empty(); };
  handlers.onRead = [&](std::any& read) {
    if (cancelled) ++readsAfterCancel;
    ++reads;
    got += std::any_cast<std::string&>(read);
    if (got.find('c') != std::string::npos && !cancelled) {
      cancelled = true;
      transport.cancel(id);
    }
  };
  handlers.onDone = [&](TransportResult) { done = true; };
  id = transport.send(std::move(request), std::move(handlers));
  ASSERT_TRUE(test::pumpUntil([&] { return cancelled; }));
  test::pumpUntil([] { return false; }, 150);  // "d" and "e" were due meanwhile

  EXPECT_TRUE(head);
  // Only the start is compared because the network may join chunks: a read of "cd" would leave
  // "abcd".
  EXPECT_EQ(got.rfind("abc", 0), 0u) << got;
  EXPECT_EQ(got.find('-'), std::string::npos);
  EXPECT_LE(reads, 3);  // the dash chunk woke nobody
  EXPECT_EQ(readsAfterCancel, 0);
  EXPECT_FALSE(done);
  EXPECT_EQ(readsOnMain, 0);
}

// Holds the main loop, as a slow handling does, until the client has read `count` events off
// the stream.
bool holdUntilRead(const SseClient& client, std::uint64_t count) {
  const auto until = std::chrono::steady_clock::now() + 10s;
  while (client.eventsRead() < count) {
    if (std::chrono::steady_clock::now() > until) return false;
    // Sleeps and does not pump: pumping would hand events over, and the backlog the tests need
    // would not build up.
    std::this_thread::sleep_for(2ms);
  }
  return true;
}

// The decoded events of a slow handling: each handed over once, in order, with what was decoded
// of its own data, every decode off the main loop.
TEST(SseClientTest, PushesReadDuringASlowHandlingHandOverTheNewestSnapshotsAndEveryOtherEvent) {
  // One push, then five more while the listener is still busy with the first; a status event
  // comes between the third and the fourth.
  auto push = [](int n) {
    const std::string k = std::to_string(n);
    return "event: live-stocks\ndata: s" + k + "\n\nevent: live-indices\ndata: i" + k +
           "\n\nevent: market-summary\ndata: m" + k + "\n\n";
  };
  SseReply reply{200, "text/event-stream", {"event: live-stocks\ndata: s1\n\n"}, 5s};
  for (int n = 2; n <= 6; ++n) {
    reply.chunks.push_back(push(n));
    if (n == 3) reply.chunks.push_back("event: market-status\ndata: closed\n\n");
  }
  // Holds the later chunks back until the listener sets it on "s1", so they are all read while
  // that handling is still going on.
  reply.restAfter = std::make_shared<std::atomic<bool>>(false);
  Harness h({reply});
  // Of these two names only the newest waiting event matters; "live-indices" is left out, so each
  // of its events has to arrive.
  h.client->setSnapshotEvents({"live-stocks", "market-summary"});
  const std::thread::id mainThread = std::this_thread::get_id();
  auto decodesOnMain = std::make_shared<std::atomic<int>>(0);
  for (const char* name : {"live-stocks", "live-indices"}) {
    // Runs on the reading thread. A decoder that throws, as for "i4", fails that one event: its
    // error travels with it while the stream goes on to "i5".
    h.client->decodeOnStream(name, sseDecoder<std::string>([=](const std::string& data) {
                               if (std::this_thread::get_id() == mainThread) ++*decodesOnMain;
                               if (data == "i4") throw std::runtime_error("unreadable");
                               return "decoded " + data;
                             }));
  }
  bool held = false;
  auto slow = h.client->events().listen([&](const SseEvent& e) {
    if (e.data != "s1") return;
    *reply.restAfter = true;
    // 1 first event, 5 pushes of 3 events and 1 status event make 17, so the whole script is read
    // before the main loop is let go.
    held = holdUntilRead(*h.client, 17);
  });
  h.client->start();
  ASSERT_TRUE(test::pumpUntil([&] { return !h.events.empty() && h.events.back().data == "m6"; }));
  ASSERT_TRUE(held);
  std::vector<std::string> got;
  for (const auto& e : h.events) got.push_back(e.event + ":" + e.data);
  // The older stock lists and summaries were dropped; every index and status event came, in
  // order; the newest stock list and summary come where they were read.
  EXPECT_EQ(got,
            (std::vector<std::string>{"live-stocks:s1", "live-indices:i2", "live-indices:i3",
                                      "market-status:closed", "live-indices:i4", "live-indices:i5",
                                      "live-stocks:s6", "live-indices:i6", "market-summary:m6"}));
  std::vector<std::string> decoded;
  for (const auto& e : h.events) {
    const auto value = e.decodedAs<std::string>();
    decoded.push_back(!value ? "-" : value->ok() ? value->value() : describeError(value->error()));
  }
  EXPECT_EQ(decoded,
            (std::vector<std::string>{"decoded s1", "decoded i2", "decoded i3", "-", "unreadable",
                                      "decoded i5", "decoded s6", "decoded i6", "-"}));
  EXPECT_EQ(*decodesOnMain, 0);
  h.client->dispose();
}

// A stock list a newer one replaces while the main loop is busy is freed on the reading thread,
// but not while it holds the hand-over: the main loop takes the newer list meanwhile. (Freed under
// the lock, the main loop would wait for the free, here for as long as the free waits for it.)
TEST(SseClientTest, AReplacedSnapshotIsFreedWithoutHoldingUpTheMainLoop) {
  struct Freeing {
    std::mutex mutex;
    std::condition_variable changed;
    bool newerTaken = false;
    bool waitedOut = false;
  };
  auto freeing = std::make_shared<Freeing>();
  // What the stream decodes "s2" into: its free waits until the main loop has taken "s3".
  struct WaitsForTheMainLoop {
    std::shared_ptr<Freeing> freeing;
    ~WaitsForTheMainLoop() {
      std::unique_lock lock(freeing->mutex);
      // wait_for gives the condition's value, so this is true only if 5 s passed without "s3"
      // being taken.
      freeing->waitedOut =
          !freeing->changed.wait_for(lock, 5s, [&] { return freeing->newerTaken; });
    }
  };
  using Decoded = std::shared_ptr<WaitsForTheMainLoop>;
  SseReply reply{200,
                 "text/event-stream",
                 {"event: live-stocks\ndata: s1\n\n", "event: live-stocks\ndata: s2\n\n",
                  "event: live-stocks\ndata: s3\n\n"},
                 5s};
  reply.restAfter = std::make_shared<std::atomic<bool>>(false);
  Harness h({reply});
  h.client->setSnapshotEvents({"live-stocks"});
  // Only "s2" gets an object with a blocking free; the others decode to null, so the replaced list
  // alone is under test.
  h.client->decodeOnStream("live-stocks", sseDecoder<Decoded>([freeing](const std::string& data) {
                             return data == "s2" ? std::make_shared<WaitsForTheMainLoop>(freeing)
                                                 : nullptr;
                           }));
  bool held = false;
  auto slow = h.client->events().listen([&](const SseEvent& e) {
    if (e.data == "s1") {
      *reply.restAfter = true;
      // The third read is what replaces "s2". Its count has to rise while the free is still
      // waiting, as the main loop cannot take "s3" until this hold ends.
      held = holdUntilRead(*h.client, 3);
    } else if (e.data == "s3") {
      std::lock_guard lock(freeing->mutex);
      freeing->newerTaken = true;
      freeing->changed.notify_all();
    }
  });
  h.client->start();
  // The 10 s limit is longer than the 5 s the free may wait, so a blocked hand-over still finishes
  // and shows up in the last check.
  ASSERT_TRUE(
      test::pumpUntil([&] { return !h.events.empty() && h.events.back().data == "s3"; }, 10'000));
  ASSERT_TRUE(held);
  std::vector<std::string> got;
  for (const auto& e : h.events) got.push_back(e.data);
  EXPECT_EQ(got, (std::vector<std::string>{"s1", "s3"}));
  h.client->dispose();
  std::lock_guard lock(freeing->mutex);
  EXPECT_FALSE(freeing->waitedOut);
}

}  // namespace
}  // namespace veltaro
