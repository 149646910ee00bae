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
  test::UiTester t({.width = 900, .height = 900});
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
  auto has = [](test::UiTester& t, const std::string& part) {
    for (const std::string& s : t.texts()) {
      if (s.find(part) != std::string::npos) return true;
    }
    return false;
  };
  for (bool dark : {false, true}) {
    SCOPED_TRACE(dark ? "dark" : "light");
    const std::string theme = dark ? "dark" : "light";
    {
      test::UiTester t({.width = 1280, .height = 900, .dark = dark});
      t.mountPage(std::make_unique<BrokerAnalysisPage>(),
                  {veltaroApiClientProvider.overrideWithValue(clientFor(backend))});
      // The table once the lists have loaded (the "Show" choices say "Top buyers" earlier).
      ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Of buying"); }, 30000));
      EXPECT_TRUE(t.hasText("BBC"));
      EXPECT_TRUE(t.hasText("Broker Activity"));
      EXPECT_TRUE(has(t, "Open broker "));  // the first row is inspected
      ASSERT_TRUE(t.tap("Top sellers"));
      ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Of selling") || has(t, "0 sellers"); }));
      t.settle();
      t.screenshot("broker-activity-backend-1280-" + theme);
      t.resize(1100, 800);
      t.settle();
      t.screenshot("broker-activity-backend-1100-" + theme);
    }
    {
      test::UiTester t({.width = 1280, .height = 900, .dark = dark});
      t.mountPage(std::make_unique<BrokerFavouriteStocksPage>(std::string("58")),
                  {veltaroApiClientProvider.overrideWithValue(clientFor(backend))});
      ASSERT_TRUE(t.pumpUntil([&] { return has(t, " stocks · "); }, 30000));
      EXPECT_TRUE(t.hasText("Broker Focus"));
      EXPECT_TRUE(t.find("desk-broker-58") != nullptr);
      EXPECT_FALSE(t.findAll([](Gtk::Widget* w) {
                      return w->get_name().rfind("broker-focus-", 0) == 0;
                    }).empty());
      t.settle();
      t.screenshot("broker-focus-backend-1280-" + theme);
      t.resize(1100, 800);
      t.settle();
      t.screenshot("broker-focus-backend-1100-" + theme);
    }
  }
}

}  // namespace
}  // namespace veltaro
