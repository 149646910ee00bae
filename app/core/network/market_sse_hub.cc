#include "app/core/network/market_sse_hub.h"

#include <any>
#include <optional>

#include <nlohmann/json.hpp>

#include "app/core/network/veltaro_api_client.h"
#include "app/core/state/worker_threads.h"
#include "app/core/utils/probe_counters.h"
#include "app/core/utils/startup_trace.h"

namespace veltaro {

namespace {

constexpr const char* kStatusEvent = "market-status";

// Whether a status event says the market is open; none when it names no state.
std::optional<bool> marketOpenIn(const std::string& data) {
  noteJsonWork();
  const nlohmann::json status = nlohmann::json::parse(data, nullptr, false);
  if (!status.is_object()) return std::nullopt;
  const auto state = status.find("state");
  if (state == status.end() || !state->is_string()) return std::nullopt;
  return state->get_ref<const std::string&>() == "open";
}

// What the stream made of a status event: the hub's own reading, and what the listeners' decoder
// made of it (empty without one, or when it threw: they decode it themselves then).
struct StatusRead {
  std::optional<bool> open;
  std::any decoded;
};

// The hub reads every status event on the stream, beside the listeners' decoder if they set one.
SseDecoder statusDecoder(SseDecoder listeners) {
  return [listeners = std::move(listeners)](const std::string& data) -> std::any {
    StatusRead read{marketOpenIn(data), {}};
    if (listeners) {
      try {
        read.decoded = listeners(data);
      } catch (...) {
        read.decoded.reset();
      }
    }
    return read;
  };
}

}  // namespace

MarketSseHub::MarketSseHub(std::string baseUrl, SseClientFactory factory)
    : baseUrl_(std::move(baseUrl)), factory_(std::move(factory)) {
  while (!baseUrl_.empty() && baseUrl_.back() == '/') baseUrl_.pop_back();
  if (!factory_) {
    factory_ = [](const std::string& uri) { return std::make_unique<SseClient>(uri); };
  }
}

MarketSseHub::~MarketSseHub() {
  dispose();
}

void MarketSseHub::ensureStarted() {
  if (client_ || events_.isClosed()) return;
  client_ = factory_(baseUrl_ + kPath);
  // The stock list and the market summary each carry the whole current state, so a newer one
  // replaces an older one that still waits for the main loop. An index event may carry one of
  // its two lists alone, and a status event is laid over the summary before it: every one of
  // those is handed over.
  client_->setSnapshotEvents({"live-stocks", "market-summary"});
  for (const auto& [name, decoder] : decoders_) {
    if (name != kStatusEvent) client_->decodeOnStream(name, decoder);
  }
  client_->decodeOnStream(kStatusEvent, statusDecoder(decoderOf(kStatusEvent)));
  states_ = client_->states().listen([monitor = monitor_](StreamState state) {
    if (auto m = monitor.lock()) m->streamState(state);
  });
  subscription_ = client_->events().listen([this, monitor = monitor_](const SseEvent& e) {
    const StatusRead* status =
        e.event == kStatusEvent ? std::any_cast<StatusRead>(&e.decoded) : nullptr;
    if (auto m = monitor.lock()) {
      m->streamEvent();
      // The backend pushes only while the market is open; its status says which (read here when
      // the stream could not).
      if (e.event == kStatusEvent) {
        if (const std::optional<bool> open = status ? status->open : marketOpenIn(e.data)) {
          m->pushesDue(*open);
        }
      }
    }
    if (status) {
      // The listeners get the event as their own decoder made it.
      SseEvent theirs = e;
      theirs.decoded = status->decoded;
      events_.add(theirs);
    } else {
      events_.add(e);
    }
    if (probeCountsEnabled()) countProbeEvent("market:" + e.event);
    if (e.event == "market-summary") startupMark("first-market-summary");
  });
  client_->start();
}

Stream<SseEvent> MarketSseHub::eventsOf(const std::string& name) const {
  return events_.stream().where([name](const SseEvent& e) { return e.event == name; });
}

void MarketSseHub::decodeOnStream(const std::string& name, SseDecoder decoder) {
  if (decoder) {
    decoders_[name] = decoder;
  } else {
    decoders_.erase(name);
  }
  if (!client_) return;
  client_->decodeOnStream(
      name, name == kStatusEvent ? statusDecoder(std::move(decoder)) : std::move(decoder));
}

SseDecoder MarketSseHub::decoderOf(const std::string& name) const {
  const auto it = decoders_.find(name);
  return it == decoders_.end() ? nullptr : it->second;
}

void MarketSseHub::pause() {
  if (client_) client_->pause();
}

void MarketSseHub::reconnect() {
  if (!client_) {
    ensureStarted();
  } else {
    client_->reconnect();
  }
}

void MarketSseHub::dispose() {
  subscription_.cancel();
  states_.cancel();
  // The client's own last state is not heard once its states are let go: say it here.
  if (client_) {
    if (auto m = monitor_.lock()) m->streamState(StreamState::disposed);
  }
  if (client_) {
    client_->dispose();
    client_.reset();
  }
  events_.close();
}

const Provider<std::shared_ptr<MarketSseHub>> marketSseHubProvider(
    "marketSseHubProvider", [](Ref& ref) {
      auto hub = std::make_shared<MarketSseHub>(ref.watch(veltaroApiClientProvider)->baseUrl());
      hub->watchConnection(ref.notifier(connectionStateProvider).monitor());
      ref.onDispose([hub] { hub->dispose(); });
      return hub;
    });

}  // namespace veltaro
