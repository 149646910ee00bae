// The bulk-deals page against the sample backend: the day's summary and deals, the order pill,
// the stock and broker views, and a broker card leading to the broker focus page.
#include "app/features/desk_discovery/pages/bulk_transactions_page.h"

#include <gtest/gtest.h>
#include <gtkmm/adjustment.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>

#include <cmath>
#include <map>

#include "app/core/router/app_routes.h"
#include "app/core/ui/consumer.h"
#include "app/desk_kit/widgets/desk_fit_text.h"
#include "app/features/brokers/models/broker_formats.h"
#include "app/features/bulk_deals/notifiers/bulk_day_notifier.h"
#include "app/features/desk_discovery/widgets/bulk_cards.h"
#include "app/features/scanner_views/widgets/sliding_toggle_tabs.h"
#include "tests/app/features/desk_market/pages/desk_page_test_support.h"
#include "tests/app/features/desk_market/pages/live_parts_test_support.h"

namespace veltaro {
namespace {

// A smooth scroll of `dy` steps over a list, as a wheel or touchpad sends it.
void scrollOver(Gtk::Widget* w, double dy) {
  GdkEvent* e = gdk_event_new(GDK_SCROLL);
  e->scroll.window = GDK_WINDOW(g_object_ref(w->get_window()->gobj()));
  e->scroll.direction = GDK_SCROLL_SMOOTH;
  e->scroll.delta_y = dy;
  gtk_widget_event(w->gobj(), e);
  gdk_event_free(e);
}

TEST(BulkTransactionsPageTest, ThreeViewsAndTheirWays) {
  test::SampleBackend backend({"--market", "closed"});
  test::UiTester t({.width = 900, .height = 900, .dark = true});
  auto owned = std::make_unique<BulkTransactionsPage>();
  BulkTransactionsPage* page = owned.get();
  t.mountPage(std::move(owned),
              {veltaroApiClientProvider.overrideWithValue(test::clientFor(backend))});
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("bulk-summary") != nullptr; }, 30000));
  const BulkDay day = *t.container().read(bulkDayProvider).value();
  ASSERT_FALSE(day.deals.empty());
  EXPECT_TRUE(t.hasText("Total bulk money"));
  EXPECT_TRUE(t.hasText(day.dealsHeading()));
  EXPECT_TRUE(t.hasText("Newest first"));
  // Cards are built a batch at a time, not 2,000 at once.
  const auto dealCards = t.findAll(
      [](Gtk::Widget* w) { return std::string(w->get_name()).rfind("bulk-deal-", 0) == 0; });
  EXPECT_EQ(dealCards.size(), std::min<std::size_t>(day.deals.size(), 30));
  // Scrolling the deals takes the summary away first; the toggle stays pinned above the list.
  {
    auto views = t.findAll(
        [](Gtk::Widget* w) { return dynamic_cast<SlidingToggleTabsView*>(w) != nullptr; });
    ASSERT_EQ(views.size(), 1u);
    auto* view = dynamic_cast<SlidingToggleTabsView*>(views.front());
    Gtk::ScrolledWindow* list = nullptr;
    for (Gtk::Widget* w = dealCards.front(); w != nullptr && list == nullptr; w = w->get_parent())
      list = dynamic_cast<Gtk::ScrolledWindow*>(w);
    ASSERT_NE(list, nullptr);
    t.settle();
    auto toggleTop = [&] {
      int x = 0, y = 0;
      t.find("toggle:All deals")->translate_coordinates(*view, 0, 0, x, y);
      return y;
    };
    const int atRest = toggleTop();
    ASSERT_GT(atRest, 0);
    for (int i = 0; i < 12; ++i) {
      scrollOver(list, 1);
      t.pump();
    }
    t.settle();
    EXPECT_GT(list->get_vadjustment()->get_value(), 0);
    EXPECT_GT(view->headerOffset(), 0);
    EXPECT_EQ(toggleTop(), atRest - static_cast<int>(std::lround(view->headerOffset())));
    EXPECT_GE(toggleTop(), 0);
    EXPECT_TRUE(t.find("toggle:All deals")->get_mapped());
    for (int i = 0; i < 40 && view->headerOffset() > 0; ++i) {
      scrollOver(list, -1);
      t.pump();
    }
    EXPECT_DOUBLE_EQ(view->headerOffset(), 0);
  }
  for (bool dark : {true, false}) {
    t.setDark(dark);
    for (int width : {900, 1280}) {
      t.resize(width, 900);
      t.settle();
      t.screenshot("bulk-deals-" + std::to_string(width) + (dark ? "-dark" : "-light"));
    }
  }
  // The cards are the phone layout's; from 960 px the desktop page shows.
  t.resize(900, 900);
  t.settle();
  ASSERT_TRUE(t.tap("bulk-sort"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Biggest first"); }));

  ASSERT_TRUE(t.tap("By stock"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("bulk-stock-" + day.stocks[0].symbol) != nullptr; }));
  t.settle();
  t.screenshot("bulk-deals-stocks-1280-light");

  ASSERT_TRUE(t.tap("By broker"));
  ASSERT_FALSE(day.brokers.empty());
  const std::string broker = day.brokers[0].brokerId;
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("bulk-broker-" + broker) != nullptr; }));
  t.settle();
  t.screenshot("bulk-deals-brokers-1280-light");
  ASSERT_TRUE(t.tap("All deals"));
  ASSERT_TRUE(t.pumpUntil([&] { return page->tabIndex() == 0 && t.hasText("Biggest first"); }));
  EXPECT_TRUE(page->biggestFirst());  // the order survives a view change
  ASSERT_TRUE(t.tap("By broker"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("bulk-broker-" + broker) != nullptr; }));
  ASSERT_TRUE(t.tap("bulk-broker-" + broker));
  ASSERT_TRUE(
      t.pumpUntil([&] { return router().location().rfind("/broker-favourite-stocks", 0) == 0; }));
}

