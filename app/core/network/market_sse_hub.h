#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "app/core/network/broadcast_stream.h"
#include "app/core/network/sse_client.h"
#include "app/core/network/sse_event.h"
#include "app/core/state/connection_state.h"
#include "app/core/state/provider.h"

namespace veltaro {

using SseClientFactory = std::function<std::unique_ptr<SseClient>(const std::string& uri)>;

// The app's one connection to the backend's market event stream, handing events out by name.
class MarketSseHub {
 public:
  static constexpr const char* kPath = "/sse/market";

  // `baseUrl` is the REST client's; `factory` makes the client (null: the plain constructor).
  explicit MarketSseHub(std::string baseUrl, SseClientFactory factory = nullptr);
  ~MarketSseHub();
  MarketSseHub(const MarketSseHub&) = delete;
  MarketSseHub& operator=(const MarketSseHub&) = delete;

  // Opens the connection unless the hub has a client already (also while it is paused).
  void ensureStarted();
  // The events named `name`; does not start the connection.
  Stream<SseEvent> eventsOf(const std::string& name) const;
  // The events named `name` come decoded by `decoder`, on the thread that reads the stream
  // (`SseClient::decodeOnStream`), on this connection and every later one; a null decoder stops
  // it. The hub reads the market status off the main loop too, for the connection's monitor.
  void decodeOnStream(const std::string& name, SseDecoder decoder);
  void pause();
  // A fresh connection at once (starts the hub if it never was).
  void reconnect();
  void dispose();

  // Tells `monitor` of the connection's states and of every event, from the next start.
  void watchConnection(std::weak_ptr<ConnectionMonitor> monitor) { monitor_ = std::move(monitor); }

  // The client, if started (for diagnostics and tests).
  SseClient* client() const { return client_.get(); }

 private:
  SseDecoder decoderOf(const std::string& name) const;

  std::string baseUrl_;
  SseClientFactory factory_;
  std::unique_ptr<SseClient> client_;
  Subscription subscription_;
  Subscription states_;
  std::weak_ptr<ConnectionMonitor> monitor_;
  std::map<std::string, SseDecoder> decoders_;
  BroadcastStream<SseEvent> events_;
};

extern const Provider<std::shared_ptr<MarketSseHub>> marketSseHubProvider;

}  // namespace veltaro
