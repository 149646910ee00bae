// The phone indices page against the sample backend: the NEPSE box and both tables, which take
// live figures in place. A pull keeps the shown indices and spins until the next list comes.
#include "app/features/desk_market/pages/market_indices_page.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "app/core/ui/refreshable.h"
#include "app/features/stock/repositories/stock_repository.h"
#include "tests/app/features/desk_market/pages/desk_page_test_support.h"

namespace veltaro {
namespace {

using test::clientFor;

TEST(MarketIndicesPageTest, TheBoxAndBothTablesFromTheLiveIndices) {
  test::SampleBackend backend({"--market", "closed"});
  test::UiTester t({.width = 420, .height = 900, .dark = true});
  t.mountPage(std::make_unique<MarketIndicesPage>(),
              {veltaroApiClientProvider.overrideWithValue(clientFor(backend))});
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("INDICES") && t.hasText("PR. CLOSE"); }, 20000));
  EXPECT_TRUE(t.hasText("NEPSE"));
  EXPECT_TRUE(t.hasText("SUB INDICES"));
  EXPECT_TRUE(t.pumpUntil([&] { return t.hasText("Banking SubIndex"); }, 20000));
  t.settle();
  t.screenshot("market_indices_420_dark");
  // Each of the box's figures has its third of the box, not run together in its middle (the
  // second row's labels are the box's alone).
  const auto centreOf = [&](const char* label) {
    Gtk::Label* w = t.findText(label);
    EXPECT_NE(w, nullptr) << label;
    int x = 0, y = 0;
    if (w != nullptr) {
      w->translate_coordinates(*w->get_toplevel(), w->get_allocated_width() / 2, 0, x, y);
    }
    return x;
  };
  const int third = 420 / 3;
  EXPECT_LT(centreOf("PR. CLOSE"), third);
  EXPECT_GT(centreOf("HIGH"), third);
  EXPECT_LT(centreOf("HIGH"), 2 * third);
  EXPECT_GT(centreOf("LOW"), 2 * third);
}

// An indices hub the test feeds: a new listener gets the last list only while `replay` is on;
// a read of the lists is answered when the next list is fed.
class HeldIndices : public StockRepository {
 public:
  struct Hub {
    std::vector<std::pair<int, ListStream<MarketIndexModel>::OnData>> listeners;
    int next = 0;
    IndexListPtr last;
    bool replay = true;
    std::vector<std::function<void(Outcome<void>)>> reads;
  };
  std::shared_ptr<Hub> hub = std::make_shared<Hub>();

  void fetchIndexLists(LifetimeToken, std::function<void(Outcome<void>)> done) override {
    hub->reads.push_back(std::move(done));
  }

  ListStream<MarketIndexModel> getMarketIndicesStream() override {
    auto h = hub;
    return ListStream<MarketIndexModel>(
        [h](ListStream<MarketIndexModel>::OnData onData, std::function<void()>) {
          const int id = h->next++;
          h->listeners.emplace_back(id, onData);
          if (h->replay && h->last) onData(h->last);
          return Subscription([h, id] {
            std::erase_if(h->listeners, [id](const auto& l) { return l.first == id; });
          });
        });
  }
  void emit(double nepse) {
    MarketIndexModel m;
    m.id = 58;
    m.index = "NEPSE Index";
    m.type = "index";
    m.currentValue = nepse;
    m.change = 12.5;
    m.perChange = 0.46;
    m.previousClose = nepse - 12.5;
    hub->last =
        std::make_shared<const std::vector<MarketIndexModel>>(std::vector<MarketIndexModel>{m});
    const auto listeners = hub->listeners;
    for (const auto& l : listeners) l.second(hub->last);
    const auto reads = std::exchange(hub->reads, {});
    for (const auto& done : reads) done(Outcome<void>::success());
  }
};

TEST(MarketIndicesPageTest, APullSpinsUntilTheNextIndicesArrive) {
  test::UiTester t({.width = 420, .height = 900});
  auto repo = std::make_shared<HeldIndices>();
  repo->emit(2745.5);
  t.mountPage(
      std::make_unique<MarketIndicesPage>(),
      {stockRepositoryProvider.overrideWithValue(std::static_pointer_cast<StockRepository>(repo))});
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("2745.50"); }));
  auto* list =
      dynamic_cast<ui::Refreshable*>(t.findAll([](Gtk::Widget* w) {
                                        return dynamic_cast<ui::Refreshable*>(w) != nullptr;
                                      }).front());
  ASSERT_NE(list, nullptr);
  // The hub holds its list back from the reloaded page until it has a new one.
  repo->hub->replay = false;
  ASSERT_TRUE(list->trigger());
  t.settle();
  EXPECT_TRUE(list->gesture().refreshing());
  EXPECT_TRUE(t.hasText("2745.50"));  // the shown indices stay while it reloads
  repo->emit(2801.25);
  ASSERT_TRUE(t.pumpUntil([&] { return !list->gesture().refreshing(); }));
  EXPECT_TRUE(t.pumpUntil([&] { return t.hasText("2801.25"); }));
}

}  // namespace
}  // namespace veltaro
