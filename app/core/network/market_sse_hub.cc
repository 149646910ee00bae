#include "app/core/network/market_sse_hub.h"

#include <nlohmann/json.hpp>

#include "app/core/network/veltaro_api_client.h"
#include "app/core/utils/probe_counters.h"
#include "app/core/utils/startup_trace.h"

namespace veltaro {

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
  for (const auto& [name, decoder] : decoders_) client_->decodeOnStream(name, decoder);
  states_ = client_->states().listen([monitor = monitor_](StreamState state) {
    if (auto m = monitor.lock()) m->streamState(state);
  });
  subscription_ = client_->events().listen([this, monitor = monitor_](const SseEvent& e) {
    if (auto m = monitor.lock()) {
      m->streamEvent();
      // The backend pushes only while the market is open; its status says which.
      if (e.event == "market-status") {
        const nlohmann::json status = nlohmann::json::parse(e.data, nullptr, false);
        if (status.is_object() && status.contains("state") && status["state"].is_string()) {
          m->pushesDue(status["state"].get<std::string>() == "open");
        }
      }
    }
    events_.add(e);
    if (probeCountsEnabled()) countProbeEvent("market:" + e.event);
    if (e.event == "market-summary") startupMark("first-market-summary");
  });
  client_->start();
}

Stream<SseEvent> MarketSseHub::eventsOf(const std::string& name) const {
  return events_.stream().where([name](const SseEvent& e) { return e.event == name; });
}

void MarketSseHub::decodeOnStream(const std::string& name, SseDecoder decoder) {
  decoders_[name] = decoder;
  if (client_) client_->decodeOnStream(name, std::move(decoder));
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
