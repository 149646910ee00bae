// Every live page over the stock list keeps what it shows when a refresh fails: the backend
// answers the first load and is then gone; the refresh (the page's Refresh, or the list read
// again by whoever asks) keeps the rows, shows the stale strip with Retry, and the strip goes by
// itself once a read answers again.
#include <gtest/gtest.h>

#include "app/desk_kit/widgets/desk_refresh_target.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/core/network/veltaro_api_client.h"
#include "app/core/platform/box_store.h"
#include "app/core/state/connection_state.h"
#include "app/core/ui/figure_label.h"
#include "app/core/ui/page.h"
#include "app/features/desk_market/pages/change_summary_screen.h"
#include "app/features/desk_market/pages/dashboard_screen.h"
#include "app/features/desk_market/pages/live_nepse_page.h"
#include "app/features/desk_market/pages/live_nepse_sector_page.h"
#include "app/features/desk_market/pages/market_heatmap_page.h"
#include "app/features/desk_market/pages/market_indices_page.h"
#include "app/features/desk_market/pages/market_list_pages.h"
#include "app/features/desk_market/pages/sector_heatmap_page.h"
#include "app/features/desk_market/pages/top_traders_screen.h"
#include "app/features/desk_stock/pages/stock_detail_page.h"
#include "app/features/market_lists/models/market_list_rows.h"
#include "app/features/stock/notifiers/market_index_providers.h"
#include "app/features/stock/notifiers/market_rankings.h"
#include "app/features/stock/notifiers/stock_detail_notifier.h"
#include "app/features/stock/notifiers/stock_notifier.h"
#include "tests/app/features/desk_market/pages/desk_page_test_support.h"
#include "tests/support/quiet_sse.h"
#include "tests/support/sample_backend.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

struct StalePage {
  const char* what;
  int width;
  std::function<std::unique_ptr<ui::Page>()> make;
  const char* ready;  // a widget shown once the list has loaded
  const char* strip;  // the stale strip's name
  bool pressRefresh;  // the page's own Refresh button; else the list is read again by another
  // The page's own source beside the list, as a good read of it lands (a stock's record, a
  // ranking).
  std::function<void(ProviderContainer&)> ownLands = {};
  const char* refreshTap = nullptr;  // a phone page's Refresh, tapped in place of the list read
  bool saysLive = false;  // with the market open and data flowing, it says "Live" in green
  // The page's rows are the index lists (read again in place of the stock list).
  bool indexLists = false;
};

class StaleRefreshPages : public ::testing::TestWithParam<StalePage> {};

// Every row starts as the program does on a first run: nothing of an earlier row's market kept
// on disk (a list read from there would be shown before the page's own first load is done).
void forgetKeptMarket(test::UiTester& t) {
  for (const char* name : {"cache_v2_market", "cache_v2_stocks", "stocks_cache"}) {
    if (auto box = BoxStore::instance().box(name)) {
      bool cleared = false;
      box->clear([&](Outcome<void>) { cleared = true; });
      ASSERT_TRUE(t.pumpUntil([&] { return cleared; }));
    }
  }
}

