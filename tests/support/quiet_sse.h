// An event stream that never connects, for tests that drive the connection's state by hand: a
// real stream to a live sample backend would report its own pushes over what the test says.
#pragma once

#include <memory>
#include <string>

#include "app/core/network/market_sse_hub.h"
#include "app/core/network/sse_client.h"
#include "app/core/state/provider.h"

namespace veltaro::test {

class QuietSseClient : public SseClient {
 public:
  QuietSseClient() : SseClient("http://127.0.0.1:1/sse/market") {}
  void start() override {}
  void pause() override {}
  void reconnect() override {}
  void dispose() override {}
};

// The market stream's hub over a quiet stream.
inline Override quietMarketStream() {
  return marketSseHubProvider.overrideWithValue(std::make_shared<MarketSseHub>(
      "http://127.0.0.1:1", [](const std::string&) { return std::make_unique<QuietSseClient>(); }));
}

}  // namespace veltaro::test
