#include "app/core/network/sse_client.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <mutex>
#include <stdexcept>
#include <utility>
#include <variant>
#include <vector>

#include "app/core/network/sse_parser.h"
#include "app/core/platform/http/http_transport.h"
#include "app/core/services/app_logger.h"
#include "app/core/state/worker_threads.h"
#include "app/core/utils/probe_counters.h"

namespace veltaro {

namespace {

std::string pathOf(const std::string& uri) {
  auto scheme = uri.find("://");
  auto from = scheme == std::string::npos ? 0 : uri.find('/', scheme + 3);
  if (from == std::string::npos) return "/";
  auto to = uri.find_first_of("?#", from);
  return uri.substr(from, to == std::string::npos ? std::string::npos : to - from);
}

bool isEventStream(std::string type) {
  std::transform(type.begin(), type.end(), type.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  auto semicolon = type.find(';');
  if (semicolon != std::string::npos) type.resize(semicolon);
  while (!type.empty() && (type.back() == ' ' || type.back() == '\t')) type.pop_back();
  while (!type.empty() && (type.front() == ' ' || type.front() == '\t')) type.erase(0, 1);
  return type == "text/event-stream";
}

std::exception_ptr failureOf(const TransportError& e) {
  switch (e.kind) {
    case TransportError::Kind::connectTimeout:
    case TransportError::Kind::receiveTimeout:
      return std::make_exception_ptr(TimeoutException(e.message));
    case TransportError::Kind::connection:
      return std::make_exception_ptr(SocketException(e.message));
    case TransportError::Kind::badCertificate:
      return std::make_exception_ptr(AppException(AppExceptionKind::server));
    case TransportError::Kind::other:
      break;
  }
  return std::make_exception_ptr(std::runtime_error(e.message));
}

}  // namespace

// What the IO thread read and the main loop takes in one go: the events and suggested waits in
// the order they came, whether the stream went past its limits there, and how many snapshot
// events newer ones of their names superseded while they waited.
struct SseClient::Read {
  struct Event {
    SseEvent event;
    std::chrono::steady_clock::time_point readAt;
  };
  std::vector<std::variant<Event, std::chrono::milliseconds>> items;
  bool overLimit = false;
  std::optional<std::string> failure;
  std::size_t superseded = 0;
};

// The one hand-over of a connection between the IO thread and the main loop, under its lock. The
// main loop is woken once for whatever gathers here until it takes it.
struct SseClient::Handover {
  std::mutex mutex;
  Read waiting;
  bool wakePosted = false;

  Read take() {
    std::lock_guard lock(mutex);
    wakePosted = false;
    return std::exchange(waiting, {});
  }
};

// The decoders by event name, set on the main loop and read on the IO thread.
struct SseClient::Decoders {
  std::mutex mutex;
  std::map<std::string, std::shared_ptr<const SseDecoder>> byName;

  std::shared_ptr<const SseDecoder> find(const std::string& name) {
    std::lock_guard lock(mutex);
    auto it = byName.find(name);
    return it == byName.end() ? nullptr : it->second;
  }
};

// The parser of one connection, on the transport's IO thread: the main loop gets only whole
// events, and only for the chunks that complete one, decoded where a decoder is set.
class SseClient::StreamReader {
 public:
  StreamReader(SseLimits limits, std::vector<std::string> snapshotEvents,
               std::shared_ptr<Decoders> decoders, std::shared_ptr<Handover> handover,
               std::shared_ptr<std::atomic<std::uint64_t>> eventsRead)
      : parser_(limits),
        snapshotEvents_(std::move(snapshotEvents)),
        decoders_(std::move(decoders)),
        handover_(std::move(handover)),
        eventsRead_(std::move(eventsRead)) {
    eventsSub_ = parser_.events().listen([this](const SseEvent& e) {
      fresh_.items.emplace_back(Read::Event{e, std::chrono::steady_clock::now()});
    });
    retrySub_ = parser_.retryUpdates().listen(
        [this](std::chrono::milliseconds d) { fresh_.items.emplace_back(d); });
  }