// A push reaches the cards in place: the same cards, scroller and order, each deal's hint against
// today's price following the new price in the chips shown (nothing is built for it), and a push
// that moves other stocks wakes none of the cards.
TEST(BulkTransactionsPageTest, StockPushesChangeTheCardsInPlaceAndKeepTheScrollAndOrder) {
  test::SampleBackend backend({"--market", "closed"});
  test::UiTester t({.width = 900, .height = 900});
  test::HandStocks* stocks = nullptr;
  auto owned = std::make_unique<BulkTransactionsPage>();
  BulkTransactionsPage* page = owned.get();
  t.mountPage(std::move(owned),
              {veltaroApiClientProvider.overrideWithValue(test::clientFor(backend)),
               stockProvider.overrideWith(test::hand(stocks, std::vector<StockModel>{}))});
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("bulk-summary") != nullptr; }, 30000));
  const BulkDay day = *t.container().read(bulkDayProvider).value();
  ASSERT_GT(day.deals.size(), 60u);
  double lowest = day.deals.front().rate;
  for (const auto& d : day.deals) lowest = std::min(lowest, d.rate);
  ASSERT_GT(lowest, 0);
  // Every stock of the day at one price, below every deal's rate (so each deal's hint keeps its
  // tone), and a stock of no deal at its own price.
  auto prices = [&](double ltp, double other) {
    std::vector<StockModel> list;
    for (const auto& r : day.stocks) {
      StockModel s;
      s.symbol = r.symbol;
      s.ltp = ltp;
      list.push_back(s);
    }
    StockModel s;
    s.symbol = "NODEAL";
    s.ltp = other;
    list.push_back(s);
    return list;
  };
  stocks->show(prices(lowest / 2, 10));
  ASSERT_TRUE(t.tap("bulk-sort"));
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Biggest first"); }));
  auto scroller = [&]() -> Gtk::ScrolledWindow* {
    const auto shown = t.findAll(
        [](Gtk::Widget* w) { return std::string(w->get_name()).rfind("bulk-deal-", 0) == 0; });
    if (shown.empty()) return nullptr;
    for (Gtk::Widget* w = shown.front(); w != nullptr; w = w->get_parent()) {
      if (auto* s = dynamic_cast<Gtk::ScrolledWindow*>(w)) return s;
    }
    return nullptr;
  };
  auto cards = [&] {
    return t.findAll(
        [](Gtk::Widget* w) { return std::string(w->get_name()).rfind("bulk-deal-", 0) == 0; });
  };
  auto priceHints = [&] {
    return t.findAll([](Gtk::Widget* w) {
      auto* label = dynamic_cast<Gtk::Label*>(w);
      return label != nullptr &&
             std::string(label->get_text()).find("today's price") != std::string::npos;
    });
  };
  auto hintTexts = [&] {
    std::vector<std::string> out;
    for (Gtk::Widget* w : priceHints()) out.push_back(dynamic_cast<Gtk::Label*>(w)->get_text());
    return out;
  };
  // The hint parts' regions, with what each shows and how often it was built.
  auto hintRegions = [&] {
    std::map<ui::Region*, std::pair<Gtk::Widget*, int>> out;
    for (Gtk::Widget* w : priceHints()) {
      for (Gtk::Widget* up = w->get_parent(); up != nullptr; up = up->get_parent()) {
        if (auto* region = dynamic_cast<ui::Region*>(up)) {
          out[region] = {region->get_children().front(), region->buildCount()};
          break;
        }
      }
    }
    return out;
  };
  auto offset = [&] { return scroller()->get_vadjustment()->get_value(); };
  t.settle();
  // To the end: the next batch of cards; then back up to a place in the middle.
  auto adj = scroller()->get_vadjustment();
  adj->set_value(adj->get_upper() - adj->get_page_size());
  ASSERT_TRUE(t.pumpUntil([&] { return cards().size() > 30; }));
  t.settle();
  const auto loaded = cards();
  Gtk::ScrolledWindow* shownScroller = scroller();
  scroller()->get_vadjustment()->set_value(1539);
  t.settle();
  const auto labels = priceHints();
  auto hints = hintTexts();
  ASSERT_FALSE(hints.empty());
  auto regions = hintRegions();
  ASSERT_FALSE(regions.empty());
  for (int push = 1; push <= 5; ++push) {
    stocks->show(prices(lowest / (2 + push), 10));
    t.settle();
    SCOPED_TRACE("push " + std::to_string(push));
    EXPECT_EQ(scroller(), shownScroller);
    EXPECT_EQ(cards(), loaded);
    EXPECT_EQ(offset(), 1539);
    EXPECT_TRUE(page->biggestFirst());
    EXPECT_TRUE(t.hasText("Biggest first"));
    // The chips shown took the new texts.
    EXPECT_EQ(priceHints(), labels);
    const auto now = hintTexts();
    EXPECT_NE(now, hints);
    hints = now;
    for (const auto& [region, was] : hintRegions()) {
      EXPECT_EQ(region->get_children().front(), regions.at(region).first);
    }
  }
  // Another stock moves: no card's part is built.
  regions = hintRegions();
  stocks->show(prices(lowest / 7, 20));
  t.settle();
  EXPECT_EQ(hintRegions(), regions);
  EXPECT_EQ(hintTexts(), hints);

  // A card's stock reaches its deal's rate: the hint against today's price goes, and comes back
  // with the next price, in the part shown (the same region child and chip label).
  Gtk::Widget* chip = labels.front();
  Gtk::Widget* card = chip;
  while (card != nullptr && std::string(card->get_name()).rfind("bulk-deal-", 0) != 0)
    card = card->get_parent();
  ASSERT_NE(card, nullptr);
  const std::string symbol = std::string(card->get_name()).substr(10);
  auto hintIn = [&]() -> Gtk::Widget* {
    for (Gtk::Widget* w : priceHints()) {
      if (w->is_ancestor(*card)) return w;
    }
    return nullptr;
  };
  ui::Region* region = nullptr;
  for (Gtk::Widget* up = chip->get_parent(); up != nullptr && region == nullptr;
       up = up->get_parent())
    region = dynamic_cast<ui::Region*>(up);
  ASSERT_NE(region, nullptr);
  Gtk::Widget* part = region->get_children().front();
  auto pricedAt = [&](double own) {
    auto list = prices(lowest / 7, 20);
    for (auto& st : list) {
      if (st.symbol == symbol) st.ltp = own;
    }
    return list;
  };
  // (The card is one of the stock's deals: each of their rates is tried.)
  double rate = 0;
  for (const auto& d : day.deals) {
    if (d.symbol != symbol) continue;
    stocks->show(pricedAt(d.rate));
    t.settle();
    if (hintIn() == nullptr) {
      rate = d.rate;
      break;
    }
  }
  ASSERT_GT(rate, 0) << symbol;
  EXPECT_EQ(region->get_children().front(), part);
  stocks->show(pricedAt(rate / 2));
  t.settle();
  EXPECT_EQ(hintIn(), chip);
  EXPECT_EQ(region->get_children().front(), part);
  EXPECT_EQ(cards(), loaded);
}

