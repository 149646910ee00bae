// The broker tools against the sample backend: the top brokers page grows with "View More" and
// then asks for more, the broker activity page opens on BBC with the period's dates, and the
// broker focus page opened with "58" lists that broker's stocks.
#include <gtest/gtest.h>

#include "app/features/broker_tools/pages/broker_analysis_page.h"
#include "app/features/broker_tools/pages/broker_favourite_stocks_page.h"
#include "app/features/broker_tools/pages/top_brokers_page.h"
#include "tests/app/features/desk_market/pages/desk_page_test_support.h"

namespace veltaro {
namespace {

using test::clientFor;

TEST(BrokerToolsOnTheSampleBackend, TopBrokersViewMore) {
  test::SampleBackend backend({"--market", "closed"});
  test::UiTester t({.width = 1280, .height = 900});
  t.mountPage(std::make_unique<TopBrokersPage>(),
              {veltaroApiClientProvider.overrideWithValue(clientFor(backend))});
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("top-brokers-more") != nullptr; }, 20000));
  // Rows shown: the amounts of both sides, two per row.
  auto amounts = [&] {
    std::size_t n = 0;
    for (const std::string& text : t.texts()) {
      for (const char* unit : {" Cr", " L", " K"}) {
        const std::string u(unit);
        if (text.size() > u.size() && text.compare(text.size() - u.size(), u.size(), u) == 0) ++n;
      }
    }
    return n;
  };
  ASSERT_TRUE(t.pumpUntil([&] { return amounts() == 10u; }));
  // Five more each time up to the twenty read; then twenty more are asked of the backend.
  for (std::size_t rows : {10u, 15u, 20u, 25u}) {
    ASSERT_TRUE(t.tap("top-brokers-more"));
    ASSERT_TRUE(t.pumpUntil([&] { return amounts() == 2 * rows; }, 20000)) << rows;
  }
  t.settle();
  t.screenshot("top-brokers-backend-1280-light");
}

TEST(BrokerToolsOnTheSampleBackend, ActivityOfBbcAndFocusOfBroker58) {
  test::SampleBackend backend({"--market", "closed"});
  for (bool dark : {false, true}) {
    SCOPED_TRACE(dark ? "dark" : "light");
    const std::string theme = dark ? "dark" : "light";
    {
      test::UiTester t({.width = 1280, .height = 900, .dark = dark});
      t.mountPage(std::make_unique<BrokerAnalysisPage>(),
                  {veltaroApiClientProvider.overrideWithValue(clientFor(backend))});
      ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("TOP BUYERS"); }, 30000));
      // The subtitle: the one session of "1 Day".
      ASSERT_TRUE(t.pumpUntil(
          [&] {
            for (const std::string& s : t.texts()) {
              if (s.size() == 24 && s.find(" to ") == 10) return true;
            }
            return false;
          },
          20000));
      EXPECT_TRUE(t.hasText("BBC"));
      t.settle();
      t.screenshot("broker-activity-backend-1280-" + theme);
      t.resize(900, 800);
      t.settle();
      t.screenshot("broker-activity-backend-900-" + theme);
    }
    {
      test::UiTester t({.width = 1280, .height = 900, .dark = dark});
      t.mountPage(std::make_unique<BrokerFavouriteStocksPage>(std::string("58")),
                  {veltaroApiClientProvider.overrideWithValue(clientFor(backend))});
      ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("TOP BUY STOCKS"); }, 30000));
      EXPECT_FALSE(t.findAll([](Gtk::Widget* w) {
                      return w->get_name().rfind("focus-stock-", 0) == 0;
                    }).empty());
      t.settle();
      t.screenshot("broker-focus-backend-1280-" + theme);
      t.resize(900, 800);
      t.settle();
      t.screenshot("broker-focus-backend-900-" + theme);
    }
  }
}

}  // namespace
}  // namespace veltaro