  // A value (the main loop's wake) only when this chunk put something into a hand-over the main
  // loop had not yet been woken for.
  std::any read(std::string_view chunk) {
    if (reportedOverLimit_) return {};
    try {
      parser_.addBytes(chunk);
    } catch (const std::exception& e) {
      fresh_.failure = e.what();
    } catch (...) {
      fresh_.failure = "unknown error";
    }
    if (parser_.overLimit()) fresh_.overLimit = reportedOverLimit_ = true;
    if (fresh_.items.empty() && !fresh_.overLimit && !fresh_.failure) return {};
    decodeFresh();
    // The events newer ones replace, freed once the lock is let go: the main loop may be waiting
    // for it, and a replaced stock list is a large thing to free.
    std::vector<Read::Event> replaced;
    {
      std::lock_guard lock(handover_->mutex);
      Read& waiting = handover_->waiting;
      for (auto& item : fresh_.items) {
        if (auto* e = std::get_if<Read::Event>(&item)) {
          eventsRead_->fetch_add(1);
          if (isSnapshot(e->event.event)) {
            const std::string& name = e->event.event;
            auto older = std::find_if(waiting.items.begin(), waiting.items.end(), [&](auto& w) {
              const auto* we = std::get_if<Read::Event>(&w);
              return we != nullptr && we->event.event == name;
            });
            if (older != waiting.items.end()) {
              replaced.push_back(std::move(std::get<Read::Event>(*older)));
              waiting.items.erase(older);
              ++waiting.superseded;
            }
          }
        }
        waiting.items.push_back(std::move(item));
      }
      if (fresh_.overLimit) waiting.overLimit = true;
      if (fresh_.failure && !waiting.failure) waiting.failure = std::move(fresh_.failure);
      fresh_.items.clear();
      fresh_.overLimit = false;
      fresh_.failure.reset();
      fresh_.superseded = 0;
      if (!handover_->wakePosted) {
        handover_->wakePosted = true;
        return true;
      }
    }
    return {};
  }

 private:
  // Outside the hand-over's lock: the main loop never waits for a decode.
  void decodeFresh() {
    countAsWorkerThread();
    for (auto& item : fresh_.items) {
      auto* e = std::get_if<Read::Event>(&item);
      if (e == nullptr) continue;
      const auto decoder = decoders_->find(e->event.event);
      if (!decoder) continue;
      try {
        e->event.decoded = (*decoder)(e->event.data);
      } catch (...) {
        e->event.decoded.reset();  // its listener decodes it as it would without a decoder
      }
    }
  }

  bool isSnapshot(const std::string& name) const {
    return std::find(snapshotEvents_.begin(), snapshotEvents_.end(), name) != snapshotEvents_.end();
  }

