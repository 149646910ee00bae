// The broker holdings page: periods redraw without a load, signs come from the column, at most
// five rows a side, a sector change loads again, the error view retries the sector, and a
// reopened page names the sector its holdings are of.
#include "app/features/broker_tools/pages/broker_holdings_page.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <deque>

#include "app/core/ui/virtual_list.h"
#include "app/features/brokers/repositories/broker_holding_repository.h"
#include "tests/support/ui/ui_tester.h"

namespace veltaro {
namespace {

class HeldFunctions : public CloudFunctions {
 public:
  void call(const std::string&, const CloudJson& data, CloudCallback<CloudJson> done) override {
    calls.push_back({data, std::move(done)});
  }
  std::deque<std::pair<CloudJson, CloudCallback<CloudJson>>> calls;
};

CloudJson reply() {
  CloudJson rising = CloudJson::array();
  for (int i = 1; i <= 7; ++i) rising.push_back({{"broker", std::to_string(i)}, {"value", -3400}});
  return {
      {"success", true},
      {"data",
       {{"NABIL", {{"one_day", rising}, {"one_day_asc", {{{"broker", "58"}, {"value", 1250}}}}}},
        {"AHPC", {{"one_week", {{{"broker", "17"}, {"value", 900}}}}}}}}};
}

TEST(BrokerHoldingsPage, PeriodsSectorsAndErrors) {
  for (bool dark : {false, true}) {
    SCOPED_TRACE(dark ? "dark" : "light");
    test::UiTester t({.width = 1280, .height = 800, .dark = dark});
    auto functions = std::make_shared<HeldFunctions>();
    t.mountPage(std::make_unique<BrokerHoldingsPage>(),
                {brokerHoldingRepositoryProvider.overrideWithValue(
                    std::make_shared<BrokerHoldingRepository>(functions))});
    ASSERT_TRUE(t.pumpUntil([&] { return functions->calls.size() == 1; }));
    functions->calls[0].second(reply());
    ASSERT_TRUE(t.pumpUntil([&] { return t.find("holding-NABIL") != nullptr; }));
    EXPECT_EQ(t.find("holding-AHPC"), nullptr);  // nothing in one day
    EXPECT_TRUE(t.hasText("+3,400"));
    EXPECT_TRUE(t.hasText("-1,250"));
    EXPECT_TRUE(t.hasText("Broker 5"));
    EXPECT_FALSE(t.hasText("Broker 6"));
    EXPECT_TRUE(t.hasText("All Sectors"));
    t.screenshot(std::string("broker-holdings-1280-") + (dark ? "dark" : "light"));

    ASSERT_TRUE(t.tap("holdings-period-1W"));
    ASSERT_TRUE(t.pumpUntil([&] { return t.find("holding-AHPC") != nullptr; }));
    EXPECT_EQ(t.find("holding-NABIL"), nullptr);
    EXPECT_EQ(functions->calls.size(), 1u);  // a period sends nothing

    ASSERT_TRUE(t.tap("holdings-sector"));
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Hydro Power"); }));
    ASSERT_TRUE(t.tap("Hydro Power"));
    ASSERT_TRUE(t.pumpUntil([&] { return functions->calls.size() == 2; }));
    EXPECT_EQ(functions->calls[1].first, (CloudJson{{"sector", "hydro_power"}}));
    functions->calls[1].second(CloudJson{{"success", false}, {"message", "Not ready"}});
    ASSERT_TRUE(t.pumpUntil([&] { return t.hasText("Failed to load data"); }));
    EXPECT_TRUE(t.hasText("Exception: Not ready"));
    ASSERT_TRUE(t.tap("holdings-retry"));
    ASSERT_TRUE(t.pumpUntil([&] { return functions->calls.size() == 3; }));
    EXPECT_EQ(functions->calls[2].first, (CloudJson{{"sector", "hydro_power"}}));
    functions->calls[2].second(reply());
    ASSERT_TRUE(t.pumpUntil([&] { return t.find("holding-AHPC") != nullptr; }));
    t.resize(900, 800);
    t.screenshot(std::string("broker-holdings-900-") + (dark ? "dark" : "light"));

    // Opened again, the page names the sector of the holdings it shows and loads nothing.
    t.host()->push(std::make_unique<BrokerHoldingsPage>());
    ASSERT_TRUE(t.pumpUntil([&] { return t.find("holding-NABIL") != nullptr; }));
    EXPECT_TRUE(t.hasText("Hydro Power"));
    EXPECT_EQ(functions->calls.size(), 3u);
  }
}

// Three hundred holdings build the cards in view only; each card is as high as its rows, the
// cards stand apart without overlapping, and the list scrolls to the last one.
TEST(BrokerHoldingsPage, BuildsOnlyTheCardsInView) {
  test::UiTester t({.width = 900, .height = 800});
  auto functions = std::make_shared<HeldFunctions>();
  t.mountPage(std::make_unique<BrokerHoldingsPage>(),
              {brokerHoldingRepositoryProvider.overrideWithValue(
                  std::make_shared<BrokerHoldingRepository>(functions))});
  ASSERT_TRUE(t.pumpUntil([&] { return functions->calls.size() == 1; }));
  CloudJson data = CloudJson::object();
  for (int i = 0; i < 300; ++i) {
    CloudJson rising = CloudJson::array();
    for (int k = 0; k <= i % 7; ++k)
      rising.push_back({{"broker", std::to_string(k)}, {"value", 10}});
    char symbol[8];
    std::snprintf(symbol, sizeof symbol, "S%03d", i);
    data[symbol] = {{"one_day", rising}, {"one_day_asc", {{{"broker", "9"}, {"value", -5}}}}};
  }
  functions->calls[0].second(CloudJson{{"success", true}, {"data", data}});
  ASSERT_TRUE(t.pumpUntil([&] { return t.find("holding-S000") != nullptr; }));
  t.settle();
  auto cards = [&] {
    return t.findAll([](Gtk::Widget* w) { return w->get_name().find("holding-S") == 0; });
  };
  EXPECT_LT(cards().size(), 20u);
  // Shown cards, top to bottom: each below the one before, at least 10 px apart, and as high as
  // its rows (a card of more rows is taller).
  auto shownInOrder = [&] {
    std::vector<std::pair<int, Gtk::Widget*>> out;
    for (Gtk::Widget* card : cards()) {
      if (!card->get_is_drawable()) continue;
      int x = 0;
      int y = 0;
      card->translate_coordinates(t.window(), 0, 0, x, y);
      out.emplace_back(y, card);
    }
    std::sort(out.begin(), out.end());
    return out;
  };
  const auto shown = shownInOrder();
  ASSERT_GE(shown.size(), 3u);
  for (std::size_t i = 1; i < shown.size(); ++i) {
    const int bottom = shown[i - 1].first + shown[i - 1].second->get_allocated_height();
    EXPECT_GE(shown[i].first - bottom, 10) << shown[i].second->get_name();
  }
  EXPECT_LT(shown[0].second->get_allocated_height(), shown[2].second->get_allocated_height());
  EXPECT_TRUE(t.hasText("Broker 2"));
  EXPECT_FALSE(t.hasText("Broker 5"));

  auto* list =
      dynamic_cast<ui::VirtualList*>(t.findAll([](Gtk::Widget* w) {
                                        return dynamic_cast<ui::VirtualList*>(w) != nullptr;
                                      }).front());
  ASSERT_NE(list, nullptr);
  list->scrollToIndex(299);
  t.settle();
  EXPECT_TRUE(t.pumpUntil([&] {
    Gtk::Widget* last = t.find("holding-S299");
    return last != nullptr && last->get_is_drawable();
  }));
  EXPECT_LT(cards().size(), 20u);
}

}  // namespace
}  // namespace veltaro
