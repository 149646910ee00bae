// Every live page over the stock list keeps what it shows when a refresh fails: the backend
// answers the first load and is then gone; the refresh (the page's Refresh, or the list read
// again by whoever asks) keeps the rows, shows the stale strip with Retry, and the strip goes by
// itself once a read answers again.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "app/core/network/veltaro_api_client.h"
#include "app/core/ui/figure_label.h"
#include "app/core/ui/page.h"
#include "app/features/desk_market/pages/live_nepse_page.h"
#include "app/features/stock/notifiers/stock_notifier.h"
#include "tests/app/features/desk_market/pages/desk_page_test_support.h"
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
};

class StaleRefreshPages : public ::testing::TestWithParam<StalePage> {};

TEST_P(StaleRefreshPages, AFailedRefreshKeepsTheRowsAndOffersRetry) {
  const StalePage& page = GetParam();
  auto backend = std::make_unique<test::SampleBackend>(std::vector<std::string>{"--market", "closed"});
  test::UiTester t({.width = page.width, .height = 900});
  t.mountPage(page.make(), {veltaroApiClientProvider.overrideWithValue(test::clientFor(*backend))});
  auto rows = [&] {
    const auto* list = t.container().read(stockProvider).data();
    return list != nullptr && *list ? (*list)->size() : 0;
  };
  ASSERT_TRUE(t.pumpUntil([&] { return t.find(page.ready) != nullptr && rows() > 20; }, 20000));
  Gtk::Widget* shown = t.find(page.ready);
  const std::size_t before = rows();
  EXPECT_EQ(t.find(page.strip), nullptr);

  backend->stop();
  if (page.pressRefresh) {
    ASSERT_TRUE(t.tap("Refresh"));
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
  ASSERT_TRUE(t.pumpUntil([&] { return t.find(page.strip) == nullptr; }));
  EXPECT_EQ(t.find(page.ready), shown);
}

INSTANTIATE_TEST_SUITE_P(
    LivePages, StaleRefreshPages,
    ::testing::Values(
        StalePage{"DeskLiveNepse", 1280, [] { return std::make_unique<LiveNepsePage>(); },
                  "desk-live-nepse", "desk-stale", true},
        StalePage{"PhoneLiveNepse", 420, [] { return std::make_unique<LiveNepsePage>(); },
                  "StaleNoticeSlot", "StaleNotice", false}),
    [](const auto& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace veltaro