  SseParser parser_;
  const std::vector<std::string> snapshotEvents_;
  std::shared_ptr<Decoders> decoders_;
  std::shared_ptr<Handover> handover_;
  std::shared_ptr<std::atomic<std::uint64_t>> eventsRead_;
  // What the chunk being read brought, before it joins the hand-over.
  Read fresh_;
  bool reportedOverLimit_ = false;
  Subscription eventsSub_;
  Subscription retrySub_;
};

struct SseClient::Attempt {
  std::uint64_t generation = 0;
  std::shared_ptr<Handover> handover = std::make_shared<Handover>();
  std::optional<std::uint64_t> request;
  bool headSeen = false;
  bool released = false;
};

SseClient::SseClient(std::string uri, SseClientSettings settings)
    : uri_(std::move(uri)),
      tag_("SSE[" + pathOf(uri_) + "]"),
      settings_(std::move(settings)),
      transport_(settings_.transport ? *settings_.transport : HttpTransport::shared()),
      decoders_(std::make_shared<Decoders>()) {
  if (!settings_.timers) settings_.timers = TimerSource::app();
}

void SseClient::decodeOnStream(const std::string& name, SseDecoder decoder) {
  std::lock_guard lock(decoders_->mutex);
  if (decoder) {
    decoders_->byName[name] = std::make_shared<const SseDecoder>(std::move(decoder));
  } else {
    decoders_->byName.erase(name);
  }
}

SseClient::~SseClient() {
  dispose();
}

void SseClient::start() {
  if (disposed_) {
    AppLogger::w(tag_ + " start() after dispose() \u2014 ignoring");
    return;
  }
  if (started_) return;
  started_ = true;
  currentDelay_ = kInitialDelay;
  connect();
}

void SseClient::pause() {
  if (disposed_ || paused_) return;
  paused_ = true;
  AppLogger::i(tag_ + " pause()");
  disconnect();
  cancelTimer();
  setState(StreamState::paused);
}

void SseClient::reconnect() {
  if (disposed_ || !started_) return;
  paused_ = false;
  AppLogger::i(tag_ + " reconnect()");
  disconnect();
  cancelTimer();
  currentDelay_ = kInitialDelay;
  suggestedDelay_.reset();
  connect();
}

void SseClient::dispose() {
  if (disposed_) return;
  disposed_ = true;
  started_ = false;
  disconnect();
  cancelTimer();
  setState(StreamState::disposed);
  events_.close();
  errors_.close();
  states_.close();
}

void SseClient::setState(StreamState state) {
  if (!states_.isClosed()) states_.add(state);
}

bool SseClient::isStale(const Attempt& attempt) const {
  return disposed_ || paused_ || attempt.generation != generation_;
}

void SseClient::connect() {
  if (disposed_ || paused_ || !started_) return;
  cancelTimer();
  auto attempt = std::make_shared<Attempt>();
  attempt->generation = ++generation_;
  current_ = attempt;

  AppLogger::i(tag_ + " connecting to " + uri_);
  setState(StreamState::connecting);
  TransportRequest request;
  request.url = uri_;
  request.headers = {{"accept", "text/event-stream"}, {"cache-control", "no-cache"}};
  request.connectTimeout = settings_.connectTimeout;
  request.receiveTimeout = settings_.silenceLimit;
  TransportHandlers handlers;
  handlers.onHead = [this, attempt](int status, const std::map<std::string, std::string>& h) {
    auto type = h.find("content-type");
    onHead(attempt, status, type == h.end() ? std::string() : type->second);
  };
  // The body is parsed on the IO thread; the reader is the transport's from here on.
  auto reader = std::make_shared<StreamReader>(settings_.limits, snapshotEvents_, decoders_,
                                               attempt->handover, eventsRead_);
  request.readChunk = [reader](std::string_view chunk) { return reader->read(chunk); };
  handlers.onRead = [this, attempt](std::any&) { onRead(attempt); };
  handlers.onDone = [this, attempt](TransportResult result) {
    attempt->request.reset();  // finished: nothing left to abort
    if (result.error) {
      reconnectPath(attempt, attempt->headSeen ? "socket error" : "connect failed",
                    failureOf(*result.error));
    } else if (!attempt->headSeen) {
      reconnectPath(attempt, "unexpected status " + std::to_string(result.status), nullptr);
    } else {
      reconnectPath(attempt, "socket closed by server", nullptr);
    }
  };
  attempt->request = transport_.send(std::move(request), std::move(handlers));
}

void SseClient::onHead(const std::shared_ptr<Attempt>& attempt, int status,
                       const std::string& type) {
  if (isStale(*attempt)) {
    release(*attempt);
    return;
  }
  if (status != 200) {
    reconnectPath(attempt, "unexpected status " + std::to_string(status), nullptr);
    return;
  }
  // A 200 that is not an event stream (a captive portal's page, a proxy's error page) never
  // carries an event; reading it would leave the live prices frozen with nothing shown as wrong,
  // so it is dropped and retried like any other failed reply.
  if (!isEventStream(type)) {
    reconnectPath(attempt, "unexpected content type " + (type.empty() ? "(none)" : type), nullptr);
    return;
  }
  attempt->headSeen = true;
  setState(StreamState::open);
}

namespace {
// The read moment of the event being handed to the listeners (main loop only).
std::optional<std::chrono::steady_clock::time_point> eventInHandReadAt;
}  // namespace

std::optional<std::chrono::steady_clock::time_point> SseClient::readAtOfEventInHand() {
  return eventInHandReadAt;
}

void SseClient::onRead(const std::shared_ptr<Attempt>& attempt) {
  Read read = attempt->handover->take();
  if (isStale(*attempt) || !attempt->headSeen) return;
  if (read.failure) AppLogger::e(tag_ + " parser threw on chunk", std::string_view(*read.failure));
  if (read.superseded > 0 && probeCountsEnabled()) {
    addProbeCount("sse:superseded", static_cast<long long>(read.superseded));
  }
  struct InHand {
    explicit InHand(std::chrono::steady_clock::time_point at) { eventInHandReadAt = at; }
    ~InHand() { eventInHandReadAt.reset(); }
  };
  try {
    for (auto& item : read.items) {
      // A listener may pause, reconnect or dispose the client: nothing more of this attempt.
      if (isStale(*attempt)) return;
      if (auto* d = std::get_if<std::chrono::milliseconds>(&item)) {
        AppLogger::i(tag_ + " server suggested retry: " + std::to_string(d->count()) + "ms");
        suggestedDelay_ = *d;
      } else if (!events_.isClosed()) {
        currentDelay_ = kInitialDelay;
        auto& e = std::get<Read::Event>(item);
        const InHand inHand(e.readAt);
        events_.add(e.event);
      }
    }
  } catch (const std::exception& e) {
    AppLogger::e(tag_ + " parser threw on chunk", std::string_view(e.what()));
  } catch (...) {
    AppLogger::e(tag_ + " parser threw on chunk", std::current_exception());
  }
  if (read.overLimit) reconnectPath(attempt, "line or event over the size limit", nullptr);
}

void SseClient::reconnectPath(const std::shared_ptr<Attempt>& attempt, const std::string& reason,
                              std::exception_ptr failure) {
  if (attempt->released) return;
  if (isStale(*attempt)) {
    release(*attempt);
    return;
  }
  if (!failure) {
    AppLogger::w(tag_ + " " + reason);
    errors_.add(AppException(AppExceptionKind::server));
  } else {
    AppLogger::e(tag_ + " " + reason, failure);
    errors_.add(AppException::fromError(failure));
  }
  if (disposed_ || attempt->generation != generation_) {
    // An error listener reacted by pausing, reconnecting or disposing.
    release(*attempt);
    return;
  }
  release(*attempt);
  if (current_ == attempt) current_.reset();
  scheduleNext();
}

void SseClient::release(Attempt& attempt) {
  if (attempt.released) return;
  attempt.released = true;
  if (attempt.request) {
    transport_.cancel(*attempt.request);
    attempt.request.reset();
  }
}

void SseClient::scheduleNext() {
  if (disposed_ || paused_ || !started_) return;
  // A server may suggest any wait, 0 included; none is shorter than the first step.
  auto delay = std::max(suggestedDelay_.value_or(currentDelay_), kInitialDelay);
  suggestedDelay_.reset();
  AppLogger::i(tag_ + " reconnecting in " + std::to_string(delay.count()) + "ms");
  cancelTimer();
  timer_ = settings_.timers->startTimer(delay, [this] {
    timer_ = 0;
    connect();
  });
  currentDelay_ = std::min(currentDelay_ * 2, kMaxDelay);
  setState(StreamState::waiting);
}

void SseClient::disconnect() {
  ++generation_;
  if (current_) {
    auto attempt = std::move(current_);
    release(*attempt);
  }
}

void SseClient::cancelTimer() {
  if (timer_ != 0) {
    settings_.timers->cancelTimer(timer_);
    timer_ = 0;
  }
}

}  // namespace veltaro
