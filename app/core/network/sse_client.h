#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/core/errors/app_exception.h"
#include "app/core/network/broadcast_stream.h"
#include "app/core/network/sse_event.h"
#include "app/core/network/sse_parser.h"
#include "app/core/state/connection_state.h"
#include "app/core/state/timer_source.h"

namespace veltaro {

class HttpTransport;

struct SseClientSettings {
  // Longest wait for the connection to open.
  std::chrono::milliseconds connectTimeout{30'000};
  // Longest silence on an open stream before it counts as dropped; the server sends a comment
  // line as a heartbeat well within it.
  std::chrono::milliseconds silenceLimit{90'000};
  // Past these a connection is dropped and made again after the usual wait.
  SseLimits limits;
  std::shared_ptr<TimerSource> timers;  // null: the main loop's
  HttpTransport* transport = nullptr;   // null: the shared transport
};

// Keeps one event-stream connection open while started and not paused, reconnecting after 1 s,
// doubling up to 30 s (a server-suggested delay replaces the next wait once, but no wait is ever
// shorter than the first step, whatever the server suggests). The body is parsed on the
// transport's IO thread; the events reach the listeners on the main loop, in order. What the IO
// thread has read waits for the main loop in one hand-over: while the main loop is busy, an
// event that carries a whole current state replaces the older one of its name still waiting
// (`setSnapshotEvents`), so a main loop that falls behind the stream is handed the newest state,
// never a replay of older ones, and what waits stays one event of each such name. An event whose
// name has a decoder (`decodeOnStream`) is decoded there too, before the hand-over, so the main
// loop is woken once for what one read brought and gets it ready to use.
class SseClient {
 public:
  static constexpr std::chrono::milliseconds kInitialDelay{1'000};
  static constexpr std::chrono::milliseconds kMaxDelay{30'000};

  explicit SseClient(std::string uri, SseClientSettings settings = {});
  virtual ~SseClient();
  SseClient(const SseClient&) = delete;
  SseClient& operator=(const SseClient&) = delete;

  virtual void start();
  virtual void pause();
  virtual void reconnect();
  virtual void dispose();

  // The names of the events that each carry the whole current state of what they stand for: one
  // read while an older one of its name still waits for the main loop supersedes it (the older
  // one is dropped; the newer one is handed over after what came between). Every other event is
  // handed over, each one, in the order it came. Takes effect from the next connection attempt.
  void setSnapshotEvents(std::vector<std::string> names) { snapshotEvents_ = std::move(names); }

  // From now on the events named `name` are decoded by `decoder` on the thread that reads the
  // stream, and reach the listeners carrying what it made (`SseEvent::decoded`); a later decoder
  // for the name replaces this one. `decoder` runs off the main loop: it may touch only what it
  // captured by value. One that throws leaves its event undecoded.
  void decodeOnStream(const std::string& name, SseDecoder decoder);

  Stream<SseEvent> events() const { return events_.stream(); }
  // One AppException per failed or ended connection.
  Stream<AppException> errors() const { return errors_.stream(); }
  // Every change of the connection: an attempt made, the stream open, a wait for the next
  // attempt, paused, disposed.
  Stream<StreamState> states() const { return states_.stream(); }

  const std::string& uri() const { return uri_; }
  std::uint64_t generation() const { return generation_; }
  std::chrono::milliseconds currentDelay() const { return currentDelay_; }
  bool isPaused() const { return paused_; }
  // Events read off the stream so far (handed over or superseded); any thread.
  std::uint64_t eventsRead() const { return eventsRead_->load(); }

  // Within a listener of `events()`: when the IO thread read the event being handed over (the
  // program's probe measures from it how far its handling of the stream runs behind). None
  // elsewhere.
  static std::optional<std::chrono::steady_clock::time_point> readAtOfEventInHand();

 private:
  struct Attempt;
  struct Read;
  struct Handover;
  struct Decoders;
  class StreamReader;
  void connect();
  bool isStale(const Attempt& attempt) const;
  void onHead(const std::shared_ptr<Attempt>& attempt, int status, const std::string& type);
  void onRead(const std::shared_ptr<Attempt>& attempt);
  void reconnectPath(const std::shared_ptr<Attempt>& attempt, const std::string& reason,
                     std::exception_ptr failure);
  void release(Attempt& attempt);
  void scheduleNext();
  void disconnect();
  void cancelTimer();

  std::string uri_;
  std::string tag_;
  SseClientSettings settings_;
  HttpTransport& transport_;
  BroadcastStream<SseEvent> events_;
  BroadcastStream<AppException> errors_;
  BroadcastStream<StreamState> states_;
  void setState(StreamState state);
  bool started_ = false;
  bool paused_ = false;
  bool disposed_ = false;
  std::uint64_t generation_ = 0;
  std::chrono::milliseconds currentDelay_ = kInitialDelay;
  std::optional<std::chrono::milliseconds> suggestedDelay_;
  std::shared_ptr<Attempt> current_;
  TimerSource::TimerId timer_ = 0;
  std::vector<std::string> snapshotEvents_;
  // Shared with the readers of every connection.
  std::shared_ptr<Decoders> decoders_;
  std::shared_ptr<std::atomic<std::uint64_t>> eventsRead_ =
      std::make_shared<std::atomic<std::uint64_t>>(0);
};

}  // namespace veltaro