TEST_P(StaleRefreshPages, AFailedRefreshKeepsTheRowsAndOffersRetry) {
  const StalePage& page = GetParam();
  auto backend =
      std::make_unique<test::SampleBackend>(std::vector<std::string>{"--market", "closed"});
  test::UiTester t({.width = page.width, .height = 900});
  forgetKeptMarket(t);
  t.mountPage(page.make(), {veltaroApiClientProvider.overrideWithValue(test::clientFor(*backend))});
  auto rows = [&]() -> std::size_t {
    if (page.indexLists) {
      const auto* list = t.container().read(marketIndicesProvider).data();
      return list != nullptr && *list ? (*list)->size() : 0;
    }
    const auto* list = t.container().read(stockProvider).data();
    return list != nullptr && *list ? (*list)->size() : 0;
  };
  const std::size_t enough = page.indexLists ? 1 : 21;
  ASSERT_TRUE(
      t.pumpUntil([&] { return t.find(page.ready) != nullptr && rows() >= enough; }, 20000));
  Gtk::Widget* shown = t.find(page.ready);
  const std::size_t before = rows();
  EXPECT_EQ(t.find(page.strip), nullptr);

  backend->stop();
  if (page.pressRefresh) {
    // The page's own refresh, as the shell's refresh key runs it.
    ASSERT_TRUE(DeskRefreshTarget::refreshVisible());
  } else if (page.refreshTap != nullptr) {
    ASSERT_TRUE(t.tap(page.refreshTap));
  } else if (page.indexLists) {
    refreshIndexLists(t.container());
  } else {
    t.container().notifier(stockProvider).refresh();
  }
  ASSERT_TRUE(t.pumpUntil([&] { return t.find(page.strip) != nullptr; }, 20000));
  EXPECT_TRUE(t.hasText("Retry"));
  EXPECT_TRUE(t.findAll([](Gtk::Widget* w) {
                 const char* text = ui::shownText(w->gobj());
                 return text != nullptr &&
                        std::string(text).rfind("Couldn't refresh. Showing data from ", 0) == 0;
               }).size() == 1);
  EXPECT_EQ(rows(), before);
  EXPECT_EQ(t.find(page.ready), shown);  // the rows stay in the same widgets

  // Retry while the backend is still gone: the strip stays.
  ASSERT_TRUE(t.tap("Retry"));
  t.settle();
  EXPECT_NE(t.find(page.strip), nullptr);
  ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Retry"); }, 20000));

  // A good read (here another run of the backend answering) clears it by itself.
  t.container().notifier(stockListHealthProvider).landed();
  t.container().notifier(indexListsHealthProvider).landed();
  if (page.ownLands) page.ownLands(t.container());
  ASSERT_TRUE(t.pumpUntil([&] { return t.find(page.strip) == nullptr; }));
  EXPECT_EQ(t.find(page.ready), shown);
}

