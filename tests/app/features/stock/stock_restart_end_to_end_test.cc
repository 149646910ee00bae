// The stock list hub against the sample backend program: snapshot from live events, then a restart
// with the backend gone shows that snapshot from disk.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/core/network/id_token_source.h"
#include "app/core/network/market_sse_hub.h"
#include "app/core/network/veltaro_api_client.h"
#include "app/core/platform/box_store.h"
#include "app/features/stock/repositories/stock_repository.h"
#include "tests/support/sample_backend.h"
#include "tests/support/test_paths.h"

namespace veltaro {
namespace {

class HubEvents : public LiveEventSource {
 public:
  explicit HubEvents(MarketSseHub& hub) : hub_(hub) {}
  void ensureStarted() override { hub_.ensureStarted(); }
  Stream<SseEvent> eventsOf(const std::string& name) const override { return hub_.eventsOf(name); }

 private:
  MarketSseHub& hub_;
};

using Prices = std::map<std::string, double>;

Prices pricesOf(const StockListPtr& list) {
  Prices out;
  for (const StockModel& s : *list) out[s.symbol] = s.ltp;
  return out;
}

// The prices in the stored snapshot, or none while nothing is stored.
std::optional<Prices> storedPrices(BoxStore& boxes) {
  auto box = boxes.box(kStockSnapshotBox);
  const auto stored = box ? box->get("live_stocks") : std::nullopt;
  if (!stored || !stored->is_string()) return std::nullopt;  // the text of the snapshot
  const nlohmann::json value = nlohmann::json::parse(stored->get<std::string>(), nullptr, false);
  if (!value.contains("data") || !value["data"].is_array()) return std::nullopt;
  Prices out;
  for (const auto& s : value["data"]) out[s.value("symbol", "")] = s.value("ltp", 0.0);
  return out;
}

std::shared_ptr<VeltaroApiClient> clientFor(const std::string& baseUrl) {
  ApiClientSettings settings;
  settings.baseUrl = baseUrl;
  return std::make_shared<VeltaroApiClient>(settings, signedOutTokenSource());
}

TEST(StockRestartEndToEnd, LiveListsAreStoredAndShownAfterARestartWithTheBackendDown) {
  test::TempDir dir;
  Prices stored;
  std::string deadUrl;
  {
    test::SampleBackend backend({"--market", "open", "--replay-speed", "900", "--push-ms", "150"});
    deadUrl = backend.baseUrl();
    BoxStore boxes(dir.path());
    MarketSseHub hub(backend.baseUrl());
    auto repo = std::make_shared<StockRepositoryV2>(
        StockRepositoryDeps{clientFor(backend.baseUrl()), std::make_shared<HubEvents>(hub),
                            makeBoxStockSnapshotStore(&boxes)});
    std::vector<StockListPtr> lists;
    Subscription sub =
        repo->getAllStocksStream().listen([&](const StockListPtr& l) { lists.push_back(l); });
    // Wait for live lists whose prices moved from the first; the snapshot is written once a
    // period, and the list shown last when the hub ends.
    ASSERT_TRUE(test::pumpUntil(
        [&] { return lists.size() >= 3 && pricesOf(lists.back()) != pricesOf(lists.front()); },
        30000))
        << lists.size() << " lists";
    sub.cancel();
    repo->dispose();
    hub.dispose();
    // A write handed over while the snapshot's box was still opening (a slow disk: the box
    // opens on the store's worker and lands on the main loop) reaches the box when the open does.
    std::optional<Prices> found;
    ASSERT_TRUE(test::pumpUntil(
        [&] {
          boxes.flush();
          found = storedPrices(boxes);
          return found.has_value();
        },
        10000))
        << "no snapshot stored";
    stored = *found;
    EXPECT_EQ(stored, pricesOf(lists.back()));
    ASSERT_GE(stored.size(), 200u);
  }

  // The backend is gone: a fresh start shows the stored list and nothing replaces it.
  BoxStore boxes(dir.path());
  MarketSseHub hub(deadUrl);
  auto repo = std::make_shared<StockRepositoryV2>(StockRepositoryDeps{
      clientFor(deadUrl), std::make_shared<HubEvents>(hub), makeBoxStockSnapshotStore(&boxes)});
  std::vector<StockListPtr> lists;
  Subscription sub =
      repo->getAllStocksStream().listen([&](const StockListPtr& l) { lists.push_back(l); });
  ASSERT_TRUE(test::pumpUntil([&] { return !lists.empty(); }, 15000));
  EXPECT_EQ(pricesOf(lists.front()), stored);
  test::pumpUntil([] { return false; }, 1500);  // the failed REST read and stream change nothing
  EXPECT_EQ(lists.size(), 1u);
  sub.cancel();
  repo->dispose();
  hub.dispose();
}

}  // namespace
}  // namespace veltaro