// The figures under a card's labels share its width in thirds: one wider than its third is
// drawn whole and smaller, never cut short.
TEST(BulkTransactionsPageTest, ACardFigureWiderThanItsThirdShrinksWhole) {
  test::UiTester t({.width = 200, .height = 300});
  const BulkBrokerRollup rollup{.brokerId = "58",
                                .brokerName = "Naasa Securities Company Limited",
                                .buyAmount = 98765432109.0,
                                .sellAmount = 50000000000.0,
                                .buyDeals = 3,
                                .sellDeals = 1,
                                .symbols = {"NABIL"}};
  t.mount(bulkBrokerCard(rollup, 1, {}));
  t.settle();
  const std::string bought = brokerRupees(rollup.buyAmount);
  const auto shown = t.findAll([&](Gtk::Widget* w) {
    auto* fit = dynamic_cast<DeskFitText*>(w);
    return fit != nullptr && fit->text() == bought;
  });
  ASSERT_EQ(shown.size(), 1u) << bought;
  auto* fit = dynamic_cast<DeskFitText*>(shown.front());
  EXPECT_GT(fit->lastScale(), 0.0);
  EXPECT_LT(fit->lastScale(), 1.0);
  EXPECT_LE(fit->get_allocated_width(), 200 / 3);
}

}  // namespace
}  // namespace veltaro