// A ranking's stale notice belongs to its range and sector: a new one starts with no notice of
// the old beside its loading state, and its failed first load is the error with Retry.
TEST(StaleRankingQuery, ANewRangeOrSectorStartsWithoutTheOldStaleNotice) {
  struct Row {
    const char* what;
    int width;
    const char* ready;
    const char* strip;
    std::function<void(ProviderContainer&)> change;
  };
  const std::vector<Row> rows = {
      {"DeskRange", 1280, "desk-top-traders-table", "desk-stale",
       [](ProviderContainer& c) { c.notifier(topTradersRangeProvider).set(TopTradersRange::w1); }},
      {"PhoneSector", 420, "top-traders-table", "StaleNotice",
       [](ProviderContainer& c) {
         c.notifier(topTradersSectorProvider).set(TopTradersSector::hydroPower);
       }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    auto backend =
        std::make_unique<test::SampleBackend>(std::vector<std::string>{"--market", "closed"});
    test::UiTester t({.width = row.width, .height = 900});
    forgetKeptMarket(t);
    t.mountPage(std::make_unique<TopTradersScreen>(0),
                {veltaroApiClientProvider.overrideWithValue(test::clientFor(*backend))});
    const auto& ranking = topRankingsProvider(RankingType::gainers);
    ASSERT_TRUE(t.pumpUntil(
        [&] { return t.find(row.ready) != nullptr && t.container().read(ranking).isSuccess(); },
        20000));

    backend->stop();
    t.container().notifier(ranking).refresh();
    ASSERT_TRUE(t.pumpUntil([&] { return t.find(row.strip) != nullptr; }, 20000));

    row.change(t.container());
    // The new ranking loads; nothing says the old one is stale, before any reply.
    EXPECT_TRUE(t.container().read(ranking).isLoading());
    EXPECT_FALSE(t.container().read(topRankingsHealthProvider(RankingType::gainers)).stale());
    ASSERT_TRUE(t.pumpUntil([&] { return t.container().read(ranking).isError(); }, 20000));
    t.settle();
    EXPECT_EQ(t.find(row.strip), nullptr);
    EXPECT_TRUE(t.hasText("Retry"));
  }
}

// The labels shown that claim live data: a text starting with "Live" (or "LIVE") drawn in a
// green (the pills, badges and stamps; a title such as "Live NEPSE" is in the text colour).
std::vector<std::string> greenLiveTexts(test::UiTester& t) {
  std::vector<std::string> out;
  for (Gtk::Widget* w : t.findAll([](Gtk::Widget* w) {
         const char* text = ui::shownText(w->gobj());
         if (text == nullptr) return false;
         const std::string s(text);
         if (s.rfind("Live", 0) != 0 && s.rfind("LIVE", 0) != 0) return false;
         const Gdk::RGBA ink = w->get_style_context()->get_color(w->get_state_flags());
         return ink.get_green() > 0.35 && ink.get_green() > 1.3 * ink.get_red() &&
                ink.get_green() > 1.2 * ink.get_blue();
       })) {
    out.emplace_back(ui::shownText(w->gobj()));
  }
  return out;
}

// With the market open, once the data stops no label on the page says "Live" in green; it says
// so when data flows again, without the page being built again. The test says when the stream
// carries data and when it drops: the backend's own pushes never reach the page.
TEST_P(StaleRefreshPages, WithTheDataStoppedNoLabelSaysLive) {
  const StalePage& page = GetParam();
  auto backend =
      std::make_unique<test::SampleBackend>(std::vector<std::string>{"--market", "open"});
  test::UiTester t({.width = page.width, .height = 900});
  t.mountPage(page.make(), {veltaroApiClientProvider.overrideWithValue(test::clientFor(*backend)),
                            test::quietMarketStream()});
  ConnectionMonitor& monitor = *t.container().notifier(connectionStateProvider).monitor();
  monitor.streamState(StreamState::connecting);
  monitor.streamEvent();
  ASSERT_TRUE(t.pumpUntil(
      [&] {
        return t.find(page.ready) != nullptr && (!page.saysLive || !greenLiveTexts(t).empty());
      },
      20000));
  Gtk::Widget* shown = t.find(page.ready);

  // The stream drops.
  monitor.streamState(StreamState::waiting);
  EXPECT_TRUE(t.pumpUntil([&] { return greenLiveTexts(t).empty(); }))
      << "still green: " << (greenLiveTexts(t).empty() ? "" : greenLiveTexts(t).front());
  // Pushes and replies while it is down (a push read from the disk, the market clock) keep it.
  t.container().notifier(stockProvider).refresh();
  t.advance(std::chrono::minutes(1));
  EXPECT_TRUE(greenLiveTexts(t).empty())
      << "green again: " << (greenLiveTexts(t).empty() ? "" : greenLiveTexts(t).front());

  // Data again: live again on the same page.
  monitor.streamState(StreamState::open);
  monitor.streamEvent();
  if (page.saysLive) {
    EXPECT_TRUE(t.pumpUntil([&] { return !greenLiveTexts(t).empty(); }));
  }
  EXPECT_EQ(t.find(page.ready), shown);
}

template <typename P, typename... A>
std::function<std::unique_ptr<ui::Page>()> make(A... args) {
  return [=] { return std::make_unique<P>(args...); };
}

std::function<void(ProviderContainer&)> detailLands(std::string symbol) {
  return [symbol](ProviderContainer& c) { c.notifier(stockDetailHealthProvider(symbol)).landed(); };
}
std::function<void(ProviderContainer&)> rankingLands(RankingType type) {
  return [type](ProviderContainer& c) { c.notifier(topRankingsHealthProvider(type)).landed(); };
}

// Desktop pages (1280 px) carry the desk strip, phone pages (420 px) the notice; a phone page is
// ready once its notice's slot, which sits over its rows, is shown.
constexpr int kDesk = 1280, kPhone = 420;
constexpr const char* kDeskStrip = "desk-stale";
constexpr const char* kPhoneSlot = "StaleNoticeSlot";
constexpr const char* kPhoneNotice = "StaleNotice";

INSTANTIATE_TEST_SUITE_P(
    LivePages, StaleRefreshPages,
    ::testing::Values(
        StalePage{"DeskLiveNepse",
                  kDesk,
                  make<LiveNepsePage>(),
                  "desk-live-nepse",
                  kDeskStrip,
                  true,
                  {},
                  nullptr,
                  true},
        StalePage{"PhoneLiveNepse",
                  kPhone,
                  make<LiveNepsePage>(),
                  kPhoneSlot,
                  kPhoneNotice,
                  false,
                  {},
                  nullptr,
                  true},
        StalePage{"DeskHome",
                  kDesk,
                  make<DashboardScreen>(),
                  "home-grid-band-2",
                  kDeskStrip,
                  false,
                  {},
                  nullptr,
                  true},
        StalePage{"PhoneHome", kPhone, make<DashboardScreen>(), kPhoneSlot, kPhoneNotice, false},
        StalePage{"DeskStock", kDesk, make<StockDetailPage>(std::string("PAMC")), "desk-stock-tabs",
                  kDeskStrip, false, detailLands("PAMC"), nullptr, true},
        StalePage{"PhoneStock", kPhone, make<StockDetailPage>(std::string("PAMC")), kPhoneSlot,
                  kPhoneNotice, false, detailLands("PAMC")},
        StalePage{"DeskTopGainers",
                  kDesk,
                  make<TopListPage>(TopListKind::gainers),
                  "desk-top-list",
                  kDeskStrip,
                  true,
                  {},
                  nullptr,
                  true},
        StalePage{"PhoneTopGainers", kPhone, make<TopListPage>(TopListKind::gainers), kPhoneSlot,
                  kPhoneNotice, false},
        StalePage{"DeskChangeSummary",
                  kDesk,
                  make<ChangeSummaryScreen>(0),
                  "desk-change-summary",
                  kDeskStrip,
                  true,
                  {},
                  nullptr,
                  true},
        StalePage{"PhoneChangeSummary", kPhone, make<ChangeSummaryScreen>(0), kPhoneSlot,
                  kPhoneNotice, false},
        StalePage{"DeskHeatmap",
                  kDesk,
                  make<MarketHeatmapPage>(),
                  "desk-market-heatmap",
                  kDeskStrip,
                  false,
                  {},
                  nullptr,
                  true},
        StalePage{"PhoneHeatmap", kPhone, make<MarketHeatmapPage>(), kPhoneSlot, kPhoneNotice,
                  false},
        StalePage{"DeskLiveSector",
                  kDesk,
                  make<LiveNepseSectorPage>(),
                  "desk-live-sector",
                  kDeskStrip,
                  true,
                  {},
                  nullptr,
                  true},
        StalePage{"PhoneLiveSector", kPhone, make<LiveNepseSectorPage>(), kPhoneSlot, kPhoneNotice,
                  false},
        StalePage{"DeskTopTraders", kDesk, make<TopTradersScreen>(0), "desk-top-traders-table",
                  kDeskStrip, true, rankingLands(RankingType::gainers), nullptr, true},
        StalePage{"PhoneTopTraders", kPhone, make<TopTradersScreen>(0), "top-traders-table",
                  kPhoneNotice, false, rankingLands(RankingType::gainers), "Refresh"},
        StalePage{.what = "DeskMarketIndices",
                  .width = kDesk,
                  .make = make<MarketIndicesPage>(),
                  .ready = "desk-market-indices",
                  .strip = kDeskStrip,
                  .pressRefresh = true,
                  .indexLists = true},
        StalePage{.what = "PhoneMarketIndices",
                  .width = kPhone,
                  .make = make<MarketIndicesPage>(),
                  .ready = kPhoneSlot,
                  .strip = kPhoneNotice,
                  .pressRefresh = false,
                  .indexLists = true},
        StalePage{.what = "DeskSectorHeatmap",
                  .width = kDesk,
                  .make = make<SectorHeatmapPage>(),
                  .ready = "desk-sector-heatmap-body",
                  .strip = kDeskStrip,
                  .pressRefresh = true,
                  .indexLists = true},
        StalePage{.what = "PhoneSectorHeatmap",
                  .width = kPhone,
                  .make = make<SectorHeatmapPage>(),
                  .ready = kPhoneSlot,
                  .strip = kPhoneNotice,
                  .pressRefresh = false,
                  .indexLists = true}),
    [](const auto& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace veltaro
